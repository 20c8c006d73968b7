// The finish every scene script shares: endscene bounces the "next" arrow in
// with stars and cheers, nexteffect makes it bob, next loads the next scene.
// Each script states only what differs (its Finish row).
#pragma once
#include <string>
#include <vector>

#include "flow/choreography.h"
#include "platform/core/lookups.h"
#include "platform/core/script.h"

namespace hh {

class SceneFinish : public Script {
public:
    void endscene();
    void nexteffect();
    void next();
    /// True from endscene on: the scene's play is over.
    bool finishing() const { return finishing_; }

protected:
    struct Finish {
        float x = 8.91f, y = -1.14f;           ///< where the arrow stops
        std::vector<std::string> particles;  ///< played in order
        bool stopTruckSound = false;         ///< s2: "trucksound" stops first
        bool showRating = false;             ///< s5: rating popup after the cheers
        bool bob = true;                     ///< nexteffect attaches LeftArrowEffect
        std::string nextScene;               ///< "" : next does nothing
        bool rateEventBeforeNext = false;    ///< s5: one custom event before loading
    };
    virtual Finish finish() const = 0;

public:
    /// What endscene and nexteffect look up, for a Finish row with these
    /// particles (and "trucksound" when it stops it).
    static constexpr LookupGroup finishLookups(std::initializer_list<const char*> particles, bool truckSound = false) {
        LookupGroup g;
        g.add(lookup::object("next"));
        g.add(lookup::sound("task4"));
        g.add(lookup::sound("task5"));
        for (const char* p : particles) g.add(lookup::particles(p));
        if (truckSound) g.add(lookup::sound("trucksound"));
        return g;
    }

private:
    bool finishing_ = false;
};

}  // namespace hh
