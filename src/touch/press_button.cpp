#include "touch/press_button.h"

#include "platform/audio/audio.h"
#include "platform/physics/collider.h"
#include "platform/render/sprites.h"

namespace hh {

namespace {
constexpr float kNoLimit = 100000000.f;

// One linear scale change on real time. The first call sets the start value;
// every later call adds the frame's real time; true once it stands at `to`.
class ScaleRun {
public:
    ScaleRun(Transform& t, Vec3 from, Vec3 to, float duration)
        : t_(t), from_(from), to_(to), duration_(duration) {}
    bool advance() {
        if (first_) {
            first_ = false;
        } else {
            elapsed_ += t_.gameObject().engine().time().unscaledDeltaTime;
        }
        float k = duration_ > 0 ? elapsed_ / duration_ : 1.f;
        // A tolerance so that float sums of frame times end on the frame they should.
        if (k >= 1.f - 1e-5f) {
            t_.setLocalScale(to_);
            return true;
        }
        t_.setLocalScale(mathf::lerp(from_, to_, k));
        return false;
    }

private:
    Transform& t_;
    Vec3 from_, to_;
    float duration_;
    float elapsed_ = 0;
    bool first_ = true;
};

Vec2 spriteSize(const GameObject& o) {
    if (auto* ts = o.getComponent<ToolkitSprite>())
        if (const SpriteDef* d = ts->def()) return d->size;
    if (auto* sr = o.getComponent<SpriteRenderer>()) {
        if (sr->mode() != DrawMode::simple) return sr->size;
        if (const SpriteDef* d = sr->def()) return d->size;
    }
    return {1, 1};
}
}  // namespace

ToolkitSprite* PressButton::sprite() const { return gameObject().getComponent<ToolkitSprite>(); }

Camera* PressButton::camera() const {
    if (auto* c = viewCamera.component<Camera>()) return c;
    return engine().mainCamera();
}

void PressButton::start() {
    if (!viewCamera.component<Camera>()) {
        viewCamera = ObjectRef();
        for (Transform* t = &transform(); t; t = t->parent())
            if (t->gameObject().getComponent<Camera>()) {
                viewCamera = ObjectRef(&t->gameObject());
                break;
            }
        // The engine's one camera type is the sprite toolkit's too, so the
        // toolkit camera and the main camera are the same fallback here.
        if (!viewCamera)
            if (Camera* main = engine().mainCamera()) viewCamera = ObjectRef(&main->gameObject());
    }

    if (ToolkitSprite* s = sprite()) {
        auto resolve = [s](const std::string& name) {
            return name.empty() ? -1 : s->getSpriteIdByName(name);
        };
        buttonDownSpriteId = resolve(buttonDownSprite);
        buttonUpSpriteId = resolve(buttonUpSprite);
        buttonPressedSpriteId = resolve(buttonPressedSprite);
    }

    if (!gameObject().getComponent<BoxCollider>()) {
        auto* box = gameObject().addComponent<BoxCollider>();
        Vec2 size = spriteSize(gameObject());
        box->size = {size.x, size.y, 0.2f};
    }

    bool anySound = !buttonDownSound.empty() || !buttonUpSound.empty() || !buttonPressedSound.empty();
    if (anySound && !gameObject().getComponent<AudioSource>())
        gameObject().addComponent<AudioSource>()->playOnAwake = false;
}

bool PressButton::hitsButton(Vec2 screen, float* distance) const {
    Camera* cam = camera();
    auto* box = gameObject().getComponent<BoxCollider>();
    if (!cam || !box) return false;
    Vec3 w = cam->screenToWorld({screen.x, screen.y, 0}, engine().screenSize());
    Ray ray{{w.x, w.y, cam->transform().position().z}, {0, 0, 1}};
    auto d = physics::raycast(*box, ray, kNoLimit);
    if (!d) return false;
    if (distance) *distance = *d;
    return true;
}

bool PressButton::pressable(Vec2 screen) const {
    if (!hitsButton(screen)) return false;
    // Something in front covers it, or a neighbour's touch area reaches over
    // it and that neighbour's centre is nearer: the touch is theirs.
    Camera* cam = camera();
    Vec3 w = cam->screenToWorld({screen.x, screen.y, 0}, engine().screenSize());
    Ray ray{{w.x, w.y, cam->transform().position().z}, {0, 0, 1}};
    auto hit = physics::pick(engine(), ray);
    return hit && &hit->collider->gameObject() == &gameObject();
}

void PressButton::update() {
    if (buttonDown) return;
    const Input& in = engine().input();
    if (in.multiTouchEnabled() && !in.touches().empty()) {
        for (const Touch& t : in.touches()) {
            if (t.phase != TouchPhase::began) continue;
            if (pressable(t.position)) {
                startRoutine(press(t.fingerId));
                return;
            }
        }
    }
    if (in.mouseButtonDown() && pressable(in.mousePosition())) startRoutine(press(-1));
}

void PressButton::playClip(const std::string& clip) {
    if (clip.empty()) return;
    if (auto* a = gameObject().getComponent<AudioSource>()) a->playOneShot(clip, 1.f);
}

void PressButton::showSprite(int id) {
    if (id == -1) return;
    if (ToolkitSprite* s = sprite()) s->setSpriteId(id);
}

void PressButton::send(const std::string& method) {
    if (method.empty()) return;
    GameObject* target = targetObject.get();
    if (!target) {
        log().error("PressButton on \"" + gameObject().name() + "\": no target object for " + method);
        return;
    }
    std::optional<int32_t> arg;
    if (ObjectNumber != 0) arg = ObjectNumber;
    engine().sendMessage(target, method, arg, /*reportMissing*/ true);
}

Routine PressButton::press(int fingerId) {
    buttonDown = true;
    bool onButton = true;
    const Vec3 rest = transform().localScale();
    const Vec3 held = rest * targetScale;
    const bool scales = targetScale != 1.f;

    if (scales)
        for (ScaleRun run(transform(), rest, held, scaleTime); !run.advance();) co_await nextFrame();
    // Switched off while it grew (the loader's arrow, by the gripper's contact):
    // the press would start what the scene has just stopped, and the lift would
    // pass every load for good. It sends nothing, neither now nor at release.
    if (!enabled()) {
        if (scales)
            for (ScaleRun run(transform(), held, rest, scaleTime); !run.advance();) co_await nextFrame();
        buttonDown = false;
        co_return;
    }
    playClip(buttonDownSound);
    showSprite(buttonDownSpriteId);
    send(TouchDown);

    for (;;) {
        const Input& in = engine().input();
        Vec2 at;
        bool present = false;
        if (fingerId == -1) {
            present = in.mouseButton();
            at = in.mousePosition();
        } else {
            for (const Touch& t : in.touches())
                if (t.fingerId == fingerId) {
                    present = t.phase != TouchPhase::ended && t.phase != TouchPhase::cancelled;
                    at = t.position;
                }
        }
        if (!present) break;
        bool hit = hitsButton(at);
        if (onButton && !hit) {
            if (scales) {
                for (ScaleRun run(transform(), held, rest, scaleTime); !run.advance();) co_await nextFrame();
                // Only a scaling button frees itself here; one that does not scale stays taken until the end.
                buttonDown = false;
            }
            playClip(buttonUpSound);
            showSprite(buttonUpSpriteId);
            onButton = false;
        } else if (!onButton && hit) {
            if (scales)
                for (ScaleRun run(transform(), rest, held, scaleTime); !run.advance();) co_await nextFrame();
            playClip(buttonDownSound);
            showSprite(buttonDownSpriteId);
            onButton = true;
        }
        co_await nextFrame();
    }

    if (onButton) {
        if (scales)
            for (ScaleRun run(transform(), held, rest, scaleTime); !run.advance();) co_await nextFrame();
        playClip(buttonPressedSound);
        showSprite(buttonPressedSpriteId);
        send(TouchUp);
        if (gameObject().activeInHierarchy()) co_await realSeconds(pressedWaitTime);
        showSprite(buttonUpSpriteId);
    }
    buttonDown = false;
}

HH_MESSAGES(PressButton)
HH_FIELDS(PressButton, viewCamera, ObjectNumber, buttonDownSprite, buttonUpSprite, buttonPressedSprite,
          buttonDownSound, buttonUpSound, buttonPressedSound, targetObject, TouchDown, TouchUp, targetScale,
          scaleTime, pressedWaitTime)

}  // namespace hh
