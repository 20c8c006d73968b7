// The play-time limit and the rest screen. `PlayTimer` lives on an object of
// the first scene that survives every load: it counts the real seconds the
// game is played in view and, once the grown-ups' limit ("PlayMinutes") is
// up, lets the scene the child is in finish; the load that scene asks for
// next brings the scene "Rest" in its place (never a cut mid-scene). The
// rest screen (`RestScreen`) says "Time for a rest!", shows a sleeping
// picture and takes no press but the gear; behind the gate a grown-up can
// let the game go on, to the scene that was next, with a fresh count.
//
// The rest's start is kept in the store ("RestAt", seconds since
// 2025-01-01 by the wall clock), so a restart within `RestRestartSeconds`
// comes back to the rest screen; "Play on" deletes it.
//
// Trace: "rest due", "rest show NEXT", "rest goon NEXT".
#pragma once
#include <string>

#include "platform/core/engine.h"
#include "platform/core/script.h"

namespace hh {

class PlayTimer : public Script, public Engine::LoadFilter {
    HH_COMPONENT(PlayTimer)
public:
    /// Seconds after a rest began during which a restart shows it again.
    float RestRestartSeconds = 600;

    static PlayTimer* instance;
    /// Wall-clock seconds since 1970 (tests set their own).
    static long long (*wallClock)();

    /// Seconds played in view since the start or the last rest.
    double played() const { return played_; }
    bool due() const { return due_; }
    bool resting() const { return resting_; }
    /// The grown-up's "Play on": the scene that was next, a fresh count.
    void goOn();

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;

private:
    std::string redirect(const std::string& requested) override;
    bool duplicate_ = false;
    double played_ = 0;
    bool due_ = false;
    bool resting_ = false;
    bool restAtStart_ = false;
    std::string next_;  // the scene the rest took the place of
};

class RestScreen : public Script {
    HH_COMPONENT(RestScreen)
public:
    ObjectRef goOnPanel;  ///< behind the gate: "Play on" (reachable while hidden)
    ObjectRef voice;      ///< audio source for the line "resttime", when the game has it

    void start() override;
    /// The gear: asks the gate, then offers "Play on".
    void AskGrownUp();
    void GoOn();
    void StayResting();
};

}  // namespace hh
