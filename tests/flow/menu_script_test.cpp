// The menu through the scripted headless runner (tests/e2e/scene1.txt).
#include <gtest/gtest.h>

#include <string>

#include "support/scene_probe.h"

namespace hh {
namespace {

TEST(MenuScript, PlaysFromTheNoticeToTheMinigameTheSameWayEveryTime) {
    std::string trace, failure;
    ASSERT_EQ(test::runE2eScript("scene1.txt", "Scene1", trace, failure), 0) << failure;
    for (const char* e : {"ads mediation-consent 0", "ads initialized", "ads banner create ca-app-pub-3940256099942544/6300978111 smart top",
                          "url https://play.google.com/store/apps/details?id=com.example.hammerhouse",
                          "obj PrivacyPanel missing", "obj MainMenu active=1 pos=0,0,0 ", "scene Minigame 15"})
        EXPECT_NE(trace.find(e), std::string::npos) << e << "\n" << trace;
    // A child's "Yes" is no consent to personalised ads: every request asks for none.
    EXPECT_NE(trace.find("extras=npa:1"), std::string::npos);
    EXPECT_EQ(trace.find("extras=\n"), std::string::npos);

    // The ad network answers on its own thread, yet the run is the same run.
    std::string again;
    ASSERT_EQ(test::runE2eScript("scene1.txt", "Scene1", again, failure), 0) << failure;
    EXPECT_EQ(again, trace);
}

}  // namespace
}  // namespace hh
