// "Scene6", the finale: after the ad break the child switches the lights on,
// dips the brush once and paints both walls, sets out the items of nine trays
// (two trays at a time, the ninth alone), and then may go home or play again.
#pragma once
#include <cstdint>

#include "ads/ad_break.h"
#include "flow/scene_finish.h"

namespace hh {

class s6 : public SceneFinish, public AdBreak {
    HH_COMPONENT(s6)
public:
    static int32_t PaintCounter;  ///< 1: dip the brush; 2: paint the walls
    static int32_t dgcounter;     ///< items placed; every even value completes a pair
    /// Tells the touch components where the counters they read live; at start.
    static void shareCounters();

    int32_t btncounter = 0;  ///< latest tray brought in: 2, 4, 6, 8, then 9
    int32_t value = 0;       ///< first tray of the current pair
    ObjectRef IconAdCanvas;  ///< shown once the final buttons are live (hidden until then)

    void awake() override;
    void start() override;
    void update() override;

    // Called by the drop rules.
    void paintmove();  ///< brush back to its ready place, or away once both walls are done
    void moveitem();   ///< brush reached the paint box
    void butonsout();  ///< one item placed

    // Buttons.
    void lighton();
    void home();
    void retry();

    // Tween completions.
    void PaintDg();
    void butonsin();
    void btndg();
    void finalbuttons();
    void scalebtns();
    void retrysscale();
    void stopbtn();

    // Kept for the buttons the finale may grow; nothing calls them.
    void paintDg();
    void rateus() {}
    void rateusscale() {}

protected:
    Finish finish() const override;

private:
    void setButtonEnabled(GameObject* obj, bool on);
    void keepTheHouse();
};

}  // namespace hh
