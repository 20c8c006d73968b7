#include "platform/rating/rating_popup.h"

#include <algorithm>

#include "platform/core/engine.h"
#include "platform/overlay/parental_gate.h"
#include "platform/services/app_services.h"

namespace hh {

void RatingPopup::show() {
    shown_ = true;
    open_ = true;
    shownAt_ = engine_.time().realtime;
    engine_.trace("rating show");
}

bool RatingPopup::visible() const { return open_ && engine_.time().realtime - shownAt_ < showSeconds; }

void RatingPopup::reportCustomEvent(const std::string& name) {
    ++events_;
    engine_.trace(name.empty() ? "rating event" : "rating event " + name);
}

void RatingPopup::pressStar(int n) {
    if (!visible() || n < 1 || n > 5) return;
    open_ = false;
    lastStar_ = n;
    engine_.trace("rating star " + std::to_string(n));
    Engine& e = engine_;
    e.gate().ask("rating",
                 [&e] { e.app().openURL(storeAddress(e.app().settings.storeWebAddress, e.app())); });
}

void RatingPopup::close() {
    if (!visible()) return;
    open_ = false;
    engine_.trace("rating close");
}

// In centimetres: five stars of 1 cm in a row under the title, the close
// button on the card's top right corner; the card sits in the upper half,
// away from the lower corners where the scenes put their "next" arrow.
RatingPopup::Layout RatingPopup::layout(Vec2 screen) {
    float cm = screenCentimetre(screen);
    Layout l;
    const float star = 1.0f * cm, gap = 0.15f * cm, pad = 0.3f * cm, titleH = 0.5f * cm;
    float w = std::min(screen.x * 0.96f, 5 * star + 4 * gap + 2 * pad + 0.6f * cm);
    float h = pad + titleH + 0.2f * cm + star + pad;
    float cy = std::max(screen.y * 0.62f, h / 2 + 0.1f * cm);
    cy = std::min(cy, screen.y - h / 2 - 0.1f * cm);
    l.card = {{screen.x / 2, cy}, {w / 2, h / 2}};
    float top = cy + h / 2;
    l.title = {{screen.x / 2, top - pad - titleH / 2}, {w / 2 - 1.1f * cm, titleH / 2}};
    float rowY = top - pad - titleH - 0.2f * cm - star / 2;
    for (int i = 0; i < 5; ++i)
        l.stars[static_cast<size_t>(i)] = {{screen.x / 2 + static_cast<float>(i - 2) * (star + gap), rowY},
                                           {star / 2, star / 2}};
    float cs = 1.0f * cm;
    l.close = {{screen.x / 2 + w / 2 - cs / 2 - 0.05f * cm, top - cs / 2 - 0.05f * cm}, {cs / 2, cs / 2}};
    l.title = clearOfClose(l.title, l.close);
    return l;
}

void RatingPopup::takePresses(std::vector<InputEvent>& events, Vec2 screen) {
    if (events.empty()) return;
    bool on = visible();
    // The back key closes the popup instead of reaching the game behind it.
    if (on) {
        auto isBack = [](const InputEvent& ev) { return ev.kind == InputEvent::Kind::back; };
        if (std::any_of(events.begin(), events.end(), isBack)) {
            events.erase(std::remove_if(events.begin(), events.end(), isBack), events.end());
            close();
            on = false;
        }
    }
    Layout l = layout(screen);
    std::array<ScreenRect, 6> buttons;
    std::copy(l.stars.begin(), l.stars.end(), buttons.begin());
    buttons[5] = l.close;
    capture_.filter(events, [&](Vec2 p) {
        if (!on) return false;
        // Touch areas may reach past the card; the close button's overlaps the last star's.
        int hit = nearestTouched(buttons, p, screen);
        if (hit < 0 && !l.card.contains(p)) return false;
        if (hit == 5)
            close();
        else if (hit >= 0)
            pressStar(hit + 1);
        return true;
    });
}

std::optional<Vec2> RatingPopup::button(std::string_view name, Vec2 screen) const {
    if (!visible()) return std::nullopt;
    Layout l = layout(screen);
    if (name == "rating-close") return l.close.center;
    if (name.size() == 13 && name.substr(0, 12) == "rating-star-" && name[12] >= '1' && name[12] <= '5')
        return l.stars[static_cast<size_t>(name[12] - '1')].center;
    return std::nullopt;
}

}  // namespace hh
