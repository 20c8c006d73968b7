#include "touch/collision_script.h"

#include <string>

#include "flow/choreography.h"
#include "platform/audio/audio.h"
#include "platform/physics/collider.h"
#include "platform/render/sprites.h"
#include "platform/tween/tween.h"
#include "touch/dg.h"
#include "touch/press_button.h"
#include "touch/scene_counters.h"

namespace hh {

int32_t CollisionScript::ArrowCheck = 1;

namespace {
struct StrikePoint {
    const char* spot;
    Vec3 hammer;
};
// Local positions the hammer snaps to, matched by the name of the struck spot. A spot whose name
// is not listed leaves the hammer where the contact happened.
constexpr StrikePoint kStrikePoints[] = {
    {"hrcol1", {2.636668f, 0.4071931f, 0}},
    {"hrcol2", {-0.7559688f, 0.3629894f, 0}},
    {"hrcol3", {1.866068f, -1.270165f, 0}},
    {"hrcol4", {0.3377948f, -1.255182f, 0}},
};
}  // namespace

void CollisionScript::arm(int n) {
    // Only the armed spot reacts; a later visit with every spot done finds no "hrcol5".
    if (GameObject* spot = find("hrcol" + std::to_string(n)))
        if (auto* box = needOn<BoxCollider>(spot)) box->isTrigger = true;
}

// Also runs on the gripper, whose scene lists no hrcol spots; the lookup then finds nothing and
// nothing is armed.
void CollisionScript::start() { arm(ArrowCheck); }

void CollisionScript::onTriggerEnter(BoxCollider& other) {
    const std::string& name = gameObject().name();
    if (name == "hammer" && other.gameObject().compareTag("house")) {
        hammerStrike(other);
    } else if (name == "minipart1" && other.gameObject().compareTag("woods")) {
        gripperContact(other);
    }
}

void CollisionScript::hammerStrike(BoxCollider& spot) {
    GameObject& spotObj = spot.gameObject();
    for (const StrikePoint& p : kStrikePoints)
        if (spotObj.name() == p.spot) transform().setLocalPosition(p.hammer);

    // Ends the drag without a release: the hammer stays where it struck.
    if (auto* d = gameObject().getComponent<dg>()) engine().removeComponent(d);
    engine().removeComponent(&spot);
    if (auto* own = gameObject().getComponent<BoxCollider>()) own->setEnabled(false);

    if (spotObj.transform().childCount() > 0) {
        if (GameObject* indicator = need(spotObj.transform().child(0)->gameObject().name())) {
            tween::stop(indicator);
            indicator->transform().setLocalPosition({100, 100, 0});
        }
    } else {
        log().error("CollisionScript: object \"" + spotObj.name() + "\" has no child");
    }

    handOver();
    for (int n = 1; n <= 4; ++n) setAlpha(*this, "dr" + std::to_string(n), 0);

    if (ArrowCheck > 4) {
        log().info("end of arrows indication");
        return;
    }
    ++ArrowCheck;
    if (ArrowCheck <= 4) arm(ArrowCheck);
}

void CollisionScript::gripperContact(BoxCollider& load) {
    engine().removeComponent(&load);
    if (auto* own = gameObject().getComponent<BoxCollider>()) own->setEnabled(false);

    for (const char* tyre : {"t1", "t2"})
        if (GameObject* t = need(tyre)) tween::pause(t);
    if (GameObject* lift = need("lift")) tween::stop(lift);
    // One lookup for both steps on the arrow: a missing one is reported once.
    GameObject* arrow = need("arr1");
    if (arrow) {
        tween::stop(arrow);
        arrow->transform().setLocalEulerAngles({0, 0, 0});
        if (Component* effect = arrow->getComponent("ButtonEffect")) engine().removeComponent(effect);
    }

    voiceCue(*this);
    if (auto* truck = need<AudioSource>("trucksound")) truck->stop();
    voiceCue(*this);

    if (arrow) {
        if (auto* button = needOn<PressButton>(arrow)) button->setEnabled(false);
        if (auto* sprite = needOn<ToolkitSprite>(arrow)) sprite->setColor(white(0.5f));
    }
    setAlpha(*this, "dr" + std::to_string(SceneCounters::integer("s2.counter")), 0);
    handOver();
}

void CollisionScript::handOver() {
    // The scene's script sits on the object named like the scene.
    if (GameObject* scene = need(engine().activeSceneName()))
        engine().sendMessage(scene, "backscene", std::nullopt, true);
}

// What each part looks up is declared in the file of the scene it plays in.
HH_LOOKUPS(CollisionScript)
HH_MESSAGES(CollisionScript)
HH_FIELDS(CollisionScript)

}  // namespace hh
