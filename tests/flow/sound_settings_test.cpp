// The menu's sound settings: behind the gate, two picture toggles that apply
// at once, are kept across a restart and silence what they say.
#include <gtest/gtest.h>

#include "platform/audio/audio.h"
#include "platform/render/sprites.h"
#include "support/headless_game.h"

namespace hh::test {
namespace {

bool musicPlays(HeadlessGame& g) {
    GameObject* m = g.find("bgsound");
    return m && m->getComponent<AudioSource>()->isPlaying();
}

std::string picture(HeadlessGame& g, const char* toggle) {
    GameObject* o = g.find(toggle);
    auto* s = o ? o->getComponent<ToolkitSprite>() : nullptr;
    return s && s->def() ? s->def()->name : "<none>";
}

// The assertions here leave only this helper, not the test that called it, which goes on after a
// failure.
void openSettings(HeadlessGame& g) {
    g.press("settingsbtn");
    g.run(0.2f);
    ASSERT_EQ(g.find("SoundPanel"), nullptr) << "the panel waits for a grown-up";
    g.answerGate();
    g.run(0.2f);
    ASSERT_NE(g.find("SoundPanel"), nullptr);
}

TEST(SoundSettings, TogglesApplyAtOnceSurviveARestartAndSilenceWhatTheySay) {
    std::string dir = makeTempDir("hh-sound");
    {
        HeadlessGame g(HeadlessGame::Setup{.dataDir = dir});
        g.load("Scene1");
        g.press("acceptbtn");
        g.run(0.2f);
        g.press("okbtn");
        g.run(4.5f);
        EXPECT_TRUE(musicPlays(g));
        openSettings(g);
        EXPECT_EQ(picture(g, "musictoggle"), "music_on");
        EXPECT_EQ(picture(g, "soundstoggle"), "sounds_on");
        g.press("musictoggle");
        g.run(0.2f);
        EXPECT_FALSE(musicPlays(g));
        EXPECT_NE(g.find("bgsound"), nullptr) << "stopped, not removed";
        EXPECT_EQ(picture(g, "musictoggle"), "music_off");
        g.press("soundstoggle");
        g.run(0.2f);
        EXPECT_EQ(picture(g, "soundstoggle"), "sounds_off");
        // The fallback of -1 sets a switch that was saved as off, 0, apart from one that was never
        // saved.
        EXPECT_EQ(g->store().getInt("Music", -1), 0);
        EXPECT_EQ(g->store().getInt("Sounds", -1), 0);
        g.press("soundclosebtn");
        g.run(0.2f);
        EXPECT_EQ(g.find("SoundPanel"), nullptr);
    }
    {
        HeadlessGame g(HeadlessGame::Setup{.dataDir = dir});
        g.load("Scene1");
        g.run(1);
        EXPECT_FALSE(musicPlays(g)) << "music stays off after a restart";
        // Drops what was recorded in the menu, so that the list checked below holds only what
        // comes after this point.
        g.clearRecords();
        ASSERT_TRUE(g.load("Scene2"));
        g.run(6);  // voice cues and the scene's own sounds
        // front() is reached only when the check fails, and then the list has at least one entry;
        // on an empty list it is never called.
        EXPECT_TRUE(g.sounds().empty()) << "heard: " << g.sounds().front();

        // Music back on plays at once; the sounds stay off.
        g.load("Scene1");
        g.run(0.2f);  // consent was given before: only the notice
        g.press("okbtn");
        g.run(4.5f);
        openSettings(g);
        g.press("musictoggle");
        g.run(0.2f);
        EXPECT_TRUE(musicPlays(g));
        // The record still runs from the clearing before Scene2, so one single entry also proves
        // that the menu, the gate and the panel made no sound.
        EXPECT_EQ(g.sounds(), std::vector<std::string>{"bgsound"});
    }
}

TEST(SoundSettings, FreshSettingsAreOnAndSoundsCanBeHeard) {
    HeadlessGame g;
    g.load("Scene2");
    // The same scene and the same 6 seconds as in the muted run above. Sounds heard here show that
    // the silence there came from the setting and not from a scene with nothing to play.
    g.run(6);
    EXPECT_TRUE(g->soundsOn());
    EXPECT_FALSE(g.sounds().empty());
}

}  // namespace
}  // namespace hh::test
