/*
 * Checks how a scene ends: the message "endscene" starts particles and sounds and brings in the
 * arrow, and the message "next" then asks for the following scene. The table test runs each finish
 * script by itself in a small engine holding just the objects a finish touches, where scene loads
 * are written down instead of carried out. The other tests load the real closing scenes, which
 * must finish without a touch and lead on through their home and retry buttons. The order matters
 * throughout: the arrow has to come to rest before its position is read, and the bob begins after
 * that.
 */
#include "flow/scene_finish.h"

#include <gtest/gtest.h>

#include "content/chain.h"
#include "content/registry.h"
#include "flow/finish_scripts.h"
#include "platform/audio/audio.h"
#include "platform/rating/rating_popup.h"
#include "platform/render/sprites.h"
#include "platform/tween/tween.h"
#include "support/headless_game.h"
#include "touch/collision_script.h"

namespace hh::test {
namespace {

// The step of every frame FinishWorld runs, so a count of 60 frames is one second.
constexpr float kDt = 1.f / 60.f;

// Components marked for removal are left out, so an effect on its way out does not count as
// running.
int countComponents(GameObject* o, std::string_view type) {
    int n = 0;
    for (const auto& c : o->components())
        if (!c->pendingRemoval() && type == c->typeName()) ++n;
    return n;
}

// The objects a finish touches, and a builder that only records which scene was asked for.
struct FinishWorld {
    Engine e;
    std::vector<std::string> loads;
    std::vector<std::string> trace;
    // Stays null if the registry gives no SceneFinish for the name, which the test checks before
    // using it. The object it was added to holds the component.
    SceneFinish* script = nullptr;
    GameObject* next = nullptr;

