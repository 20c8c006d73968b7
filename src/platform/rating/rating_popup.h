// The rating popup: a small panel of ours over the scene with five stars to
// press and a close button. A star goes through the parental gate before the
// store page opens; untouched, the panel closes by itself after `showSeconds`
// of real time. It takes only the presses on its card and its buttons' touch
// areas; the scene goes on beside it. The back key closes it. Also counts the custom events the game reports.
//
// Trace: "rating show", "rating star N", "rating close", "rating event ...".
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/overlay/screen_panel.h"

namespace hh {

class Engine;

class RatingPopup {
public:
    explicit RatingPopup(Engine& engine) : engine_(engine) {}
    void show();
    void reportCustomEvent(const std::string& name = "");
    int customEvents() const { return events_; }
    /// Ever shown in this run.
    bool shown() const { return shown_; }
    /// On screen now: from a show until a star, the close button or
    /// `showSeconds` of real time untouched.
    bool visible() const;
    float showSeconds = 10;

    /// A press on star `n` (1..5): the panel closes and the gate is asked
    /// before the store page opens.
    void pressStar(int n);
    void close();
    /// The last star pressed in this run, 0 for none.
    int lastStar() const { return lastStar_; }

    struct Layout {
        ScreenRect card, title, close;
        std::array<ScreenRect, 5> stars;
    };
    static Layout layout(Vec2 screen);
    void takePresses(std::vector<InputEvent>& events, Vec2 screen);
    /// Screen point of a button by name while visible: "rating-star-1".."rating-star-5", "rating-close".
    std::optional<Vec2> button(std::string_view name, Vec2 screen) const;

private:
    Engine& engine_;
    int events_ = 0;
    bool shown_ = false;
    bool open_ = false;
    double shownAt_ = 0;
    int lastStar_ = 0;
    PressCapture capture_;
};

}  // namespace hh
