// The rating popup: show it, report a custom event.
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
    bool shown() const { return shown_; }

private:
    Engine& engine_;
    int events_ = 0;
    bool shown_ = false;
};

}  // namespace hh
