// On the runner: spawns the next wall each time the runner passes a wall's
// "WallCol" trigger, counts each landing that follows a jump, fills the
// progress bar and declares success when it is full.
#pragma once
#include <vector>

#include "platform/core/script.h"

namespace hh {

class WallGenerate : public Script {
    HH_COMPONENT(WallGenerate)
public:
    std::vector<ObjectRef> templates;  ///< [0] wall template 1, [1] wall template 2
    std::vector<ObjectRef> Walls;      ///< the walls in the order they stand
    ObjectRef Bar;                     ///< the progress bar's sprite renderer
    ObjectRef NextButton;
    ObjectRef ReplayButton;

    /// Template number (1 or 2) of the wall spawned last; survives scene loads.
    static int PrevNumberStore;

    static constexpr float kStep = 0.15f;
    static constexpr float kFull = 3.72f;
    static constexpr float kRowY = -3.8f;

    void awake() override;
    void start() override;
    void onTriggerEnter2D(Collider2D& other) override;
    void onCollisionEnter2D(const Collision2D& collision) override;

private:
    ObjectRef tempWall;
    bool firtTime = true;
    void CreateWalls();
    void landed(GameObject& ground);
    void setBar(float width);
    float barWidth() const;
};

}  // namespace hh
