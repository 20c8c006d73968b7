// The finish scripts of the closing scenes: s7 to s14 play a voice cue at
// start and bounce the arrow in with two bursts; s15 never bobs and has its
// own do-nothing buttons; scenefinish shows the arrow without particles or bob.
// None of them calls endscene itself: FinishStarter in the scene does.
#pragma once
#include "flow/scene_finish.h"

namespace hh {

/// s7 to s14 differ only in their names.
class ClosingFinish : public SceneFinish {
public:
    void start() override;

protected:
    Finish finish() const override;
};

#define HH_CLOSING_SCRIPT(Name)       \
    class Name : public ClosingFinish { /* NOLINT(bugprone-macro-parentheses): a class name */ \
        HH_COMPONENT(Name)              \
    };
HH_CLOSING_SCRIPT(s7)
HH_CLOSING_SCRIPT(s8)
HH_CLOSING_SCRIPT(s9)
HH_CLOSING_SCRIPT(s10)
HH_CLOSING_SCRIPT(s11)
HH_CLOSING_SCRIPT(s12)
HH_CLOSING_SCRIPT(s13)
HH_CLOSING_SCRIPT(s14)
#undef HH_CLOSING_SCRIPT

class s15 : public SceneFinish {
    HH_COMPONENT(s15)
protected:
    Finish finish() const override;

private:
    void stoptruck() {}
    void stopbtn() {}
    void home() {}
    void retry() {}
    void rateus() {}
};

class scenefinish : public SceneFinish {
    HH_COMPONENT(scenefinish)
protected:
    Finish finish() const override;
};

/// Sends "endscene" to `target` (its own object when unset) `delay` seconds
/// of game time after it starts: what finishes a closing scene.
class FinishStarter : public Script {
    HH_COMPONENT(FinishStarter)
public:
    ObjectRef target;
    float delay = 2;
    void start() override;

private:
    void fire();
};

}  // namespace hh
