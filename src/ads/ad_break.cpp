#include "ads/ad_break.h"

#include "ads/mob_ads_network.h"
#include "platform/render/sprites.h"

namespace hh {

namespace {
void setActive(ObjectRef r, bool on) {
    if (GameObject* o = r.get()) o->setActive(on);
}
SpriteRenderer* barRenderer(const Script& s, ObjectRef bar) {
    GameObject* o = bar.get();
    if (!o) {
        s.log().error(std::string(s.typeName()) + ": ad break has no bar");
        return nullptr;
    }
    return s.needOn<SpriteRenderer>(o);
}
}  // namespace

void AdBreak::adBreakCheckInternet(const Script& s) {
    if (s.engine().app().internetReachable()) {
        s.log().info("internet available!");
        setActive(LoadingAd, true);
        setActive(Loading, false);
    } else {
        s.log().info("Error. Check internet connection!");
        setActive(Loading, true);
        setActive(LoadingAd, false);
    }
}

void AdBreak::adBreakStart(const Script& s) {
    setActive(Obj, true);
    isOk = true;
    if (auto* r = barRenderer(s, bar)) r->size = {0, kHeight};
}

void AdBreak::adBreakUpdate(const Script& s, const std::function<void()>& followUp) {
    if (!isOk) return;
    s.log().debug("progress bar working..");  // every frame while the bar fills
    SpriteRenderer* r = barRenderer(s, bar);
    float w = r ? r->size.x : kLimit + 1;  // without a bar the break ends at once
    if (w <= kLimit) {
        r->size = {w + s.time().deltaTime * (kLimit / adBreakSeconds), kHeight};
        return;
    }
    s.log().info("in else");
    isOk = false;
    // Within the gap after the last interstitial the break goes on as after a no-fill.
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->ShowInterstitialAfterGap();
    if (followUp) followUp();
    setActive(Obj, false);
}

}  // namespace hh
