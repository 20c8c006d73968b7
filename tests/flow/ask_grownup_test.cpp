// A question for a grown-up must not need reading: each panel that asks one
// says "Ask a grown-up to help" as it opens, and its answers look alike, so
// that neither colour nor size nudges a child towards one of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/audio/audio.h"
#include "platform/overlay/parental_gate.h"
#include "platform/physics/collider.h"
#include "platform/render/sprites.h"
#include "support/headless_game.h"

namespace hh::test {
namespace {

// A clip of the tests' own where the assets lack it (the sound is not heard
// headless; what counts is that it starts).
void giveVoice(HeadlessGame& g) {
    if (!g->clips().find(kAskGrownUpVoice))
        g->clips().add({kAskGrownUpVoice, "audio/" + std::string(kAskGrownUpVoice) + ".ogg", 1.5f});
}

int voices(const HeadlessGame& g) {
    auto s = g.sounds();
    return static_cast<int>(std::count(s.begin(), s.end(), std::string(kAskGrownUpVoice)));
}

void menuReady(HeadlessGame& g) {
    g.press("acceptbtn");
    g.run(0.2f);
    g.press("okbtn");
    g.run(4.5f);
}

TEST(AskGrownUp, EachQuestionPanelSpeaksAsItOpens) {
    struct Case {
        const char* panel;
        void (*open)(HeadlessGame&);
    };
    const Case cases[] = {
        {"consent", [](HeadlessGame& g) { g.load("Scene1"); }},
        {"exit dialog", [](HeadlessGame& g) { g.backKey(); }},
        {"gate before the settings", [](HeadlessGame& g) { g.press("settingsbtn"); }},
        {"gate before the store page", [](HeadlessGame& g) { g.press("rate"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.panel);
        HeadlessGame g;
        giveVoice(g);
        if (std::string(c.panel) != "consent") {
            g.load("Scene1");
            menuReady(g);
            g.clearRecords();
        }
        EXPECT_EQ(voices(g), 0);
        c.open(g);
        g.run(0.1f);
        EXPECT_EQ(voices(g), 1);
    }
}

TEST(AskGrownUp, AnsweredConsentAndAClosedDialogSayNothing) {
    std::string dir = makeTempDir("hh-ask");
    {
        HeadlessGame g(HeadlessGame::Setup{.dataDir = dir});
        giveVoice(g);
        g.load("Scene1");
        menuReady(g);
        g.run(5);
        EXPECT_EQ(voices(g), 1) << "the consent, once";
    }
    HeadlessGame again(HeadlessGame::Setup{.dataDir = dir});
    giveVoice(again);
    again.load("Scene1");
    again.run(5);
    EXPECT_EQ(voices(again), 0) << "answered: no panel, no voice";
    // Sounds switched off keep the voice silent too.
    again.press("okbtn");
    again.run(4.5f);
    again->setSoundsOn(false);
    again.backKey();
    again.run(0.2f);
    EXPECT_EQ(voices(again), 0);
}

// A game without the clip (a language's folder short of it, an old build's
// assets) stays silent and says nothing about it.
TEST(AskGrownUp, AClipTheGameLacksPlaysNothingAndComplainsOfNothing) {
    HeadlessGame g;
    g.load("Scene1");
    g.clearRecords();
    EXPECT_FALSE(playClip(g.engine(), "no-such-voice"));
    EXPECT_TRUE(g.sounds().empty());
    EXPECT_TRUE(g.log().lines().empty());
    EXPECT_TRUE(playClip(g.engine(), kAskGrownUpVoice) || !g->clips().find(kAskGrownUpVoice));
}

std::string bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(AskGrownUp, TheAnswersOfAQuestionLookAlike) {
    HeadlessGame g;
    g.load("Scene1");
    for (auto [a, b] : {std::pair{"acceptbtn", "declinebtn"}, std::pair{"yesbtn", "nobtn"}}) {
        SCOPED_TRACE(std::string(a) + " / " + b);
        GameObject* oa = g.engine().findAny(a);
        GameObject* ob = g.engine().findAny(b);
        ASSERT_TRUE(oa && ob);
        const SpriteDef* da = oa->getComponent<ToolkitSprite>()->def();
        const SpriteDef* db = ob->getComponent<ToolkitSprite>()->def();
        ASSERT_TRUE(da && db);
        EXPECT_EQ(da->size, db->size);
        EXPECT_EQ(da->fill, db->fill);
        std::string ia = bytes(repoAssets() + "/sprites/menu/" + da->name + ".png"),
                    ib = bytes(repoAssets() + "/sprites/menu/" + db->name + ".png");
        EXPECT_FALSE(ia.empty());
        EXPECT_EQ(ia, ib) << "the same picture";
        EXPECT_EQ(oa->transform().lossyScale(), ob->transform().lossyScale());
        EXPECT_EQ(oa->getComponent<BoxCollider>()->size, ob->getComponent<BoxCollider>()->size);
    }
}

}  // namespace
}  // namespace hh::test
