// Base fixture of the scene tests: the headless game plus the few looks a
// test takes at it (an object, its place, its alpha, whether it can be
// dragged, what was heard) and waits that give up after a time.
//
//   struct CementScene : test::SceneProbe {};
//   TEST_F(CementScene, ...) {
//       ASSERT_TRUE(g.load("Scene3"));
//       ASSERT_TRUE(waitUntilArmed("sandspoon", 1.5f));
//       EXPECT_FLOAT_EQ(alpha("next"), 1.f);
//   }
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/render/sprites.h"
#include "support/headless_game.h"

namespace hh::test {

class SceneProbe : public ::testing::Test {
protected:
    /// `findInactive`: obj() also finds objects that are switched off.
    explicit SceneProbe(bool findInactive = false) : findInactive_(findInactive) {}

    HeadlessGame g;

    /// The object, with a failed expectation when it is missing.
    GameObject* obj(const std::string& name);
    Vec3 at(const std::string& name) { return obj(name)->transform().position(); }
    ToolkitSprite* sprite(const std::string& name) { return obj(name)->getComponent<ToolkitSprite>(); }
    float alpha(const std::string& name) { return sprite(name)->color.a; }
    /// Whether the item can be picked up now (it carries its dg).
    bool armed(const std::string& name) { return obj(name)->getComponent("dg") != nullptr; }

    /// One frame; fixtures that watch something every frame override it.
    virtual void frame() { g.frames(1); }
    /// Runs frames until `done` or `limit` seconds pass; returns `done()`.
    bool waitUntil(const std::function<bool()>& done, float limit);
    bool waitUntilArmed(const std::string& name, float limit) {
        return waitUntil([&] { return armed(name); }, limit);
    }

    /// Whether the object's audio has started so far.
    bool heard(const std::string& source) const;
    /// Voice cues started so far (sounds of the "random..." objects).
    int voiceCues() const;
    /// Fails once per error line in the log: every object and component a
    /// step names was there.
    void expectNoErrorLines();

private:
    bool findInactive_;
};

/// Runs one of the runner scripts under tests/e2e/ on the repository's
/// content, as `hammerhouse --headless --scene S --script F` does; returns
/// the exit code, with the trace and the reason of a failure.
int runE2eScript(const std::string& file, const std::string& scene, std::string& trace, std::string& failure);

}  // namespace hh::test
