/*
 * Puts the ad manager's actions behind a panel of buttons for trying them by hand. The five ad
 * actions first pass a parental gate and then forward to the single MobAdsNetwork instance;
 * without one they log an error. Rewarded ads report back through two callbacks, which raise a
 * counter and rewrite its label.
 */
#include "ads/ads_calling_script.h"

#include "ads/mob_ads_network.h"
#include "platform/overlay/parental_gate.h"
#include "platform/render/sprites.h"

namespace hh {

namespace {
MobAdsNetwork* manager(const Script& s) {
    if (!MobAdsNetwork::instance) s.log().error("AdsCallingScript: no MobAdsNetwork in the game");
    return MobAdsNetwork::instance;
}
}  // namespace

void AdsCallingScript::setLabel(ObjectRef label, const std::string& text) {
    if (!label) {
        log().error("AdsCallingScript: a count label is not set");
        return;
    }
    if (auto* t = needOn<TextMesh>(label.get())) t->setText(text);
}

// The panel is for grown-ups: the gate comes first, and again on a press
// while it has not been answered.
void AdsCallingScript::start() { unlocked(); }

// Returns the flag as it stands after asking, so a press goes through at once only if the gate
// answers inside ask(). Otherwise that press does nothing and has to be repeated once the gate is
// passed. The captured self reference keeps a late answer from writing to a destroyed panel.
bool AdsCallingScript::unlocked() {
    if (unlocked_) return true;
    ObjectRef self(&gameObject());
    engine().gate().ask("adtest", [self, this] {
        if (self) unlocked_ = true;
    });
    return unlocked_;
}

void AdsCallingScript::InitializeAds() {
    if (!unlocked()) return;
    if (auto* m = manager(*this)) m->InitializeAds();
    setLabel(successCount, "0");
    setLabel(failCOunt, "0");
}

void AdsCallingScript::ShowIntersitial() {
    if (!unlocked()) return;
    if (auto* m = manager(*this)) m->ShowInterstitial();
}
void AdsCallingScript::ShowBanner() {
    if (!unlocked()) return;
    if (auto* m = manager(*this)) m->showBanner();
}
void AdsCallingScript::HideBanner() {
    if (!unlocked()) return;
    if (auto* m = manager(*this)) m->HideBanner();
}

void AdsCallingScript::ShowRewardedAd() {
    if (!unlocked()) return;
    auto* m = manager(*this);
    // Without a manager neither callback runs, so both counts stay as they are.
    if (!m) return;
    // The actions outlive a scene change in the manager; they must not reach a gone panel.
    ObjectRef self(&gameObject());
    m->ShowRewardedAd([self, this] { if (self) RewardSuccessfull(); },
                      [self, this] { if (self) RewardFailed(); });
}

void AdsCallingScript::RewardSuccessfull() {
    success += 1;
    setLabel(successCount, std::to_string(success));
}

void AdsCallingScript::RewardFailed() {
    fails += 1;
    setLabel(failCOunt, std::to_string(fails));
}

HH_MESSAGES(AdsCallingScript, InitializeAds, ShowIntersitial, ShowBanner, HideBanner, ShowRewardedAd,
            RewardSuccessfull, RewardFailed)
HH_FIELDS(AdsCallingScript, success, fails, successCount, failCOunt)

}  // namespace hh
