// The game playing itself with the input a child gives: taps, holds and drags
// at screen positions through the input layer. It reads the scene (where
// things are, what is visible, which button responds) and never calls a script.
// Each scene names its plan and gives the plan what it needs to know (where
// an item goes) in its registration (touch/scene_registry.h); each plan is a
// coroutine that waits on what it sees.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/schedule/coro.h"
#include "touch/scene_registry.h"

namespace hh {

class Autoplay : private PlayView {
public:
    struct Settings {
        int rounds = 1;                 ///< times round the chain (through "home" and "retry"); 0: forever
        float sceneTimeLimit = 300;     ///< game seconds a scene may take
        std::string finalScene;         ///< where the play ends; "": the chain's last scene
        /// The child model in the runner minigame (--mistakes P): each press of a
        /// jump, replay or next button comes 0.3-2.0 s of real time after it can
        /// be made, and a jump press takes the other button with probability P.
        /// Negative: no child model (the pulsing button at once).
        float mistakes = -1;
        uint32_t seed = 1;  ///< the child model's random source (--seed)
        /// The child who only taps (--tap-only), with Easy touch on for the
        /// session: taps 0.3-3 s apart (real time), one in four beside what it aims at.
        bool tapOnly = false;
        float tapMisses = 0.25f;  ///< the share of its taps that land beside what it aims at
    };
    enum class Status { playing, finished, failed };

    Autoplay(Engine& engine, Settings settings);
    ~Autoplay();

    /// Call once before each frame: appends that frame's input to `out`.
    /// In strict mode (Engine::setStrictMessages) the first error line the
    /// game writes fails the play at once, naming it.
    Status step(std::vector<InputEvent>& out);
    const std::string& failure() const { return failure_; }
    /// Called with each scene as it is reached and its game time.
    std::function<void(const std::string& scene, double gameTime)> onScene;

    /// What a plan awaits; the condition it waits on is set just before.
    struct Pause {};
    /// The plan's coroutine type. Awaited values are trivial on purpose: a
    /// temporary with a destructor inside co_await trips g++ 12.
    struct Plan {
        struct promise_type {
            Plan get_return_object() { return Plan(coro::coroutine_handle<promise_type>::from_promise(*this)); }
            coro::suspend_always initial_suspend() noexcept { return {}; }
            coro::suspend_always final_suspend() noexcept { return {}; }
            void return_void() {}
            void unhandled_exception() {}
            coro::suspend_always await_transform(Pause) { return {}; }
        };
        explicit Plan(coro::coroutine_handle<promise_type> h = {}) : h(h) {}
        Plan(Plan&& o) noexcept : h(o.h) { o.h = {}; }
        Plan& operator=(Plan&& o) noexcept;
        Plan(const Plan&) = delete;
        ~Plan();
        coro::coroutine_handle<promise_type> h;
    };

private:
    // What the plans look at.
    GameObject* visible(std::string_view name) const override;  ///< active, shown (alpha > 0) and on screen
    GameObject* find(std::string_view name) const override;
    bool ready(std::string_view buttonName) const;      ///< visible, its press button on, its collider on
    GameObject* withComponent(std::string_view typeName) const;
    Vec3 where(std::string_view name) const;

    // Waits: set the condition, then `co_await Pause{}` (the HH_WAIT macro does both).
    void waitSeconds(float s);
    void waitUntil(std::function<bool()> cond) { until_ = std::move(cond); }

    // Input, in world coordinates, mapped to the screen when its frame comes.
    struct Touch {
        PointerPhase phase;
        Vec2 world;
    };
    void tap(std::string_view name);
    void hold(std::string_view name);
    void release();
    /// Down on the object, a straight drag to `to` over `seconds`, then up.
    void dragTo(std::string_view name, Vec2 to, float seconds);
    bool toScreen(Vec2 world, Vec2& screen) const;

    /// Is the item offered for dragging (it carries a draggable component)?
    bool armed(std::string_view name) const;
    /// An offered item, or null.
    GameObject* armedItem() const;
    bool shown(std::string_view name) const override;  ///< active with alpha above zero

    Plan planFor(const std::string& scene);
    const SceneEntry* entry_ = nullptr;  // the scene's registration, or null
    /// PlayView: the seed, and the height the item is carried at over what lies between.
    uint32_t seed() const override { return settings_.seed; }
    void carryAt(float height) const override { lift_ = height; }
    mutable std::optional<float> lift_;  // set by the scene's target for the drag to come; none: straight there
    /// Seconds of game time without input from the plan, in a scene that has not
    /// moved on, after which the plan starts again from what the scene shows:
    /// a child may have left the scene in a state the plan did not expect.
    static constexpr double kStallSeconds = 25;
    Plan menu();
    Plan minigame();
    /// The child model's reaction time in real seconds (`plain` without it).
    float reaction(float plain);
    /// Whether the child model presses the other jump button this time.
    bool mistake();
    double uniform();  ///< [0, 1) from the child model's source
    Plan truck();
    Plan construction();  ///< every scene where items are dragged to targets
    Plan rest();  ///< the play-time rest, ended as a grown-up would
    // The child who only taps (tap_child.cpp).
    Plan tapTruck();
    Plan tapConstruction();
    /// Real seconds before the tap-only child's next tap: 0.3 to 3.
    float tapPause();
    /// Where the tap-only child taps, aiming at an object: on it, or one time
    /// in four just beside it.
    Vec2 aim(std::string_view name);
    Vec2 aim(Vec2 at, Vec2 half);
    void tapAt(Vec2 world);
    Plan waitForFinish();
    /// Where the child takes the offered item, judged from the scene and its hints.
    bool targetFor(GameObject* item, Vec2& target, bool& scribble) const;
    /// A button the scene wants held to steer (the crane's pad). False when idle.
    bool steer(std::string& button, int& what) const;

    Engine& engine_;
    std::vector<std::vector<Touch>> frames_;  // input still to give, one entry per frame
    size_t nextFrame_ = 0;
    Vec2 lastWorld_{};
    bool fingerDown_ = false;  // a press of the plan's not yet lifted
    Settings settings_;
    std::mt19937 child_;  // the child model's source, apart from the game's
    Plan plan_;
    std::function<bool()> until_;  // what the plan waits for
    std::string scene_;
    unsigned long sceneLoad_ = 0;  // the engine's load count when the plan was made
    double sceneStart_ = 0;
    double lastInput_ = 0;          // game time of the plan's last input
    int round_ = 0;
    bool ended_ = false;
    std::string failure_;
    std::shared_ptr<std::string> firstError_;  // shared with the log's listener, which may outlive us
};

}  // namespace hh
