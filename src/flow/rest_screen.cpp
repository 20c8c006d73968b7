#include "flow/rest_screen.h"

#include <ctime>

#include "ads/mob_ads_network.h"
#include "flow/sound_settings.h"
#include "platform/audio/audio.h"
#include "platform/overlay/parental_gate.h"

namespace hh {

namespace {
constexpr const char* kRestScene = "Rest";
constexpr const char* kRestKey = "RestAt";
// An epoch of our own keeps the stored seconds inside 32 bits until 2093.
constexpr long long kEpoch = 1735689600;  // 2025-01-01 00:00 UTC

int storedNow() { return static_cast<int>(PlayTimer::wallClock() - kEpoch); }
}  // namespace

PlayTimer* PlayTimer::instance = nullptr;
long long (*PlayTimer::wallClock)() = [] { return static_cast<long long>(std::time(nullptr)); };

void PlayTimer::awake() {
    if (instance && instance != this) {
        duplicate_ = true;
        engine().destroy(&gameObject());
        return;
    }
    instance = this;
    engine().dontDestroyOnLoad(&gameObject());
    engine().setLoadFilter(this);
    KeyValueStore& s = engine().store();
    if (s.hasKey(kRestKey)) {
        long long since = static_cast<long long>(storedNow()) - s.getInt(kRestKey);
        // A clock set back counts as within the rest; the gate still lets a grown-up end it.
        if (since < RestRestartSeconds)
            restAtStart_ = true;
        else
            s.deleteKey(kRestKey);
    }
}

void PlayTimer::onDestroy() {
    if (duplicate_ || instance != this) return;
    instance = nullptr;
    engine().setLoadFilter(nullptr);
}

void PlayTimer::start() {
    if (duplicate_ || !restAtStart_) return;
    restAtStart_ = false;
    resting_ = true;
    next_.clear();  // after a restart the game goes on from the menu
    log().info("resting since before the restart");
    engine().trace(std::string("rest show ") + engine().activeSceneName());
    engine().loadScene(kRestScene);
}

void PlayTimer::update() {
    if (duplicate_ || resting_) return;
    played_ += time().unscaledDeltaTime;
    int minutes = SoundSettings::playMinutes(engine());
    if (!due_ && minutes > 0 && played_ >= minutes * 60.0) {
        due_ = true;
        log().info("play time is up: a rest after this scene");
        engine().trace("rest due");
    }
}

std::string PlayTimer::redirect(const std::string& requested) {
    if (requested == kRestScene || !due_) return requested;
    due_ = false;
    resting_ = true;
    next_ = requested;
    engine().store().setInt(kRestKey, storedNow());
    engine().trace("rest show " + requested);
    return kRestScene;
}

void PlayTimer::goOn() {
    // A rest opened by name (--scene Rest) has no scene it stood in for: the menu.
    resting_ = false;
    due_ = false;
    played_ = 0;
    engine().store().deleteKey(kRestKey);
    std::string next = next_.empty() ? "Scene1" : next_;
    next_.clear();
    engine().trace("rest goon " + next);
    engine().loadScene(next);
}

void RestScreen::start() {
    if (GameObject* p = goOnPanel.get()) p->setActive(false);
    // A rest is calm: no banner (the menu and the finale show it again).
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->HideBanner();
    // The line comes with the voices; until then the picture and the text say it.
    GameObject* v = voice.get();
    auto* source = v ? v->getComponent<AudioSource>() : nullptr;
    if (source && engine().clips().find("resttime")) {
        source->clip = "resttime";
        source->play();
    }
}

void RestScreen::AskGrownUp() {
    ObjectRef panel = goOnPanel;
    engine().gate().ask("rest", [panel] {
        if (GameObject* p = panel.get()) p->setActive(true);
    });
}

void RestScreen::GoOn() {
    if (PlayTimer::instance)
        PlayTimer::instance->goOn();
    else
        engine().loadScene("Scene1");
}

void RestScreen::StayResting() {
    if (GameObject* p = goOnPanel.get()) p->setActive(false);
}

HH_MESSAGES(PlayTimer)
HH_FIELDS(PlayTimer, RestRestartSeconds)
HH_MESSAGES(RestScreen, AskGrownUp, GoOn, StayResting)
HH_FIELDS(RestScreen, goOnPanel, voice)

}  // namespace hh
