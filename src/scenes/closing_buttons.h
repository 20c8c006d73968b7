// The closing scene's way on: its arrow leads nowhere, so a child who has
// finished the house gets the finale's home and retry buttons there too.
#pragma once
#include "platform/core/script.h"

namespace hh {

class Engine;

/// Leaves the finale for `scene` ("Scene1" home, "Scene2" again), with the
/// crane scene set back to its first nail spot for the next round.
void leaveFinale(Engine& engine, const char* scene);

class ClosingButtons : public Script {
    HH_COMPONENT(ClosingButtons)
public:
    void home();
    void retry();
};

}  // namespace hh
