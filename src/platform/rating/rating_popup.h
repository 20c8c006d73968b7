// The rating popup: a small panel of ours asking for a rating, shown over the
// scene for a few seconds of real time without taking presses (the scene goes
// on beneath it), and a count of the custom events the game reports. Both
// appear in the trace ("rating show", "rating event ...").
#pragma once
#include <string>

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
    /// On screen now: for `showSeconds` of real time after the last show.
    bool visible() const;
    float showSeconds = 4;

private:
    Engine& engine_;
    int events_ = 0;
    bool shown_ = false;
    double shownAt_ = 0;
};

}  // namespace hh
