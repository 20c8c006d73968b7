// The runner minigame's scene controller: the ad break that opens the scene,
// the buttons sliding in, the two jumps with the time scale they set, and the
// replay and next steps. The tap flags and isGrounded are shared with
// WallGenerate, which counts the landings.
#pragma once
#include "ads/ad_break.h"
#include "platform/core/script.h"

namespace hh {

class Rigidbody2D;

class Minigame : public Script, public AdBreak {
    HH_COMPONENT(Minigame)
public:
    float speed = 0;        ///< horizontal speed of the last jump
    float jump = 0;         ///< vertical speed of the last jump
    ObjectRef rb;           ///< the runner, carrying its Rigidbody2D
    ObjectRef ProgressBar;  ///< sprite renderer whose width is the run's progress

    static bool SingleTapButton;
    static bool DoubleTapButton;
    /// True from a jump until its landing is counted; survives scene loads.
    static bool isGrounded;

    static constexpr float kBarHeight = 0.26f;

    void awake() override;
    void start() override;
    void update() override;

    void SingleTap();
    void DoubleTap();
    void ResetTime();
    void Replay();
    void Next();

private:
    float moveVelocity = 0;
    void leap(bool allowed, float timeScale, float horizontal, float vertical);
    Rigidbody2D* runner() const;
    void setBar(float width);
    void openButtons();
    void barIn();
    void enableButtons();
};

}  // namespace hh
