/*
 * Snapshots the program-wide scene counters and flags when a test fixture is built and writes them
 * back when it is destroyed. Between the two, the test loads a scene and drives it frame by frame,
 * while engine trace events collect in a list.
 */
#include "touch_scene.h"

#include "flow/game_manager.h"
#include "scenes/s2.h"
#include "scenes/s3.h"
#include "scenes/s4.h"
#include "scenes/s6.h"
#include "touch/collision_script.h"

namespace hh::touchtest {

HH_MESSAGES(SceneProbe, spoonmovein, moveitem, moveitem2, brushout, btntrue, itemsmovein, paintmove,
            butonsout, backscene)
HH_FIELDS(SceneProbe)

// The counters are program-wide; every test leaves them as it found them.
struct TouchScene::Saved {
    // These initializers run when a Saved is constructed, so creating one takes the snapshot.
    int32_t s2counter = s2::counter, s3counter = s3::counter, slices = s3::slicesounter;
    float fixpos = s3::fixpos, fixpos1 = s3::fixpos1;
    int32_t paint4 = s4::PaintCounter, paint6 = s6::PaintCounter, arrow = CollisionScript::ArrowCheck;
    bool a1 = GameManager::Instance()->a1, a2 = GameManager::Instance()->a2;
};

// The initializer list fills saved_ before the body runs, so the snapshot predates the
// shareCounters calls.
TouchScene::TouchScene() : saved_(std::make_unique<Saved>()) {
    // The scenes share these when they start; the stand-in scene object does not.
    s2::shareCounters();
    s3::shareCounters();
    s4::shareCounters();
    s6::shareCounters();
    // Each event is copied into an owned string, so entries outlive the view passed in.
    e.addTraceListener([this](std::string_view ev) { trace.emplace_back(ev); });
}

// gtest destroys the fixture after each test, even when an ASSERT failed, so the values are
// restored either way.
TouchScene::~TouchScene() {
    s2::counter = saved_->s2counter;
    s3::counter = saved_->s3counter;
    s3::slicesounter = saved_->slices;
    s3::fixpos = saved_->fixpos;
    s3::fixpos1 = saved_->fixpos1;
    s4::PaintCounter = saved_->paint4;
    s6::PaintCounter = saved_->paint6;
    CollisionScript::ArrowCheck = saved_->arrow;
    GameManager::Instance()->a1 = saved_->a1;
    GameManager::Instance()->a2 = saved_->a2;
}

}  // namespace hh::touchtest
