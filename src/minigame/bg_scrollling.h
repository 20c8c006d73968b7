// Scrolls a background by shifting the texture offset of its shared material
// with the game time since the program started, so every object using the
// material scrolls together and re-entering a scene does not restart it.
#pragma once
#include "platform/core/script.h"

namespace hh {

class SpriteRenderer;

class bgScrollling : public Script {
    HH_COMPONENT(bgScrollling)
public:
    float speed = 0;  ///< texture widths per second of game time

    void start() override;
    void update() override;
    void onDisable() override;

private:
    Vec2 savedOffset{};
    bool saved_ = false;
    SpriteRenderer* renderer() const;
};

}  // namespace hh
