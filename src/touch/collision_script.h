// Contacts that finish an interaction instead of a drop zone: the crane
// scene's hammer striking the armed nail spot, and the truck scene's gripper
// jaw touching its load. Either hands over to the scene script's backscene.
#pragma once
#include <cstdint>

#include "platform/core/script.h"

namespace hh {

class CollisionScript : public Script {
    HH_COMPONENT(CollisionScript)
public:
    /// Nail spot armed next, 1 to 4; 5 once all four are struck. Survives
    /// scene loads; only the finale's home and retry buttons set it back to 1.
    static int32_t ArrowCheck;

    void start() override;
    void onTriggerEnter(BoxCollider& other) override;

private:
    void hammerStrike(BoxCollider& spot);
    void gripperContact(BoxCollider& load);
    /// Calls backscene on the loaded scene's script.
    void handOver();
    /// Makes the box of "hrcol" + n a trigger, when that spot exists.
    void arm(int n);
};

}  // namespace hh
