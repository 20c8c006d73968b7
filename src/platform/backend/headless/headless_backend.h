// The headless backend: no window, no input of its own, a fixed frame time,
// nothing drawn. Tests, the scripted runner and benchmarks run on it.
#pragma once
#include "platform/backend/backend.h"

namespace hh {

class HeadlessBackend : public Backend {
public:
    explicit HeadlessBackend(float dt = 1.f / 60.f, Vec2 screen = {1280, 720}) : dt_(dt), screen_(screen) {}
    bool pollEvents(std::vector<InputEvent>&) override { return true; }
    float frameTime() override { return dt_; }
    Vec2 screenSize() const override { return screen_; }
    void draw(Engine&) override {}
    void present() override { ++presented_; }
    long presentedFrames() const { return presented_; }

private:
    float dt_;
    Vec2 screen_;
    long presented_ = 0;
};

}  // namespace hh
