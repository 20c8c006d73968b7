#include "platform/rating/rating_popup.h"

#include "platform/core/engine.h"

namespace hh {

void RatingPopup::show() {
    shown_ = true;
    engine_.trace("rating show");
}

void RatingPopup::reportCustomEvent(const std::string& name) {
    ++events_;
    engine_.trace(name.empty() ? "rating event" : "rating event " + name);
}

}  // namespace hh
