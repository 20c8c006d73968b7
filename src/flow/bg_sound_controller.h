// Keeps the background music object alive across scene loads; the copy a
// reloaded menu brings along removes itself at the end of its first frame.
#pragma once
#include "platform/core/script.h"

namespace hh {

class BgSoundController : public Script {
    HH_COMPONENT(BgSoundController)
public:
    static BgSoundController* Instance() { return instance; }
    void awake() override;
    void onDestroy() override;

private:
    static BgSoundController* instance;
};

}  // namespace hh
