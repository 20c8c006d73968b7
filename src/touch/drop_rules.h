// What a drag achieves: every drag frame of a `dg` tests the rules of the
// loaded scene in table order. Placement rules snap an item onto its ghost,
// zone rules settle it at a fixed point, painting rules make a surface a
// little more opaque per step of movement. A rule that fires takes the `dg`
// away and calls the scene script on the object named like the scene.
// Zones and "near" squares exclude their borders.
#pragma once

namespace hh {

class dg;

struct DropRules {
    /// Tests the rules of the current build index against the held item.
    static void test(dg& item);

private:
    static void cement(dg& item);    // build index 2, "Scene3"
    static void painting(dg& item);  // 3, "Scene4"
    static void crane(dg& item);     // 4, "Scene5"
    static void finale(dg& item);    // 5, "Scene6"
    /// One painting step on `surface`; true when it was already full (the step finishes it instead).
    static bool paintStep(dg& item, const char* surface);
};

}  // namespace hh
