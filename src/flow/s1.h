// The main menu on "MenuObj": device settings, music, the privacy notice, the
// buttons' pop-in, ads on confirmation, the store page and "Play".
#pragma once
#include "platform/core/script.h"

namespace hh {

class s1 : public Script {
    HH_COMPONENT(s1)
public:
    ObjectRef privacyBtnCheck;  ///< the privacy notice panel (reachable while hidden)

    void start() override;
    void update() override;
    /// The logo's last step: runs the pop-in chain again.
    void StartMenuObjects();
    void okBtn();
    void privacyBtn();

private:
    void scalebtns();
    void rateusscale();
    void btneffect();
    void Banner_Ad();
    void play();
    void rate();
    void rateus();
};

}  // namespace hh
