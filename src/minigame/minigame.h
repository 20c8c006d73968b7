// The runner minigame's scene controller: the ad break that opens the scene,
// the buttons sliding in, the two jumps with the time scale they set, and the
// replay and next steps. The tap flags and isGrounded are shared with
// WallGenerate, which counts the landings.
//
// A replay keeps what the child earned, since an empty bar on every retry shut
// small children out of the game (issue 22): the bar's fill and the time scale
// of the last jump stay, the run starts again from the first wall, and its ad
// break and buttons take 1.7 s instead of 5.8 s. Only a replay of a won run
// starts from an empty bar.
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

    /// What the run so far has earned, for a replay; survives scene loads.
    struct Earned {
        float bar = 0;        ///< the progress bar's width (WallGenerate writes it at each counted landing)
        float timeScale = 1;  ///< the time scale of the last jump
    };
    static Earned earned;
    /// Set by a replay, read when the replayed scene is created.
    static bool replaying;
    /// The replay's opening: the ad break's bar, the buttons' moves, the delay
    /// of the second and the progress bar's move (0.6 + 0.2 + 0.5 + 0.4 = 1.7 s
    /// of game time; the full opening is 3.76 + 0.3 + 1 + 0.7).
    static constexpr float kReplayBreak = 0.6f, kReplayMove = 0.5f, kReplayDelay = 0.2f, kReplayBar = 0.4f;
    /// A replay from the failure button (DestroyObj) or the success one.
    static void startReplay(Engine& engine);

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
    bool replay_ = false;  // this visit is a replay: the short opening
    void leap(bool allowed, float timeScale, float horizontal, float vertical);
    Rigidbody2D* runner() const;
    void setBar(float width);
    void openButtons();
    void barIn();
    void enableButtons();
};

}  // namespace hh
