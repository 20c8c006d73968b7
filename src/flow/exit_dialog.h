// The menu's exit dialog: the back key slides it in while `exitcheck` holds;
// "yes" quits, "no" slides it back to where the scene placed it (outside the
// view of every screen shape, so its buttons cannot be reached) and gives the
// menu its buttons back.
#pragma once
#include "platform/core/script.h"

namespace hh {

class ExitDialog : public Script {
    HH_COMPONENT(ExitDialog)
public:
    /// While true the back key opens the dialog; shared, outlives scene loads.
    static bool exitcheck;

    void start() override;
    void update() override;

private:
    void BtnYes();
    void BtnNo();
    void setMenuButtons(bool on);
    Vec3 closed_{10, 0, 0};  // where the scene placed it
};

}  // namespace hh
