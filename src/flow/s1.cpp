/*
 * Runs the main menu: start sets up the device, music and privacy notice and begins the pop-in, in
 * which Play grows first, then the rate button, then Play gets its effect and touch box. The
 * notice and the two buttons trade places: okBtn closes it and enables them, privacyBtn does the
 * reverse. Ads start from okBtn, through a delayed Banner_Ad. The pop-in steps and Banner_Ad are
 * reached by name, so those names must match HH_MESSAGES.
 */
#include "flow/s1.h"

#include <algorithm>

#include "ads/mob_ads_network.h"
#include "flow/choreography.h"
#include "flow/exit_dialog.h"
#include "flow/sound_settings.h"
#include "platform/audio/audio.h"
#include "platform/input/touch_area.h"
#include "platform/overlay/parental_gate.h"
#include "platform/physics/collider.h"
#include "platform/services/app_services.h"
#include "platform/tween/tween.h"

namespace hh {

namespace {
void setPanel(ObjectRef panel, bool on) {
    if (GameObject* p = panel.get()) p->setActive(on);
}
}  // namespace

void s1::start() {
    engine().app().setFullScreen(false);
    engine().input().setMultiTouchEnabled(false);
    engine().app().setNeverSleep(true);
    scalebtns();
    if (auto* music = need<AudioSource>("bgsound"))
        if (!music->isPlaying() && SoundSettings::musicOn(engine())) music->play();
    // Cleared at each start of the menu and set to 1 again by Banner_Ad, whereas ConsentSet is
    // left as it is.
    engine().store().setInt("Concent", 0);
    if (!privacyBtnCheck) log().error("s1: privacyBtnCheck is not set");
    setPanel(privacyBtnCheck, true);
}

void s1::update() { engine().app().setOrientation(ScreenOrientation::landscapeLeft); }

void s1::StartMenuObjects() { scalebtns(); }

void s1::scalebtns() {
    GameObject* p = need("Play");
    if (!p) return;
    tween::scale(p, {.x = 1,
                     .y = 1,
                     .time = 0.5f,
                     .easetype = Ease::spring,
                     .oncomplete = "rateusscale",
                     .oncompletetarget = &gameObject()});
}

void s1::rateusscale() {
    GameObject* r = need("rate");
    if (!r) return;
    tween::scale(r, {.x = 1,
                     .y = 1,
                     .time = 0.5f,
                     .easetype = Ease::spring,
                     .oncomplete = "btneffect",
                     .oncompletetarget = &gameObject()});
}

// Comes round again when the logo's last step repeats the pop-in; the box size is assigned, not
// scaled, so a second run doesn't make it grow.
void s1::btneffect() {
    GameObject* p = need("Play");
    attach(*this, p, "ButtonEffect");
    // The box settles at 1.31, unless a finger needs more at the screen shapes we play on.
    if (auto* box = needOn<BoxCollider>(p)) {
        // The larger side wins: a minimum of 1.5 gives a box of 1.5, while 1.1 leaves it at 1.31.
        // With no main camera it stays 1.31.
        float side = 1.31f;
        if (Camera* cam = engine().mainCamera()) side = std::max(side, minimumTouchSide(*cam));
        box->size = {side, side, 0};
    }
}

void s1::okBtn() {
    // Banner_Ad runs one second later, so the panel is closed and the buttons work before the ads
    // are initialised.
    invoke("Banner_Ad", 1);
    setPanel(privacyBtnCheck, false);
    setButtonEnabled(*this, "privacybtn", true);
    setButtonEnabled(*this, "Play", true);
    ExitDialog::exitcheck = true;
}

void s1::Banner_Ad() {
    KeyValueStore& store = engine().store();
    store.setInt("Concent", 1);
    MobAdsNetwork* ads = MobAdsNetwork::instance;
    if (!ads) log().error("s1: no MobAdsNetwork in the game");
    if (ads) ads->InitializeAds();
    // Confirming the notice counts as consent only when none was asked for
    // yet; an answer from the consent panel is kept.
    if (!store.hasKey("ConsentSet")) store.setInt("ConsentSet", 1);
    // Comes after InitializeAds and after the consent value is stored, so a first confirmation is
    // already on record when the banner is asked for.
    if (ads) ads->showBanner();
}

void s1::privacyBtn() {
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->HideBanner();
    setPanel(privacyBtnCheck, true);
    setButtonEnabled(*this, "privacybtn", false);
    setButtonEnabled(*this, "Play", false);
    ExitDialog::exitcheck = false;
}

void s1::play() { engine().loadScene(engine().sceneAfter("Scene1")); }

// The store page opens only for a grown-up.
void s1::rate() {
    std::string address = storeAddress(engine().app().settings.storeWebAddress, engine().app());
    Engine& e = engine();
    // The answer comes later, so the callback holds the engine and its own copy of the address and
    // needs nothing from this script.
    e.gate().ask("rate", [&e, address] { e.app().openURL(address); });
}

void s1::rateus() {}

HH_LOOKUPS(s1, anyWith<MobAdsNetwork>(), sound("bgsound"), object("Play").with<BoxCollider>().with("PressButton"), object("rate"),
           button("privacybtn"))
HH_MESSAGES(s1, StartMenuObjects, scalebtns, rateusscale, btneffect, Banner_Ad, okBtn, privacyBtn, play, rate,
            rateus)
HH_FIELDS(s1, privacyBtnCheck)

}  // namespace hh
