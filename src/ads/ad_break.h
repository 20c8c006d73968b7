// The ad break three scenes open with: a loading overlay whose bar grows for
// a little under four seconds, then the interstitial and the scene's own play.
// A scene script inherits these five fields and calls the three steps.
#pragma once
#include <functional>

#include "platform/core/script.h"

namespace hh {

struct AdBreak {
    bool isOk = false;   ///< true while the bar grows
    ObjectRef Obj;       ///< the overlay as a whole
    ObjectRef bar;       ///< its bar: a sprite renderer drawn at a settable size
    ObjectRef LoadingAd; ///< variant shown when the internet is reachable
    ObjectRef Loading;   ///< variant shown when it is not

    static constexpr float kHeight = 0.25f;
    static constexpr float kLimit = 3.76f;
    /// Seconds of game time the bar takes to fill: kLimit at one unit a
    /// second; the minigame's replay sets a shorter break.
    float adBreakSeconds = kLimit;

    /// At creation: reads reachability once and picks the overlay variant.
    void adBreakCheckInternet(const Script& s);
    /// At scene start: overlay shown, bar emptied, growing.
    void adBreakStart(const Script& s);
    /// Every frame: grows the bar; on the frame it is full, shows the
    /// interstitial, runs `followUp`, hides the overlay.
    void adBreakUpdate(const Script& s, const std::function<void()>& followUp);
};

}  // namespace hh
