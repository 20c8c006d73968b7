#include "flow/scene_finish.h"

#include "flow/choreography.h"
#include "platform/audio/audio.h"
#include "platform/rating/rating_popup.h"
#include "platform/tween/tween.h"

namespace hh {

void SceneFinish::endscene() {
    finishing_ = true;
    Finish f = finish();
    if (f.stopTruckSound)
        if (auto* a = need<AudioSource>("trucksound")) a->stop();
    if (GameObject* arrow = need("next"))
        tween::move(arrow, {.x = f.x,
                            .y = f.y,
                            .time = 1,
                            .easetype = Ease::easeOutBounce,
                            .oncomplete = "nexteffect",
                            .oncompletetarget = &gameObject()});
    for (const auto& p : f.particles) playParticles(*this, p);
    playSound(*this, "task5");
    playSound(*this, "task4");
    if (f.showRating) engine().rating().show();
}

LookupList SceneFinish::finishLookups(std::initializer_list<const char*> particles, bool truckSound) {
    LookupList l{lookup::object("next"), lookup::sound("task4"), lookup::sound("task5")};
    for (const char* p : particles) l.push_back(lookup::particles(p));
    if (truckSound) l.push_back(lookup::sound("trucksound"));
    return l;
}

void SceneFinish::nexteffect() {
    if (finish().bob) attach(*this, need("next"), "LeftArrowEffect");
}

void SceneFinish::next() {
    Finish f = finish();
    if (f.rateEventBeforeNext) engine().rating().reportCustomEvent();
    if (!f.nextScene.empty()) engine().loadScene(f.nextScene);
}

}  // namespace hh
