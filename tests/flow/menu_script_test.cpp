// The menu through the scripted headless runner (tests/e2e/scene1.txt).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/runner.h"
#include "support/headless_game.h"

namespace hh {
namespace {

int runMenuScript(std::string& trace, std::string& failure) {
    std::ifstream in(std::string(HH_SOURCE_DIR) + "/tests/e2e/scene1.txt");
    std::stringstream text;
    text << in.rdbuf();
    std::vector<ScriptCommand> commands;
    if (!parseScript(text.str(), *test::HeadlessGame::repoContent(), commands, failure)) return 2;
    std::string dir = test::makeTempDir("hh-e2e");
    Options o;
    o.dataDir = dir;
    Game::Hooks hooks;
    hooks.trace = [&trace](std::string_view e) { trace += std::string(e) + "\n"; };
    int code = 2;
    {
        Game game(test::HeadlessGame::repoContent(), o, std::move(hooks));
        if (game.start("Scene1", failure)) code = runScript(game, commands, failure);
    }
    std::filesystem::remove_all(dir);
    return code;
}

TEST(MenuScript, PlaysFromTheNoticeToTheMinigameTheSameWayEveryTime) {
    std::string trace, failure;
    ASSERT_EQ(runMenuScript(trace, failure), 0) << failure;
    for (const char* e : {"ads mediation-consent 1", "ads initialized", "ads banner create ca-app-pub-3940256099942544/6300978111 smart top",
                          "url https://play.google.com/store/apps/details?id=com.example.hammerhouse",
                          "obj PrivacyPanel missing", "obj MainMenu active=1 pos=0,0,0 ", "scene Minigame 15"})
        EXPECT_NE(trace.find(e), std::string::npos) << e << "\n" << trace;
    EXPECT_EQ(trace.find("npa"), std::string::npos) << "consent given: no request asks for non-personalised ads";

    // The ad network answers on its own thread, yet the run is the same run.
    std::string again;
    ASSERT_EQ(runMenuScript(again, failure), 0) << failure;
    EXPECT_EQ(again, trace);
}

}  // namespace
}  // namespace hh
