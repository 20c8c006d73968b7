#include "platform/services/app_services.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <atomic>
#include <chrono>
#include <thread>

#include "support/headless_game.h"
#include "support/script_run.h"

namespace hh {
namespace {

namespace fs = std::filesystem;

TEST(AppServices, DefaultRouteMustLeaveThroughARealInterface) {
    const std::string header =
        "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";
    struct Case {
        const char* what;
        std::string table;
        bool reachable;
    };
    // Destination 00000000 marks a default route. The first and fourth rows differ only in their
    // flags: 0003 has the lowest bit (route up) set, 0002 has it clear, so only the first counts.
    const Case cases[] = {
        {"default via eth0", header + "eth0\t00000000\t0102A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n", true},
        {"only a local network", header + "eth0\t0002A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n",
         false},
        {"default via loopback", header + "lo\t00000000\t00000000\t0001\t0\t0\t0\t00000000\t0\t0\t0\n",
         false},
        {"default route down", header + "eth0\t00000000\t0102A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n",
         false},
        {"empty table", header, false},
    };
    std::string dir = test::makeTempDir("hh-route");
    for (const auto& c : cases) {
        // The temporary stream closes at the end of this statement, so the whole table is on disk
        // before it is read.
        std::ofstream(dir + "/route", std::ios::trunc) << c.table;
        EXPECT_EQ(defaultRouteExists(dir + "/route"), c.reachable) << c.what;
    }
    EXPECT_FALSE(defaultRouteExists(dir + "/missing"));
    fs::remove_all(dir);
}

TEST(AppServices, ReachabilitySettingOverridesTheProbe) {
    AppServices app;
    // The probe keeps saying no, so the later true can only come from the setting.
    app.reachabilityProbe = [] { return false; };
    EXPECT_FALSE(app.internetReachable());
    app.setInternetReachable(true);
    EXPECT_TRUE(app.internetReachable());
}

// The probe reads a file: it is asked ahead of each scene load, on a thread
// of its own, and the scene's ad break gets that answer as it wakes.
TEST(AppServices, TheInternetCheckIsAskedAheadOffTheFrameThread) {
    test::HeadlessGame g;
    ASSERT_TRUE(g.load("Scene3"));
    // Atomic because the probe runs on another thread while this one reads and sets them.
    std::atomic<int> asked{0}, onFrameThread{0};
    std::atomic<bool> online{false};
    const auto frameThread = std::this_thread::get_id();
    g->app().reachabilityProbe = [&] {
        ++asked;
        if (std::this_thread::get_id() == frameThread) ++onFrameThread;
        return online.load();
    };
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        // Set before the load starts, since the probe may run as soon as the load asks.
        online = on;
        g.log().clear();
        const unsigned long loads = g->sceneLoads();
        g->loadScene("Scene4");  // opens with the ad break
        // The load waits for the answer, which comes in real time.
        for (int i = 0; i < 10000 && g->sceneLoads() == loads; ++i) {
            g.frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(g.scene(), "Scene4");
        g.frames(2);
        EXPECT_TRUE(g.log().contains(on ? "internet available!" : "Error. Check internet connection!"));
        EXPECT_EQ(g->app().internetReachable(), on);
    }
    // One probe for each of the two loads: the internetReachable() calls above added none.
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(onFrameThread, 0);
}

// The opener gets the address as its one argument; nothing in it reaches a shell.
TEST(AppServices, DesktopOpenerGetsTheAddressAsOneArgument) {
    std::string dir = test::makeTempDir("hh-open");
    std::string fake = dir + "/xdg-open";
    // The script writes the argument count and first argument to a temporary name, then renames
    // it, so the wait below never finds a half-written file.
    std::ofstream(fake) << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"" << dir << "/args.tmp\"\nmv \""
                        << dir << "/args.tmp\" \"" << dir << "/args\"\n";
    ::chmod(fake.c_str(), 0755);
    // Copied into a string because setenv may invalidate the pointer getenv returned.
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (dir + ":" + oldPath).c_str(), 1);

    const std::string address = "https://example.com/a b?id=1;touch " + dir + "/pwned&x=$(id)";
    bool started = desktopOpen(address);
    ::setenv("PATH", oldPath.c_str(), 1);
    ASSERT_TRUE(started);
    // The opener runs on its own time; this waits up to about 5 s, 500 rounds of 10 ms.
    for (int i = 0; i < 500 && !fs::exists(dir + "/args"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(test::readFile(dir + "/args"), "1\n" + address + "\n");
    EXPECT_FALSE(fs::exists(dir + "/pwned"));
    EXPECT_FALSE(desktopOpen("--help"));  // would be read as an option
    fs::remove_all(dir);
}

TEST(AppServices, TestGamesRecordAddressesInsteadOfOpeningThem) {
    test::HeadlessGame g;
    g->app().openURL("https://example.com/x");
    EXPECT_EQ(g.urls(), std::vector<std::string>{"https://example.com/x"});
    EXPECT_EQ(g.trace().back(), "url https://example.com/x");
}

}  // namespace
}  // namespace hh
