#include "app/autoplay.h"
#include "app/autoplay_waits.h"

#include <algorithm>
#include <cmath>

#include "platform/ads/ads_sdk.h"
#include "platform/overlay/overlay_items.h"
#include "platform/overlay/parental_gate.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics2d.h"
#include "platform/render/sprites.h"
#include "touch/dg.h"
#include "touch/press_button.h"

namespace hh {

Autoplay::Plan& Autoplay::Plan::operator=(Plan&& o) noexcept {
    if (this != &o) {
        // The handle owns the coroutine frame, so the old plan's frame goes before the new handle
        // is taken. Without the self check an assignment to itself would destroy the frame it
        // keeps.
        if (h) h.destroy();
        h = o.h;
        o.h = {};
    }
    return *this;
}

Autoplay::Plan::~Plan() {
    if (h) h.destroy();
}

Autoplay::Autoplay(Engine& engine, Settings settings)
    : engine_(engine), settings_(std::move(settings)), child_(settings_.seed * 2654435761u + 22u) {
    if (settings_.tapOnly) engine_.app().settings.easyTouch = true;
    if (settings_.finalScene.empty() && !engine_.playOrder().empty()) settings_.finalScene = engine_.playOrder().back();
    if (engine_.strictMessages()) {
        firstError_ = std::make_shared<std::string>();
        engine_.log().addListener([seen = firstError_](LogLevel level, std::string_view text) {
            if (level == LogLevel::error && seen->empty()) *seen = text.empty() ? "(empty)" : std::string(text);
        });
    }
}

Autoplay::~Autoplay() = default;

Autoplay::Status Autoplay::step(std::vector<InputEvent>& out) {
    if (!failure_.empty()) return Status::failed;
    if (firstError_ && !firstError_->empty()) {
        failure_ = "the game wrote an error line: " + *firstError_;
        return Status::failed;
    }
    if (ended_) return Status::finished;
    const std::string& now = engine_.activeSceneName();
    // A reload under the same name (the minigame's replay) is a new scene too.
    if (now != scene_ || engine_.sceneLoads() != sceneLoad_) {
        scene_ = now;
        sceneLoad_ = engine_.sceneLoads();
        sceneStart_ = lastInput_ = engine_.time().time;
        frames_.clear();
        nextFrame_ = 0;
        if (onScene) onScene(scene_, sceneStart_);
        if (scene_ == settings_.finalScene && ++round_ >= settings_.rounds && settings_.rounds > 0) {
            ended_ = true;
            return Status::finished;
        }
        until_ = nullptr;
        plan_ = planFor(scene_);
        if (fingerDown_) release();
    } else if (frames_.empty() && engine_.time().time - lastInput_ > kStallSeconds) {
        lastInput_ = engine_.time().time;
        until_ = nullptr;
        plan_ = planFor(scene_);
        if (fingerDown_) release();  // a new plan starts with the finger up
    }
    if (engine_.time().time - sceneStart_ > settings_.sceneTimeLimit) {
        failure_ = "\"" + scene_ + "\" did not finish within " + std::to_string(static_cast<int>(settings_.sceneTimeLimit)) +
                   " s";
        return Status::failed;
    }
    // A full-screen ad waits for its close button, as a child would tap it.
    AdsScreen ad = engine_.ads().screen();
    if (ad.fullScreen != AdsScreen::FullScreen::none) {
        if (frames_.empty()) {
            Vec2 s = engine_.screenSize();
            Vec2 at{ad.closeCenter.x * s.x, ad.closeCenter.y * s.y};
            out.push_back({InputEvent::Kind::pointer, 0, PointerPhase::began, at});
            out.push_back({InputEvent::Kind::pointer, 0, PointerPhase::ended, at});
        }
        return Status::playing;
    }
    // The rest's gate is a grown-up's: its numbers are pressed as asked, one a frame.
    ParentalGate& gate = engine_.gate();
    if (scene_ == "Rest" && gate.isOpen() && !gate.showsCountdown()) {
        const std::string key = "gate-" + std::to_string(gate.wanted()[static_cast<size_t>(gate.answered())]);
        if (auto at = gate.button(key, engine_.screenSize())) {
            out.push_back({InputEvent::Kind::pointer, 0, PointerPhase::began, *at});
            out.push_back({InputEvent::Kind::pointer, 0, PointerPhase::ended, *at});
            return Status::playing;
        }
    }
    // The engine's own panels (a gate, the rating popup): a child closes them.
    for (const char* close : {"gate-close", "rating-close"})
        if (auto at = overlayButton(engine_, close, engine_.screenSize())) {
            out.push_back({InputEvent::Kind::pointer, 0, PointerPhase::began, *at});
            out.push_back({InputEvent::Kind::pointer, 0, PointerPhase::ended, *at});
            return Status::playing;
        }
    auto h = plan_.h;
    if (frames_.empty() && h && !h.done() && (!until_ || until_())) {
        until_ = nullptr;
        h.resume();
    }
    if (nextFrame_ < frames_.size()) {
        lastInput_ = engine_.time().time;
        for (const Touch& t : frames_[nextFrame_]) {
            Vec2 s;
            if (toScreen(t.world, s)) out.push_back({InputEvent::Kind::pointer, 0, t.phase, s});
            if (t.phase == PointerPhase::began) fingerDown_ = true;
            if (t.phase == PointerPhase::ended) fingerDown_ = false;
        }
        if (++nextFrame_ == frames_.size()) {
            frames_.clear();
            nextFrame_ = 0;
        }
    }
    return Status::playing;
}

// ---- looking at the scene ----------------------------------------------------------

GameObject* Autoplay::visible(std::string_view name) const {
    GameObject* o = engine_.find(name);
    if (!o) return nullptr;
    if (auto* s = o->getComponent<ToolkitSprite>(); s && s->color.a <= 0.01f) return nullptr;
    if (auto* s = o->getComponent<SpriteRenderer>(); s && s->color.a <= 0.01f) return nullptr;
    Vec3 p = o->transform().position();
    Vec2 screen;
    if (!toScreen({p.x, p.y}, screen)) return nullptr;
    Vec2 size = engine_.screenSize();
    if (screen.x < 0 || screen.y < 0 || screen.x > size.x || screen.y > size.y) return nullptr;
    // Only what every screen shape shows counts, so the play is the same on a
    // tall tablet and a wide phone: what is on a taller screen first waits.
    if (Camera* cam = engine_.mainCamera()) {
        Vec3 c = cam->transform().position();
        // The half width comes from the design aspect and not from the real screen: an
        // orthographicSize of 5 with a designAspect of 0.5625 gives 2.8125. The small margin below
        // keeps objects that sit right on the edge.
        float halfH = cam->orthographicSize, halfW = halfH * cam->designAspect;
        if (std::fabs(p.x - c.x) > halfW + 1e-3f || std::fabs(p.y - c.y) > halfH + 1e-3f) return nullptr;
    }
    return o;
}

// Asks whether a press would be taken now. A button with buttonDown set isn't ready, so code that
// follows a held button has to test it in another way, as steerCrane does.
bool Autoplay::ready(std::string_view name) const {
    GameObject* o = visible(name);
    if (!o) return false;
    auto* b = o->getComponent<PressButton>();
    auto* c = o->getComponent<BoxCollider>();
    if (!b || !b->enabled() || b->buttonDown || (c && !c->enabled())) return false;
    // A panel in front (one a child opened out of turn) takes the press.
    Vec3 p = o->transform().position();
    Vec2 screen;
    // Without a collider there is nothing to test for cover, so the button alone decides.
    return !c || (toScreen({p.x, p.y}, screen) && b->pressable(screen));
}

GameObject* Autoplay::withComponent(std::string_view typeName) const {
    for (GameObject* o : engine_.objects()) {
        if (o->pendingDestroy() || !o->activeInHierarchy()) continue;
        if (Component* c = o->getComponent(typeName); c && c->enabled()) return o;
    }
    return nullptr;
}

GameObject* Autoplay::find(std::string_view name) const { return engine_.find(name); }

// A missing object gives the origin, which looks like a real position. Callers check first that
// the object exists where the difference matters.
Vec3 Autoplay::where(std::string_view name) const {
    GameObject* o = engine_.find(name);
    return o ? o->transform().position() : Vec3{};
}

bool Autoplay::toScreen(Vec2 world, Vec2& screen) const {
    Camera* cam = engine_.mainCamera();
    if (!cam) return false;
    screen = cam->worldToScreen({world.x, world.y, 0}, engine_.screenSize());
    return true;
}

// Measured in real time, while the stall and scene limits use game time. The end is fixed at the
// call, so the wait includes the frames in which queued touches are still being handed out.
void Autoplay::waitSeconds(float s) {
    double end = engine_.time().realtime + s;
    until_ = [this, end] { return engine_.time().realtime >= end; };
}

// Press and lift take two frames, at the position the object has when the tap is queued.
void Autoplay::tap(std::string_view name) {
    Vec3 p = where(name);
    frames_.push_back({{PointerPhase::began, {p.x, p.y}}});
    frames_.push_back({{PointerPhase::ended, {p.x, p.y}}});
}

// Queues only the press; the plan must call release later. The position is kept in lastWorld_ so
// that the lift lands on the same spot.
void Autoplay::hold(std::string_view name) {
    Vec3 p = where(name);
    lastWorld_ = {p.x, p.y};
    frames_.push_back({{PointerPhase::began, lastWorld_}});
}

void Autoplay::release() { frames_.push_back({{PointerPhase::ended, lastWorld_}}); }

void Autoplay::dragTo(std::string_view name, Vec2 to, float seconds) {
    Vec3 p = where(name);
    Vec2 from{p.x, p.y};
    frames_.push_back({{PointerPhase::began, from}});
    int n = std::max(2, static_cast<int>(seconds * 60));
    for (int i = 1; i <= n; ++i) {
        float t = static_cast<float>(i) / static_cast<float>(n);
        frames_.push_back({{PointerPhase::moved, {from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t}}});
    }
    frames_.push_back({{PointerPhase::moved, to}});
    frames_.push_back({{PointerPhase::ended, to}});
}

// ---- what the plans read --------------------------------------------------------

bool Autoplay::shown(std::string_view name) const {
    GameObject* o = engine_.find(name);
    if (!o) return false;
    if (auto* s = o->getComponent<ToolkitSprite>()) return s->color.a > 0.01f;
    if (auto* s = o->getComponent<SpriteRenderer>()) return s->color.a > 0.01f;
    return true;
}

bool Autoplay::armed(std::string_view name) const {
    GameObject* o = engine_.find(name);
    return o && o->getComponent("dg") != nullptr;
}

// Returns the first match in the engine's order, so with several items on offer the plan takes
// them one after another. Objects waiting for destruction are still in the list and are skipped.
GameObject* Autoplay::armedItem() const {
    for (GameObject* o : engine_.objects()) {
        if (o->pendingDestroy() || !o->activeInHierarchy()) continue;
        if (o->getComponent("dg") && visible(o->name())) return o;
    }
    return nullptr;
}

namespace {
Vec2 xy(Vec3 v) { return {v.x, v.y}; }
}  // namespace

bool Autoplay::targetFor(GameObject* item, Vec2& target, bool& scribble) const {
    scribble = false;
    lift_.reset();
    if (!item) return false;
    if (entry_ && entry_->target) return entry_->target(*this, *item, target, scribble);
    // A scene without its own judgement: the item goes where its first hint is.
    auto* d = item->getComponent<dg>();
    std::vector<DragHint> hints = d ? d->hints() : std::vector<DragHint>{};
    if (hints.empty() || !engine_.find(hints.front().name)) return false;
    target = xy(where(hints.front().name));
    return true;
}

bool Autoplay::steer(std::string& button, int& what) const {
    return entry_ && entry_->steer && entry_->steer(*this, button, what);
}

// ---- plans -------------------------------------------------------------------------

Autoplay::Plan Autoplay::planFor(const std::string& scene) {
    entry_ = sceneEntry(scene);
    if (scene == "Rest") return rest();  // the play-time rest belongs to no scene of the chain
    // The menu is where the chain starts.
    const auto& order = engine_.playOrder();
    if (!order.empty() && scene == order.front()) return menu();
    switch (entry_ ? entry_->plan : PlayPlan::finish) {
        case PlayPlan::menu: return menu();
        case PlayPlan::runner: return minigame();
        case PlayPlan::hold: return settings_.tapOnly ? tapTruck() : truck();
        case PlayPlan::drag: return settings_.tapOnly ? tapConstruction() : construction();
        case PlayPlan::finish: break;
    }
    return waitForFinish();
}

// Only a grown-up ends a rest: the gear, the gate (answered in step), "Play on".
Autoplay::Plan Autoplay::rest() {
    for (;;) {
        HH_WAIT([this] { return ready("goonbtn") || ready("restgear"); });
        HH_WAIT_SECONDS(1);
        if (ready("goonbtn")) {
            tap("goonbtn");
            HH_WAIT_SECONDS(2);
        } else if (ready("restgear")) {
            tap("restgear");
            HH_WAIT_SECONDS(1);
        }
    }
}

// Loops without returning: the plan ends when the next scene's plan replaces it. Panels are
// answered one at a time, and Play is pressed only when none is left.
Autoplay::Plan Autoplay::menu() {
    // Whatever panel is open first (a child may have answered some already):
    // the consent, the policy it links to, the privacy notice, the exit dialog.
    static constexpr const char* kPanels[] = {"acceptbtn", "policyokbtn", "okbtn", "nobtn"};
    // Uses visible and not ready, so a panel whose button doesn't respond yet still holds back
    // Play.
    auto panelOpen = [this] {
        for (const char* b : kPanels)
            if (visible(b)) return true;
        return false;
    };
    HH_WAIT_SECONDS(0.5f);
    for (;;) {
        HH_WAIT([&] {
            for (const char* b : kPanels)
                if (ready(b)) return true;
            return ready("Play") && !panelOpen();
        });
        const char* answer = nullptr;
        for (const char* b : kPanels)
            if (!answer && ready(b)) answer = b;
        if (answer) {
            tap(answer);
            HH_WAIT_SECONDS(0.5f);
            continue;
        }
        HH_WAIT_SECONDS(0.5f);
        // Looked at again because a panel may have opened during the half second.
        if (!ready("Play") || panelOpen()) continue;
        tap("Play");
        HH_WAIT_SECONDS(2);  // the load comes at once; if not, the press was lost
    }
}

// The top 24 bits divided by 2 to the 24th: a draw of 2147483648 shifts to 8388608 and gives 0.5.
// The largest result stays just below 1.
double Autoplay::uniform() {
    // 24 bits of the standard engine: the same numbers with every library.
    return static_cast<double>(child_() >> 8) / 16777216.0;
}

// With the child model a draw of 0.5 gives 1.15 seconds. Without it nothing is drawn from the
// source.
float Autoplay::reaction(float plain) {
    if (settings_.mistakes < 0) return plain;
    return static_cast<float>(0.3 + 1.7 * uniform());
}

// A probability of 0 never errs and 1 always does, because uniform is at least 0 and below 1. So 0
// still keeps the reaction times but has no wrong presses.
bool Autoplay::mistake() { return settings_.mistakes >= 0 && uniform() < settings_.mistakes; }

Autoplay::Plan Autoplay::minigame() {
    // Looked up afresh at each use, since the object may be gone after any wait.
    auto runner = [this] { return engine_.find("MainObj"); };
    auto live = [this] {
        auto* c = engine_.find("SingleTap") ? engine_.find("SingleTap")->getComponent<BoxCollider>() : nullptr;
        return c && c->enabled();
    };
    for (;;) {
        HH_WAIT([&] { return visible("NextBtn") || visible("ReplayBtn") || (live() && runner()); });
        if (visible("NextBtn")) {
            HH_WAIT_SECONDS(reaction(1));
            tap("NextBtn");
            // The plan is done here. The scene load that follows brings the next one, even for a
            // replay under the same name; if the tap had no effect, the stall timer does.
            co_return;
        }
        if (visible("ReplayBtn")) {
            HH_WAIT_SECONDS(reaction(1));
            tap("ReplayBtn");
            co_return;
        }
        // Wait until the vehicle rests, then aim for the next wall ahead.
        int still = 0;
        HH_WAIT([&] {
            GameObject* r = runner();
            if (!r || visible("NextBtn") || visible("ReplayBtn")) return true;
            auto* body = r->getComponent<Rigidbody2D>();
            still = body && std::fabs(body->velocity.x) + std::fabs(body->velocity.y) < 0.01f ? still + 1 : 0;
            return still > 6;
        });
        // Like a child following the hint: the button that pulses.
        auto pulsing = [this](const char* name) {
            GameObject* b = engine_.find(name);
            return b && b->transform().localScale().x > 1.001f;
        };
        HH_WAIT([&] {
            return !runner() || visible("NextBtn") || visible("ReplayBtn") || pulsing("SingleTap") ||
                   pulsing("DoubelTap");
        });
        // The last wait also ends when the run is over, so the loop goes back to deal with the end
        // buttons.
        if (!runner() || visible("NextBtn") || visible("ReplayBtn")) continue;
        bool longer = pulsing("DoubelTap");
        if (settings_.mistakes >= 0) {
            // The child looks, then presses: the pulsing button, or now and then the other.
            HH_WAIT_SECONDS(reaction(0));
            // The run may have ended during the reaction time, and a jump press would then come
            // too late.
            if (!runner() || visible("NextBtn") || visible("ReplayBtn")) continue;
            if (mistake()) longer = !longer;
        }
        tap(longer ? "DoubelTap" : "SingleTap");
        HH_WAIT_SECONDS(0.5f);
    }
}

Autoplay::Plan Autoplay::truck() {
    // Each pass presses the arrow, waits, lifts and looks again, so it may take several presses
    // before "next" is ready. "next" is tested first and wins over the arrow.
    for (;;) {
        HH_WAIT([this] { return ready("next") || ready("arr1"); });
        if (ready("next")) break;
        // Hold the loader's arrow until the gripper touches the load and
        // the arrow goes inactive.
        hold("arr1");
        HH_WAIT_SECONDS(0.3f);
        HH_WAIT([this] { return !ready("arr1") || engine_.find("arr1") == nullptr; });
        release();
        HH_WAIT_SECONDS(0.3f);
    }
    HH_WAIT_SECONDS(1.2f);
    tap("next");
}

Autoplay::Plan Autoplay::construction() {
    // The scene's switch (the lights), tapped whenever it is ready.
    auto switchReady = [this] { return entry_ && entry_->tapWhenReady && ready(entry_->tapWhenReady); };
    for (;;) {
        HH_WAIT([this, switchReady] {
            return ready("next") || armedItem() != nullptr || switchReady() || ready("home") ||
                   [this] { std::string a; int n; return steer(a, n); }();
        });
        if (ready("next") && !armedItem()) break;
        if (switchReady()) {
            HH_WAIT_SECONDS(0.5f);
            tap(entry_->tapWhenReady);
            HH_WAIT_SECONDS(1);
            continue;
        }
        if (ready("home") && !armedItem()) {
            // Round and round the chain: home on odd rounds, retry on even ones.
            if (settings_.rounds <= 0 || round_ + 1 < settings_.rounds) {
                HH_WAIT_SECONDS(1);
                tap(round_ % 2 == 0 ? "home" : "retry");
                ++round_;
                co_return;
            }
            HH_WAIT([this] { return ready("next"); });
            break;
        }
        std::string arrow;
        int hooked = 0;
        if (steer(arrow, hooked)) {
            hold(arrow);
            HH_WAIT([this, arrow, hooked] {
                std::string a;
                int n = 0;
                return !steer(a, n) || a != arrow || n != hooked;
            });
            release();
            HH_WAIT_SECONDS(0.2f);
            continue;
        }
        GameObject* item = armedItem();
        if (!item) continue;
        std::string name = item->name();
        HH_WAIT_SECONDS(0.3f);
        // Press, look at the hint the press shows, then drag a frame at a time
        // until a drop rule takes the item.
        Vec3 from = where(name);
        lastWorld_ = xy(from);
        frames_.push_back({{PointerPhase::began, lastWorld_}});
        HH_NEXT_FRAME;
        Vec2 to;
        bool scribble = false;
        if (!targetFor(engine_.find(name), to, scribble)) {
            release();
            HH_WAIT_SECONDS(1);
            continue;
        }
        // A straight drag, or up, over and down into a paint pot.
        Vec2 legs[3] = {to, to, to};
        int nLegs = 1;
        if (!scribble && lift_) {
            legs[0] = {from.x, *lift_};
            legs[1] = {to.x, *lift_};
            nLegs = 3;
        }
        Vec2 start = xy(from);
        for (int leg = 0; leg < nLegs && armed(name); ++leg) {
            const int steps = 45;
            for (int i = 1; i <= steps && armed(name); ++i) {
                float t = static_cast<float>(i) / steps;
                lastWorld_ = {start.x + (legs[leg].x - start.x) * t, start.y + (legs[leg].y - start.y) * t};
                frames_.push_back({{PointerPhase::moved, lastWorld_}});
                HH_NEXT_FRAME;
            }
            start = legs[leg];
        }
        // Painting: keep the brush moving over the surface until it is done.
        for (int i = 0; scribble && armed(name) && i < 60 * 12; ++i) {
            float a = static_cast<float>(i) * 0.15f;
            lastWorld_ = {to.x + std::sin(a) * 0.6f, to.y + std::cos(a * 0.7f) * 0.8f};
            frames_.push_back({{PointerPhase::moved, lastWorld_}});
            HH_NEXT_FRAME;
        }
        release();
        HH_WAIT_SECONDS(0.2f);
    }
    HH_WAIT_SECONDS(1.2f);
    tap("next");
}

// Plays nothing itself: taps "next" once the scene's finish shows it.
Autoplay::Plan Autoplay::waitForFinish() {
    HH_WAIT([this] { return ready("next"); });
    HH_WAIT_SECONDS(1.2f);
    tap("next");
}

}  // namespace hh
