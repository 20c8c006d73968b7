#include "platform/rating/rating_popup.h"

#include "platform/core/engine.h"

namespace hh {

void RatingPopup::show() {
    shown_ = true;
    shownAt_ = engine_.time().realtime;
    engine_.trace("rating show");
}

bool RatingPopup::visible() const { return shown_ && engine_.time().realtime - shownAt_ < showSeconds; }

void RatingPopup::reportCustomEvent(const std::string& name) {
    ++events_;
    engine_.trace(name.empty() ? "rating event" : "rating event " + name);
}

}  // namespace hh
