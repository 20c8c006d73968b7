// Help for a child who does not know what to do next. In a construction
// scene, when what is on offer (the draggable item, or the buttons the scene
// waits for) has gone untouched for a while, its hint bounces in once more
// and a short spoken cue says what to do; again after each further while.
//
// The bounce is drawn by a copy of the hint's sprite that this component owns,
// and the cue has its own sound, so nothing of the scene changes: no object,
// counter or flag the scripts read, and no draw from the random source.
#pragma once
#include <vector>

#include "platform/core/script.h"

namespace hh {

class StuckHint : public Script {
    HH_COMPONENT(StuckHint)
public:
    float firstDelay = 8;    ///< seconds untouched before the first hint
    float repeatDelay = 12;  ///< seconds between later hints
    /// Names of the child objects whose audio sources speak the cues.
    std::string dragCue = "draghere", pressCue = "presshere";

    void update() override;

private:
    struct Flash {
        ObjectRef copy;
        float age = 0, alpha = 1;
        Vec3 scale{1, 1, 1};
    };
    /// What waits for the child now (objects carrying a draggable item, or
    /// the enabled buttons when none does) and whether it is dragged.
    const std::vector<GameObject*>& onOffer(bool& drag);
    bool held() const;
    bool sceneBusy() const;
    void fire(const std::vector<GameObject*>& items, bool drag);
    void flash(GameObject& hint, float alpha);
    void animate(float dt);
    void clearFlashes();

    std::vector<ObjectRef> offered_, now_;
    std::vector<GameObject*> items_, buttons_;  // kept: no allocation per frame
    double idle_ = 0, due_ = 0;
    std::vector<Flash> flashes_;
};

}  // namespace hh
