// The menu through the scripted headless runner (tests/e2e/scene1.txt).
#include <gtest/gtest.h>

#include <string>

#include "support/scene_probe.h"

namespace hh {
namespace {

TEST(MenuScript, PlaysFromTheNoticeToTheMinigameTheSameWayEveryTime) {
    std::string trace, failure;
    ASSERT_EQ(test::runE2eScript("scene1.txt", "Scene1", trace, failure), 0) << failure;
    for (const char* e : {"ads mediation-consent 1", "ads initialized", "ads banner create ca-app-pub-3940256099942544/6300978111 smart top",
                          "url https://play.google.com/store/apps/details?id=com.example.hammerhouse",
                          "obj PrivacyPanel missing", "obj MainMenu active=1 pos=0,0,0 ", "scene Minigame 15"})
        EXPECT_NE(trace.find(e), std::string::npos) << e << "\n" << trace;
    EXPECT_EQ(trace.find("npa"), std::string::npos) << "consent given: no request asks for non-personalised ads";

    // The ad network answers on its own thread, yet the run is the same run.
    std::string again;
    ASSERT_EQ(test::runE2eScript("scene1.txt", "Scene1", again, failure), 0) << failure;
    EXPECT_EQ(again, trace);
}

}  // namespace
}  // namespace hh
