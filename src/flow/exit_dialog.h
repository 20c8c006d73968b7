// The menu's exit dialog and the menu's back key. The back key closes the
// topmost open panel that carries `ClosesOnBack`; with none open, and while
// `exitcheck` holds, it slides the dialog in over a dim that takes every
// press outside the card. "No" slides it back to where the scene placed it
// (outside the view of every screen shape) and gives the menu its buttons
// back. "Yes" leaves only after a hold of `holdSeconds`: its fill rises while
// it is held and falls back when let go, so a child's tap never quits.
#pragma once
#include <string>

#include "platform/core/script.h"

namespace hh {

class ExitDialog : public Script {
    HH_COMPONENT(ExitDialog)
public:
    /// While true the back key opens the dialog; shared, outlives scene loads.
    static bool exitcheck;

    ObjectRef dim;      ///< full-view dim with a collider, shown while open
    ObjectRef yesButton;  ///< "Yes": its press starts the hold (`YesDown`)
    ObjectRef yesFill;  ///< the sprite over "Yes" that fills from the left as it is held
    float holdSeconds = 1;  ///< real seconds "Yes" must be held
    float fallSeconds = 0.35f;  ///< real seconds a full fill takes to fall back

    void start() override;
    void update() override;
    bool isOpen() const { return open_; }
    /// How far "Yes" is filled, 0..1.
    float yesProgress() const { return held_ / holdSeconds; }

private:
    void BtnYes();
    void BtnNo();
    void YesDown();
    void open();
    void setMenuButtons(bool on);
    bool backClosedAPanel();
    bool pointerOnYes() const;
    void showFill();
    Vec3 closed_{10, 0, 0};  // where the scene placed it
    bool open_ = false;
    bool holding_ = false;
    float held_ = 0;     // real seconds of hold, falling back when let go
    float dimAlpha_ = 0;
};

/// Marks a panel that the menu's back key closes: while the panel is active
/// the back key sends `method` to `targetObject` (nothing when empty: a
/// question that waits for its answer) and never reaches the exit dialog.
/// The open panel nearest the camera goes first.
class ClosesOnBack : public Script {
    HH_COMPONENT(ClosesOnBack)
public:
    ObjectRef targetObject;
    std::string method;
};

}  // namespace hh
