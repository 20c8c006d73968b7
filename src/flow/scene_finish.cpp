/*
 * Carries out a scene's ending from the row its script returns from finish(). The arrow's tween
 * sends nexteffect when it lands, and next() is a separate message that loads the following scene.
 * Each of the three steps calls finish() afresh, so a row should not change between calls.
 */
#include "flow/scene_finish.h"

#include "flow/choreography.h"
#include "platform/audio/audio.h"
#include "platform/rating/rating_popup.h"
#include "platform/tween/tween.h"

namespace hh {

void SceneFinish::endscene() {
    // Set first and not cleared again here, so finishing() is already true while the effects
    // start.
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

void SceneFinish::nexteffect() {
    if (finish().bob) attach(*this, need("next"), "LeftArrowEffect");
}

void SceneFinish::next() {
    Finish f = finish();
    if (f.rateEventBeforeNext) engine().rating().reportCustomEvent();
    if (!f.nextScene.empty()) engine().loadScene(f.nextScene);
}

}  // namespace hh
