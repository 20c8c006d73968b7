// Which language the game picks, and what a missing text falls back to.
#include "platform/services/strings.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/services/log.h"
#include "support/headless_game.h"

namespace hh {
namespace {

// Checks how a language is chosen and what follows from it, first on the plain functions and then
// in a headless game. chooseLanguage takes a requested code and an ordered list of system
// languages, and desktopLanguages builds such a list from environment variables. The last two
// tests hand a language to the game through Setup, before the game is constructed, then load a
// scene and look at what it shows or plays. Each case there builds its own game, so no language
// carries over to the next.
TEST(Language, ChosenFromCommandLineThenSystemThenEnglish) {
    struct Case {
        std::string requested;
        std::vector<std::string> system;
        std::string want;
    } cases[] = {
        {"", {}, "en"},
        {"", {"de_DE.UTF-8"}, "de"},
        {"", {"de_AT.UTF-8@euro"}, "de"},
        {"", {"pt-BR"}, "pt-BR"},
        {"", {"pt_PT.UTF-8"}, "pt-BR"},  // nearer than English
        {"", {"es-MX"}, "es"},
        {"", {"TR"}, "tr"},
        {"", {"ja-JP", "nl-BE", "fr"}, "nl"},  // browser list: first we ship wins
        {"", {"ja-JP", "ko"}, "en"},
        {"fr", {"de_DE.UTF-8"}, "fr"},  // the flag beats the system
        {"pt-br", {}, "pt-BR"},
        {"xx", {"de_DE.UTF-8"}, "en"},  // an unknown request falls back to English, not the system
        {"", {""}, "en"},
    };
    for (const Case& c : cases) {
        std::string note;
        EXPECT_EQ(chooseLanguage(c.requested, c.system, &note), c.want) << c.requested << " / "
                                                                        << (c.system.empty() ? "" : c.system[0]);
        // A note is expected just when the player asked for something that could not be met.
        // Running out of system languages, as with ja-JP and ko, ends in English without one.
        EXPECT_EQ(note.empty(), c.requested != "xx");
    }
}

TEST(Language, DesktopReadsLocaleVariablesInTheLibrarysOrder) {
    using Env = std::map<std::string, std::string>;
    struct Case {
        Env env;
        std::vector<std::string> want;
    } cases[] = {
        {{}, {}},
        {{{"LANG", "pl_PL.UTF-8"}}, {"pl_PL.UTF-8"}},
        {{{"LANG", "pl_PL.UTF-8"}, {"LC_MESSAGES", "it_IT.UTF-8"}}, {"it_IT.UTF-8"}},
        {{{"LANG", "pl_PL.UTF-8"}, {"LC_MESSAGES", "it_IT"}, {"LC_ALL", "tr_TR.UTF-8"}}, {"tr_TR.UTF-8"}},
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", ""}}, {"de_DE.UTF-8"}},  // empty counts as unset
        {{{"LANG", "de_DE.UTF-8"}, {"LC_ALL", "C"}}, {}},              // C means no language
        {{{"LANG", "C.UTF-8"}}, {}},
        {{{"LANG", "POSIX"}}, {}},
    };
    for (const Case& c : cases) {
        // The variables come from the case's map instead of the process environment, so the
        // machine's own locale cannot change the result. An unset variable gives nullptr and one
        // set to nothing gives "", so both forms reach the function.
        auto got = desktopLanguages([&](const char* v) -> const char* {
            auto it = c.env.find(v);
            return it == c.env.end() ? nullptr : it->second.c_str();
        });
        EXPECT_EQ(got, c.want);
    }
}

TEST(Strings, MissingTextFallsBackToEnglishThenNothingWithAnError) {
    Strings s;
    // The first map holds the chosen language, the second English. button.no is in the second
    // alone, so it must come back as "No" without a log line.
    s.set("de", {{"button.yes", "Ja"}}, {{"button.yes", "Yes"}, {"button.no", "No"}});
    Log log;
    EXPECT_EQ(s.text("button.yes", &log), "Ja");
    EXPECT_EQ(s.text("button.no", &log), "No");
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(s.text("nothing.here", &log), "");
    EXPECT_TRUE(log.contains("no text for \"nothing.here\" in strings/en.json"));
}

TEST(Strings, BrokenFileIsRefusedWithTheReason) {
    std::map<std::string, std::string, std::less<>> out;
    std::string error;
    // A value that is not a string refuses the whole file, and the error has to name the key so
    // that the entry can be found.
    EXPECT_FALSE(Strings::parse("{\"a\": 1}", out, error));
    EXPECT_NE(error.find("\"a\""), std::string::npos);
    EXPECT_FALSE(Strings::parse("[\"a\"]", out, error));
    EXPECT_FALSE(Strings::parse("{\"a\": ", out, error));
    EXPECT_TRUE(Strings::parse("{\"a\": \"b\"}", out, error));
}

// What a player sees: the exit dialog's question in the chosen language.
TEST(Strings, GameShowsItsTextsInTheChosenLanguage) {
    struct Case {
        std::string lang;
        std::vector<std::string> system;
        std::string want;
    } cases[] = {
        {"", {}, "Leave\nthe game?"},
        {"", {"de_CH.UTF-8"}, "Spiel\nverlassen?"},
        {"tr", {"de_CH.UTF-8"}, "Oyundan\nçıkılsın mı?"},
        {"klingon", {}, "Leave\nthe game?"},
    };
    for (const Case& c : cases) {
        test::HeadlessGame::Setup setup;
        setup.lang = c.lang;
        setup.systemLanguages = c.system;
        test::HeadlessGame g(setup);
        g.load("Scene1");
        g.frames(1);
        GameObject* text = g.find("exittext");
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(text->getComponent<TextMesh>()->text, c.want) << c.lang;
        // Compares two bools, so the message must appear for klingon and must be absent in the
        // other cases.
        EXPECT_EQ(g.log().contains("no texts in language \"klingon\"; using English"), c.lang == "klingon");
    }
}

// What a player hears: the voices of the chosen language, the base clip
// where a language has none of its own.
TEST(Strings, GameSpeaksInTheChosenLanguage) {
    // Writes file names into a vector owned by the test, because the device itself is moved into
    // the game and the test keeps no pointer to it.
    struct Heard : AudioDevice {
        std::vector<std::string>* files;
        explicit Heard(std::vector<std::string>* f) : files(f) {}
        void play(uint64_t, const AudioClip& clip, bool, float) override { files->push_back(clip.file); }
        void stop(uint64_t) override {}
    };
    struct Case {
        std::string lang, cue, click;
    } cases[] = {
        {"en", "audio/draghere.ogg", "audio/btndownsound.ogg"},
        {"pl", "audio/pl/draghere.ogg", "audio/btndownsound.ogg"},
        {"pt-BR", "audio/pt-BR/draghere.ogg", "audio/btndownsound.ogg"},
    };
    for (const Case& c : cases) {
        test::HeadlessGame::Setup setup;
        setup.lang = c.lang;
        test::HeadlessGame g(setup);
        std::vector<std::string> files;
        g->setAudioDevice(std::make_unique<Heard>(&files));
        g.load("Scene3");
        for (const char* source : {"draghere", "btndownsound"}) {
            GameObject* o = g.find(source);
            ASSERT_NE(o, nullptr) << source;
            o->getComponent<AudioSource>()->play();
        }
        // Loading the scene may already have played something, so only the last two entries count:
        // the cue was played first and stands at size() - 2, the click is at the back.
        ASSERT_GE(files.size(), 2u);
        EXPECT_EQ(files[files.size() - 2], c.cue) << c.lang;
        EXPECT_EQ(files.back(), c.click) << c.lang;
    }
}

}  // namespace
}  // namespace hh
