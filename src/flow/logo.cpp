/*
 * Runs the intro as a chain in which each tween carries the name of the next step and sends it
 * back to this object when it ends; the hat's animation instead calls its next step directly. The
 * steps passed by name therefore have to stay in HH_MESSAGES under the same spelling. When a step
 * can't find its object it returns without starting anything, so the chain stops there and the
 * menu doesn't slide in.
 */
#include "flow/logo.h"

#include "flow/s1.h"
#include "platform/tween/tween.h"

namespace hh {

namespace {
TweenRequest popIn(const char* next, GameObject& self) {
    // The end message goes to the logo's object, not to the word being scaled, because the steps
    // are methods of Logo.
    return {.x = 1,
            .y = 1,
            .time = 0.5f,
            .easetype = Ease::easeOutElastic,
            .oncomplete = next,
            .oncompletetarget = &self};
}
}  // namespace

void Logo::popWord(const char* word, const char* next) {
    if (GameObject* w = need(word)) tween::scale(w, popIn(next, gameObject()));
}

void Logo::StartLogo() { popWord("Tomble", "ScaleQuib"); }
void Logo::ScaleQuib() { popWord("Quib", "ScaleVarnel"); }
void Logo::ScaleVarnel() { popWord("Varnel", "AnimHat"); }

void Logo::AnimHat() {
    auto* hat = need<AnimatedSprite>("HatAnim");
    if (!hat) return;
    hat->play();
    ObjectRef self(&gameObject());
    // The callback can outlast this object, so it checks the reference before it touches this.
    hat->setAnimationCompleted([self, this](AnimatedSprite& a, const AnimatedSprite::Clip& c) {
        if (self) LoadNextObject(a, c);
    });
}

void Logo::LoadNextObject(AnimatedSprite&, const AnimatedSprite::Clip&) {
    GameObject* menu = need("MainMenu");
    if (!menu) return;
    tween::move(menu, {.position = Vec3{0, 0, 0},
                       .time = 1,
                       .easetype = Ease::linear,
                       .oncomplete = "StartMenu",
                       .oncompletetarget = &gameObject()});
}

void Logo::StartMenu() {
    if (auto* menu = need<s1>("MenuObj")) menu->StartMenuObjects();
}

void StartLogoOnShow::start() {
    GameObject* t = target ? target.get() : &gameObject();
    // Checked first so that a wrong target is logged by name and not just a silent intro.
    if (!engine().receives(t, "StartLogo"))
        log().error("StartLogoOnShow: no StartLogo on \"" + t->name() + "\"");
    else
        engine().sendMessage(t, "StartLogo");
}

HH_LOOKUPS(Logo, object("Tomble"), object("Quib"), object("Varnel"), component<AnimatedSprite>("HatAnim"),
           object("MainMenu"), component<s1>("MenuObj"))
HH_MESSAGES(Logo, StartLogo, ScaleQuib, ScaleVarnel, AnimHat, StartMenu)
HH_FIELDS(Logo)
HH_MESSAGES(StartLogoOnShow)
HH_FIELDS(StartLogoOnShow, target)

}  // namespace hh
