/*
 * Plays seeded random gestures against a game without drawing it, then has autoplay finish the
 * scene to show that the storm left it playable. A gesture is laid out over a queue of coming
 * frames, which step hands out one at a time, planning the next gesture only when the queue is
 * empty. runMonkey shares the events out among the scenes, switches between storm and autoplay
 * inside one frame loop, and builds a new Game after each quit while the event count and random
 * streams carry on.
 */
#include "app/monkey.h"

#include "app/stop_signals.h"

#include <algorithm>
#include <cstdio>

#include "app/autoplay.h"
#include "app/game.h"
#include "platform/physics/collider.h"

namespace hh {

// Frame 0 is the next one to be handed out. Missing frames are added empty, so at(5) on an empty
// queue makes six, the first five of them a pause.
Monkey::Frame& Monkey::at(size_t frame) {
    while (frames_.size() <= frame) frames_.emplace_back();
    return frames_[frame];
}

// Returns screen pixels. Without a camera, or when no collider gives a point on screen, it falls
// back to a spot anywhere on the screen.
Vec2 Monkey::pickPoint(const Engine& engine) {
    Vec2 screen = engine.screenSize();
    Camera* cam = engine.mainCamera();
    if (cam && random_.range(0, 3) < 2) {
        std::vector<Vec2> targets;
        for (GameObject* o : engine.objects()) {
            if (o->pendingDestroy() || !o->activeInHierarchy()) continue;
            auto* box = o->getComponent<BoxCollider>();
            if (!box || !box->enabled()) continue;
            Vec2 lo, hi;
            box->worldBounds(lo, hi);
            // A random spot within the box, not its centre. A box partly off screen may therefore
            // drop out on one try and count on another.
            Vec3 w{lo.x + (hi.x - lo.x) * random_.value(), lo.y + (hi.y - lo.y) * random_.value(), 0};
            Vec2 s = cam->worldToScreen(w, screen);
            if (s.x >= 0 && s.y >= 0 && s.x <= screen.x && s.y <= screen.y) targets.push_back(s);
        }
        // The upper bound of a whole-number range is left out: three targets give index 0, 1 or 2.
        if (!targets.empty()) return targets[static_cast<size_t>(random_.range(0, static_cast<int>(targets.size())))];
    }
    return {random_.range(0.f, screen.x), random_.range(0.f, screen.y)};
}

// Lays out one gesture, which counts as one event however many inputs it holds. The queue must be
// empty, because frames are counted from its front.
void Monkey::queueNext(const Engine& engine) {
    using K = InputEvent::Kind;
    using P = PointerPhase;
    auto pointer = [](int id, P phase, Vec2 p) { return InputEvent{K::pointer, id, phase, p}; };
    size_t start = static_cast<size_t>(random_.range(0, 20));  // a pause before it
    Vec2 p = pickPoint(engine);
    // Of 100 draws, 35 are taps, 15 holds, 20 drags, 10 two-finger touches, 5 the back key, 10
    // bursts and 5 cancelled touches. Each limit below is the running sum.
    int kind = random_.range(0, 100);
    if (kind < 35) {  // tap
        at(start).push_back(pointer(0, P::began, p));
        at(start + 1).push_back(pointer(0, P::ended, p));
    } else if (kind < 50) {  // hold
        size_t len = static_cast<size_t>(random_.range(12, 120));
        at(start).push_back(pointer(0, P::began, p));
        at(start + len).push_back(pointer(0, P::ended, p));
    } else if (kind < 70) {  // drag somewhere, often onto another collider
        Vec2 q = pickPoint(engine);
        int len = random_.range(10, 90);
        at(start).push_back(pointer(0, P::began, p));
        for (int i = 1; i <= len; ++i) {
            // t is exactly 1 at the last step, so the finger is already at q when it lifts a frame
            // later.
            float t = static_cast<float>(i) / static_cast<float>(len);
            at(start + static_cast<size_t>(i)).push_back(pointer(0, P::moved, {p.x + (q.x - p.x) * t, p.y + (q.y - p.y) * t}));
        }
        at(start + static_cast<size_t>(len) + 1).push_back(pointer(0, P::ended, q));
    } else if (kind < 80) {  // two fingers, lifted in either order
        Vec2 q = pickPoint(engine);
        size_t a = static_cast<size_t>(random_.range(2, 40)), b = static_cast<size_t>(random_.range(2, 40));
        at(start).push_back(pointer(0, P::began, p));
        at(start + 1).push_back(pointer(1, P::began, q));
        at(start + 2).push_back(pointer(1, P::moved, {q.x + 20, q.y}));
        // With a = 30 and b = 5 the second finger lifts first, at start + 7 against start + 30. As
        // b is at least 2, its release comes after its move at start + 2.
        at(start + a).push_back(pointer(0, P::ended, p));
        at(start + 2 + b).push_back(pointer(1, P::ended, {q.x + 20, q.y}));
    } else if (kind < 85) {  // the back key
        at(start).push_back({K::back, 0, P::began, {}});
    } else if (kind < 95) {  // a burst of taps, a frame apart
        int n = random_.range(3, 9);
        for (int i = 0; i < n; ++i) {
            Vec2 j{p.x + random_.range(-30.f, 30.f), p.y + random_.range(-30.f, 30.f)};
            // Each tap takes two frames, so a release always comes before the next press: three
            // taps begin at start, start + 2 and start + 4.
            at(start + 2 * static_cast<size_t>(i)).push_back(pointer(0, P::began, j));
            at(start + 2 * static_cast<size_t>(i) + 1).push_back(pointer(0, P::ended, j));
        }
    } else {  // a touch the system takes away
        at(start).push_back(pointer(0, P::began, p));
        at(start + 3).push_back(pointer(0, P::moved, {p.x + 40, p.y + 10}));
        // No ended event follows; the cancel closes this touch.
        at(start + 6).push_back(pointer(0, P::cancelled, {p.x + 40, p.y + 10}));
    }
    --left_;
    ++given_;
}

void Monkey::step(const Engine& engine, std::vector<InputEvent>& out) {
    // The next event starts only once the last one's fingers are up.
    if (frames_.empty() && left_ > 0) queueNext(engine);
    if (frames_.empty()) return;
    // An empty frame adds nothing but is still removed, which is how a pause takes up real frames.
    for (const InputEvent& e : frames_.front()) out.push_back(e);
    frames_.pop_front();
}

// Also returns 1 on a stop signal and 2 when a game cannot start.
int runMonkey(const Options& options, const std::shared_ptr<const Content>& content) {
    Monkey monkey(options.seed * 2654435761u + 1);
    // A stream of its own, so the size of each scene's share does not depend on how many numbers
    // the gestures have drawn.
    Random share(options.seed + 7);
    long left = options.monkey;
    // These outlive each Game, since the log hook refers to them and the totals run across
    // restarts.
    long errors = 0, restarts = 0, scenes = 0;
    double gameTime = 0;
    std::string lastError;

    for (;;) {
        Game::Hooks hooks;
        hooks.log = [&](LogLevel level, std::string_view text) {
            if (level != LogLevel::error) return;
            ++errors;
            lastError = std::string(text.substr(0, 200));
            std::fprintf(stderr, "error: %s\n", printable(lastError).c_str());
        };
        Game game(content, options, std::move(hooks));
        Engine& e = game.engine();
        e.app().opener = nullptr;  // addresses are traced, not opened
        std::string error;
        if (!game.start(restarts == 0 ? options.scene : "Scene1", error)) {
            std::fprintf(stderr, "hammerhouse: %s\n", printable(error).c_str());
            return 2;
        }
        Autoplay::Settings settings;
        settings.rounds = 0;  // round and round the chain while events last
        Autoplay autoplay(e, settings);
        // finishing is 0 until the events are spent. It starts afresh with each game, so after a
        // quit autoplay must finish a scene in the new one.
        unsigned long load = 0, finishing = 0;
        std::string stormEnd, scene;
        while (!e.app().quitRequested()) {
            if (stopSignal()) return 1;  // taking the game down writes its settings
            if (errors && e.strictMessages()) {  // a slip ends the run at once, with its seed
                std::fprintf(stderr, "hammerhouse: monkey (seed %u, after %ld events): an error line: %s\n",
                             options.seed, monkey.given(), printable(lastError).c_str());
                return 1;
            }
            if (e.sceneLoads() != load) {
                load = e.sceneLoads();
                ++scenes;
                // A load later than the one noted in finishing means that autoplay got through the
                // scene: noted at load 7, the run ends at load 8.
                if (finishing && load != finishing) {
                    gameTime += e.time().time;
                    std::printf("monkey: %ld events, %ld scenes, %ld restarts, %.0f s of game time; after the storm "
                                "autoplay finished \"%s\"\n",
                                monkey.given(), scenes, restarts, gameTime, printable(stormEnd).c_str());
                    if (errors) {
                        std::fprintf(stderr, "hammerhouse: monkey: %ld error lines, the last: %s\n", errors,
                                     printable(lastError).c_str());
                        return 1;
                    }
                    return 0;
                }
                // One storm per scene visited: the minigame's replay reloads it
                // over and over for a random player, which would spend them all there.
                bool newScene = e.activeSceneName() != scene;
                scene = e.activeSceneName();
                if (left > 0 && newScene) {
                    // From 20 to 199 events, cut to what is left: a draw of 120 with 50 left gives
                    // 50.
                    long n = std::min<long>(left, share.range(20, 200));
                    monkey.add(n);
                    left -= n;
                }
            }
            std::vector<InputEvent> input;
            if (!monkey.idle()) {
                monkey.step(e, input);
            } else {
                // Reached only once the last gesture has played out, so autoplay never takes over
                // with a finger still down.
                if (left == 0 && !finishing) {
                    finishing = load;
                    stormEnd = e.activeSceneName();
                }
                if (autoplay.step(input) == Autoplay::Status::failed) {
                    std::fprintf(stderr, "hammerhouse: monkey (seed %u, after %ld events): autoplay: %s\n",
                                 options.seed, monkey.given(), printable(autoplay.failure()).c_str());
                    return 1;
                }
            }
            e.frame(options.dt, input);
        }
        // The next Game has a new engine and clock, so this one's time is added before it goes.
        gameTime += e.time().time;
        ++restarts;  // the child said "yes" to leaving: start again
    }
}

}  // namespace hh