    explicit FinishWorld(const std::string& type) {
        // This callback and the scene builder below keep a pointer to this FinishWorld, so it must
        // not be copied or moved once built. Listening starts before any object exists, so no
        // sound is missed.
        e.addTraceListener([this](std::string_view ev) { trace.emplace_back(ev); });
        e.setPlayOrder(SceneChain::game().order());  // each arrow leads on by the chain list
        e.setSceneBuilder([this](Engine&, const std::string& name, std::string&) {
            loads.push_back(name);
            return true;
        });
        next = e.createObject("next");
        // Away from every stop in the table, so the arrow has to travel. The z of 0.5 is not zero
        // on purpose: a finish that set a whole new position would be noticed.
        next->transform().setPosition({12, 3, 0.5f});
        for (const char* p : {"starpar1", "subpar1", "subpar2"}) e.createObject(p)->addComponent<ParticleSystem>();
        // Looping keeps a sound from running out by itself, so if trucksound is silent later, the
        // finish stopped it.
        for (const char* a : {"task5", "task4", "trucksound"}) e.createObject(a)->addComponent<AudioSource>()->loop = true;
        e.find("trucksound")->getComponent<AudioSource>()->play();
        // The script sits on an inactive object so that only its finish runs, not its scene's start.
        GameObject* holder = e.createObject(type);
        // Must come before the component is added, or the script would join an active object and
        // could start.
        holder->setActive(false);
        script = dynamic_cast<SceneFinish*>(holder->addComponent(ComponentRegistry::game().create(type)));
        e.frame(kDt);
    }
    void run(float seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.5 seconds gives 30 frames even if the division
        // lands just under 30.
        for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i) e.frame(kDt);
    }
    bool playing(const char* particles) { return e.find(particles)->getComponent<ParticleSystem>()->isPlaying(); }
    // Compares whole trace lines, so "sound task5" does not match a longer line that contains it.
    bool traced(const std::string& s) const { return std::find(trace.begin(), trace.end(), s) != trace.end(); }
};

// Every row gets a new FinishWorld, so particles, sounds and loads from one script cannot pass for
// those of the next.
TEST(SceneFinish, TheTableOfFinishes) {
    struct Row {
        const char* script;
        float x, y;
        bool starpar, subpars, bob, rating;
        const char* nextScene;  // "" : next loads nothing
    };
    // The stop shared by s2, s3 and s4. The next scenes below do not follow the numbers: s3 leads
    // to Scene5, s5 to Scene4 and s4 to Scene6.
    const float ax = 3.775702f, ay = -0.8414562f;
    for (Row r : {Row{"s2", ax, ay, true, false, true, false, "Scene3"},
                  Row{"s3", ax, ay, true, false, true, false, "Scene5"},
                  Row{"s4", ax, ay, true, false, true, false, "Scene6"},
                  Row{"s5", -1.23f, -2.49f, true, false, true, true, "Scene4"},
                  Row{"s6", 8.91f, -1.14f, true, false, true, false, "Scene7"},
                  Row{"s7", 8.91f, -1.14f, false, true, true, false, ""},
                  Row{"s14", 8.91f, -1.14f, false, true, true, false, ""},
                  Row{"s15", 8.91f, -1.14f, false, true, false, false, ""},
                  Row{"scenefinish", 8.91f, -1.14f, false, false, false, false, ""}}) {
        SCOPED_TRACE(r.script);
        FinishWorld w(r.script);
        ASSERT_NE(w.script, nullptr);
        // Sent straight to the script's object, which is inactive, so the finish must work without
        // the object being active.
        EXPECT_TRUE(w.e.sendMessage(&w.script->gameObject(), "endscene"));
        EXPECT_EQ(w.playing("starpar1"), r.starpar);
        EXPECT_EQ(w.playing("subpar1"), r.subpars);
        EXPECT_EQ(w.playing("subpar2"), r.subpars);
        EXPECT_TRUE(w.traced("sound task5"));
        EXPECT_TRUE(w.traced("sound task4"));
        EXPECT_EQ(w.e.rating().shown(), r.rating);
        bool s2 = std::string(r.script) == "s2";
        // Of all the finishes in the table, s2 alone silences the truck.
        EXPECT_EQ(w.e.find("trucksound")->getComponent<AudioSource>()->isPlaying(), !s2);
        // The frame the bounce ends: the bob (when there is one) starts only after it.
        for (int i = 0; i < 120 && tween::count(w.next) > 0; ++i) w.e.frame(kDt);
        // The wait above gives up after 120 frames, two seconds, so an arrow that does not settle
        // fails here instead of hanging the test.
        Vec3 at = w.next->transform().position();
        EXPECT_EQ(at.x, r.x);
        EXPECT_EQ(at.y, r.y);
        EXPECT_EQ(at.z, 0.5f) << "z is left alone";
        w.run(0.5f);
        EXPECT_EQ(countComponents(w.next, "LeftArrowEffect"), r.bob ? 1 : 0);
        w.e.sendMessage(&w.script->gameObject(), "next");
        w.run(0.1f);
        if (*r.nextScene)
            EXPECT_EQ(w.loads, std::vector<std::string>{r.nextScene});
        else
            EXPECT_TRUE(w.loads.empty());
        // The rating popup's event is expected once, for s5, and for no other row.
        EXPECT_EQ(w.e.rating().customEvents(), r.rating ? 1 : 0);
    }
}

TEST(SceneFinish, ClosingScenesCueAVoiceAndFinishByThemselvesAndTheirArrowLoadsNothing) {
    HeadlessGame g;
    g.load("Scene7");
    g.run(0.1f);
    auto cues = g.sounds();
    // rfind from position 0 is a test for the beginning of the name, so whichever "random" voice
    // was chosen counts, and there must be exactly one.
    EXPECT_EQ(std::count_if(cues.begin(), cues.end(), [](const std::string& s) { return s.rfind("random", 0) == 0; }), 1);
    g.run(4);
    GameObject* next = g.find("next");
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(countComponents(next, "LeftArrowEffect"), 1);
    // After four seconds the particles may have played out already, so a recorded start time is
    // accepted as well.
    EXPECT_TRUE(g.find("subpar1")->getComponent<ParticleSystem>()->isPlaying() ||
                g.find("subpar1")->getComponent<ParticleSystem>()->playStartedAt() > 0);
    // The arrow stops at x = 8.91: the scene's view must still show it.
    Vec2 half = g->mainCamera()->halfExtents(g->screenSize());
    // Asks for 0.8 units beyond the stop, so half the view must be wider than 9.71.
    EXPECT_LT(8.91f + 0.8f, half.x);
    g.press("next");
    g.run(1);
    EXPECT_EQ(g.scene(), "Scene7");
}

// The arrow leads nowhere, so the closing scene is no dead end only through
// its home and retry buttons; a new round starts the crane at its first nail.
TEST(SceneFinish, TheClosingSceneLeadsHomeOrToANewHouse) {
    for (auto [button, scene] : {std::pair{"home", "Scene1"}, std::pair{"retry", "Scene2"}}) {
        SCOPED_TRACE(button);
        HeadlessGame g;
        g.load("Scene7");
        g.run(0.5f);
        // A static value that outlives each game. Setting it to 5 makes the return to 1 visible;
        // left at 1, the check below would prove nothing.
        CollisionScript::ArrowCheck = 5;
        g.press(button);
        g.run(1);
        EXPECT_EQ(g.scene(), scene);
        EXPECT_EQ(CollisionScript::ArrowCheck, 1);
    }
}

TEST(SceneFinish, EveryClosingSceneLoadsAndFinishes) {
    // Build indices count from zero, so Scene8 is 7 and Scene14 is 13.
    for (int i = 8; i <= 14; ++i) {
        std::string name = "Scene" + std::to_string(i);
        HeadlessGame g;
        ASSERT_TRUE(g.loadOnly(name));
        EXPECT_EQ(g->activeBuildIndex(), i - 1);
        // Nothing is pressed in this time; the bob on the arrow shows that the scene finished by
        // itself.
        g.run(4);
        EXPECT_EQ(countComponents(g.find("next"), "LeftArrowEffect"), 1) << name;
    }
}

}  // namespace
}  // namespace hh::test
