// The menu's exit dialog: the back key slides it in while `exitcheck` holds;
// "yes" quits, "no" slides it back out to x = 10 and gives the buttons back.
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
};

}  // namespace hh
