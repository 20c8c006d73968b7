#include "flow/concent_and_policy.h"

#include "ads/mob_ads_network.h"
#include "platform/audio/audio.h"
#include "platform/overlay/parental_gate.h"

namespace hh {

namespace {
void show(ObjectRef panel, bool on) {
    if (GameObject* p = panel.get()) p->setActive(on);
}
}  // namespace

void ConcentAndPolicy::initializeAds() {
    if (MobAdsNetwork::instance)
        MobAdsNetwork::instance->InitializeAds();
    else
        log().error("ConcentAndPolicy: no MobAdsNetwork in the game");
}

void ConcentAndPolicy::start() {
    if (engine().store().hasKey("ConsentSet")) {
        initializeAds();
        show(consentPanel, false);
    } else {
        show(consentPanel, true);
        playClip(engine(), kAskGrownUpVoice);  // the question is for a grown-up
    }
}

// Stored before the initialisation reads it, so the mediation flag follows the answer.
void ConcentAndPolicy::answer(int consent) {
    engine().store().setInt("ConsentSet", consent);
    show(consentPanel, false);
    initializeAds();
}

void ConcentAndPolicy::Accept() { answer(1); }
void ConcentAndPolicy::Decline() { answer(0); }
// The policy is for grown-ups: behind the gate, like every way out of the game.
void ConcentAndPolicy::ShowPrivacy() {
    ObjectRef panel = privacyPanel;
    engine().gate().ask("policy", [panel] { show(panel, true); });
}
void ConcentAndPolicy::PrivacyOkay() { show(privacyPanel, false); }

HH_LOOKUPS(ConcentAndPolicy, anyWith<MobAdsNetwork>())
HH_MESSAGES(ConcentAndPolicy, Accept, Decline, ShowPrivacy, PrivacyOkay)
HH_FIELDS(ConcentAndPolicy, consentPanel, privacyPanel)

}  // namespace hh
