#include "flow/keepsake_rows.h"

#include <algorithm>

#include "ads/mob_ads_network.h"
#include "flow/houses.h"
#include "platform/audio/audio.h"

namespace hh {

namespace {
// Lays the active children of `row` out side by side, centred on the row.
void layOut(GameObject* row, float spacing) {
    if (!row) return;
    Transform& t = row->transform();
    std::vector<Transform*> on;
    for (int i = 0; i < t.childCount(); ++i)
        if (t.child(i)->gameObject().activeSelf()) on.push_back(t.child(i));
    for (size_t i = 0; i < on.size(); ++i) {
        Vec3 p = on[i]->localPosition();
        float x = (static_cast<float>(i) - (static_cast<float>(on.size()) - 1) / 2) * spacing;
        on[i]->setLocalPosition({x, p.y, p.z});
    }
}
}  // namespace

void KeepsakeRows::start() {
    HouseInHand::reset();  // a round begins at the menu
    ownFrom_ = transform().position().y;
    if (GameObject* v = view.get()) v->setActive(false);
    const size_t kept = keptHouses(engine()).size();
    GameObject* row = keepsakeRow.get();
    if (kept == 0 || !row) return;  // the first start: the menu as it always was
    Transform& t = row->transform();
    shown_ = std::min(static_cast<int>(kept), t.childCount());
    for (int i = 0; i < t.childCount(); ++i) t.child(i)->gameObject().setActive(i < shown_);
    row->setActive(true);
    layOut(row, spacing);
    if (GameObject* scenes = sceneRow.get()) {
        scenes->setActive(true);
        layOut(scenes, spacing);
    }
}

void KeepsakeRows::update() {
    if (GameObject* f = follow.get()) {
        Vec3 p = transform().position();
        // Laid out for the menu in place (y 0): until it has slid in, the rows ride with it.
        transform().setPosition({p.x, ownFrom_ + f->transform().position().y, p.z});
    }
    if (viewOpen()) {
        viewLeft_ -= time().deltaTime;
        if (viewLeft_ <= 0) closeKeepsake();
    }
}

bool KeepsakeRows::viewOpen() const {
    GameObject* v = view.get();
    return v && v->activeSelf();
}

void KeepsakeRows::showKeepsake(int k) {
    std::vector<House> kept = keptHouses(engine());
    GameObject* v = view.get();
    if (k < 1 || static_cast<size_t>(k) > kept.size() || !v) return;
    v->setActive(true);
    if (GameObject* pic = viewPicture.get())
        if (auto* hp = needOn<HousePicture>(pic)) hp->draw(kept[static_cast<size_t>(k) - 1]);
    viewLeft_ = viewSeconds;
    log().info("keepsake " + std::to_string(k) + " shown");
    // The voice comes with the game's sounds; a build without it shows the house silently.
    if (!engine().clips().find(voice)) return;
    auto* say = v->getComponent<AudioSource>();
    if (!say) say = v->addComponent<AudioSource>();
    say->clip = voice;
    say->play();
}

void KeepsakeRows::closeKeepsake() {
    if (GameObject* v = view.get()) {
        if (auto* say = v->getComponent<AudioSource>()) say->stop();
        v->setActive(false);
    }
}

// The chain goes on from the chosen scene as from the runner, the banner
// hidden as the runner hides it. (Every way back to the menu has set the
// crane scene back to its first nail spot already.) A scene picture names its
// scene by build index; only a scene of the chain with one after it starts.
void KeepsakeRows::goScene(int buildIndex) {
    const auto& list = engine().buildList();
    if (buildIndex < 0 || static_cast<size_t>(buildIndex) >= list.size()) return;
    const std::string& scene = list[static_cast<size_t>(buildIndex)];
    if (engine().sceneAfter(scene).empty()) return;
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->HideBanner();
    engine().loadScene(scene);
}

HH_MESSAGES(KeepsakeRows, showKeepsake, closeKeepsake, goScene)
HH_FIELDS(KeepsakeRows, keepsakeRow, sceneRow, view, viewPicture, follow, spacing, viewSeconds, voice,
          collection)

}  // namespace hh
