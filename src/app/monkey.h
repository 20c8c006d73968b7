// A storm of random input, the kind a small child gives: taps, holds, drags,
// a second finger, the back key and bursts of taps, two of three aimed at a
// collider on screen. Seeded, so a storm repeats exactly.
//
// `runMonkey` plays the whole chain so: on each scene it reaches, a share of
// the events, then autoplay takes over from whatever state the storm left and
// finishes the scene. When the events are spent, the run ends as soon as
// autoplay has finished the scene it is in. A quit (back key, then "yes")
// starts the game again on the same data folder, as a child would.
#pragma once
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "app/options.h"
#include "content/content.h"
#include "platform/core/engine.h"
#include "platform/services/random.h"

namespace hh {

class Monkey {
public:
    explicit Monkey(uint32_t seed) : random_(seed) {}
    /// Gives `n` more events.
    void add(long n) { left_ += n; }
    /// True once every event given has been played out, its fingers lifted.
    bool idle() const { return left_ == 0 && frames_.empty(); }
    long given() const { return given_; }
    /// Call once before each frame: appends that frame's input.
    void step(const Engine& engine, std::vector<InputEvent>& out);

private:
    using Frame = std::vector<InputEvent>;
    Vec2 pickPoint(const Engine& engine);
    void queueNext(const Engine& engine);
    Frame& at(size_t frame);  ///< the frame that many frames from now

    Random random_;
    std::deque<Frame> frames_;
    long left_ = 0;
    long given_ = 0;
};

/// `hammerhouse --headless --monkey N`: 0 when autoplay finished the scene the
/// storm ended in, 1 when a scene got stuck or an error line was written.
int runMonkey(const Options& options, const std::shared_ptr<const Content>& content);

}  // namespace hh
