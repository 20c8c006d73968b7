/*
 * Checks how a command line becomes an Options value: parseOptions either fills the struct or
 * returns false with an error text. The limits of the numeric flags are read from the
 * numericFlags() table, so those tests follow the program's own bounds. The last two tests go past
 * parsing. One drives resolveDataDir through environment variables, the other builds a Game and
 * looks for the ads setting in its network.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "app/game.h"
#include "platform/services/log.h"
#include "platform/ads/simulated_ad_network.h"
#include "support/headless_game.h"

namespace hh {
namespace {

// The flags in this one command line depend on each other: --script needs --headless, --trace
// needs --script and --tap-only needs --autoplay. Taking one of those out makes the whole parse
// fail.
TEST(Options, FlagsAndValues) {
    Options o;
    std::string error;
    // Here --dt=0.02 covers the joined form of a value; the other values follow their flag as a
    // separate argument.
    ASSERT_TRUE(parseOptions(
        {"--scene",   "Scene3",     "--data-dir", "/d",    "--seed",           "42",    "--dt=0.02",
         "--verbose", "--headless", "--script",   "s.txt", "--trace",          "t.txt", "--ads",
         "nofill",    "--autoplay", "--loop",     "3",     "--screenshot-dir", "shots", "--fullscreen",
         "--assets",  "/a",         "--screen",   "1024x768", "--tap-only"},
        o, error))
        << error;
    EXPECT_EQ(o.scene, "Scene3");
    EXPECT_EQ(o.dataDir, "/d");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_FLOAT_EQ(o.dt, 0.02f);
    EXPECT_TRUE(o.verbose && o.headless && o.autoplay && o.fullscreen && o.tapOnly);
    EXPECT_EQ(o.script, "s.txt");
    EXPECT_EQ(o.trace, "t.txt");
    EXPECT_EQ(o.ads, "nofill");
    EXPECT_EQ(o.loop, 3);
    EXPECT_EQ(o.screenshotDir, "shots");
    EXPECT_EQ(o.assetsDir, "/a");
    EXPECT_EQ(o.screenWidth, 1024);
    EXPECT_EQ(o.screenHeight, 768);

    // An empty command line is valid and leaves the defaults, so a changed default has to be
    // changed here too.
    Options d;
    ASSERT_TRUE(parseOptions(std::vector<std::string>{}, d, error));
    EXPECT_EQ(d.scene, "Scene1");
    EXPECT_FLOAT_EQ(d.dt, 1.f / 60.f);
    EXPECT_EQ(d.ads, "fill");
    EXPECT_EQ(d.screenWidth, 1280);
    EXPECT_EQ(d.screenHeight, 720);
}

TEST(Options, BadArgumentsAreRejectedWithAReason) {
    // Each row breaks a rule: a missing value, one out of range, trailing characters, a malformed
    // size, a value given to a plain switch, a bare word, or a flag without the one it depends on.
    const std::vector<std::vector<std::string>> bad = {
        {"--nope"},
        {"--seed"},
        {"--seed", "-1"},
        {"--seed", "12x"},
        {"--dt", "0"},
        {"--dt", "nan"},
        {"--dt", "0.5"},
        {"--loop", "-2"},
        {"--ads", "maybe"},
        {"--screen", "1024"},
        {"--screen", "1024x"},
        {"--screen", "0x768"},
        {"--screen", "+1024x768"},
        {"--screen", "1024x768x2"},
        {"--screen", "100000x768"},
        {"--verbose=1"},
        {"scene3"},
        {"--script", "s"} /* needs --headless */,
        {"--headless", "--trace", "t"} /* needs --script */,
        {"--tap-only"} /* needs --autoplay */,
    };
    for (const auto& args : bad) {
        Options o;
        // Declared inside the loop, so a reason left from the row before cannot satisfy the check
        // below.
        std::string error;
        EXPECT_FALSE(parseOptions(args, o, error)) << args[0];
        EXPECT_FALSE(error.empty());
    }
}

// Every numeric flag takes its exact bounds and refuses the value just past
// each, naming the bounds; a new flag made with the table is held here too.
TEST(Options, EveryNumericFlagTakesItsBoundsAndRefusesOnePast) {
    // Seventeen significant digits let a double survive the trip through text, so the parser sees
    // the exact bound and not a neighbour of it.
    auto text = [](double v) {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.17g", v);
        return std::string(buf);
    };
    // With an empty table the loops below would pass without checking anything.
    ASSERT_FALSE(numericFlags().empty());
    for (const NumericFlag& f : numericFlags()) {
        SCOPED_TRACE(f.name);
        // Whole numbers step by 1, others by a millionth of the lower bound, or of the upper one
        // when the lower is not positive. Bounds of 0.001 and 0.1 give a step of 1e-9, so
        // 0.000999999 and 0.100000001 are tried.
        const double step = f.whole ? 1 : (f.lo > 0 ? f.lo : f.hi) * 1e-6;
        // --monkey needs --headless to parse at all, --mistakes --autoplay.
        std::vector<std::string> base = {"--headless"};
        if (std::string(f.name) == "--mistakes") base.push_back("--autoplay");
        auto parse = [&](const std::string& v, std::string& error) {
            Options o;
            std::vector<std::string> args = base;
            args.insert(args.end(), {f.name, v});
            return parseOptions(args, o, error);
        };
        std::string error;
        EXPECT_TRUE(parse(text(f.lo), error)) << error;
        EXPECT_TRUE(parse(text(f.hi), error)) << error;
        for (double past : {f.lo - step, f.hi + step}) {
            EXPECT_FALSE(parse(text(past), error)) << text(past);
            // Only five characters of the bound are compared, because seventeen digits can add a
            // tail: 0.1 prints as 0.10000000000000001.
            EXPECT_NE(error.find("from " + text(f.lo).substr(0, 5)), std::string::npos) << error;
        }
    }
    // Only the plain form of a good value: strtod and strtoll would take every
    // leading blank, a "+" and hex, and "-0" would make --loop play for ever.
    for (const NumericFlag& f : numericFlags()) {
        SCOPED_TRACE(f.name);
        std::vector<std::string> base = {"--headless"};
        if (std::string(f.name) == "--mistakes") base.push_back("--autoplay");
        // The hex form 0x1p-5 is 0.03125, inside the range of --dt, so there it has to be refused
        // for its form and not its size.
        const std::string good = f.whole ? "1" : text(f.hi / 2), hex = f.whole ? "0x1" : "0x1p-5";
        auto parses = [&](const std::string& v) {
            Options o;
            std::string error;
            std::vector<std::string> args = base;
            args.insert(args.end(), {f.name, v});
            return parseOptions(args, o, error);
        };
        EXPECT_TRUE(parses(good)) << good;
        for (const char* blank : {" ", "\t", "\n", "\r", "\v", "\f"}) {
            EXPECT_FALSE(parses(blank + good)) << printable(blank) << good;
            EXPECT_FALSE(parses(good + blank)) << good << printable(blank);
        }
        // In "1e" the exponent is unfinished: strtod would read the 1 and stop, so the parser must
        // also insist that the whole text was used.
        for (const std::string& bad : {"+" + good, hex, std::string("0X1"), std::string("-0"), std::string("-0.0"),
                                       std::string("1e"), std::string("."), std::string("")})
            EXPECT_FALSE(parses(bad)) << bad;
    }
    // --dt in particular: 1/1000 to 1/10 s, nothing that would never end or jump.
    for (const char* bad : {"1e-30", "0.000999", "0.1000001", "0", "-0.01", "inf", "nan", "1/60", " 0.01"}) {
        // strtod accepts the words inf and nan, and nan compares false with both bounds, so a
        // plain below-or-above check would let it through. From 1/60 it would read just the 1.
        Options o;
        std::string error;
        EXPECT_FALSE(parseOptions({"--dt", bad}, o, error)) << bad;
    }
    Options o;
    std::string error;
    ASSERT_TRUE(parseOptions({"--dt", "0.001"}, o, error)) << error;
    EXPECT_FLOAT_EQ(o.dt, 0.001f);
    // --screen: 16 to 8192 each way.
    for (const char* good : {"16x16", "8192x8192"}) EXPECT_TRUE(parseOptions({"--screen", good}, o, error)) << good;
    // Each size has one side out of range and the other within it, so width and height are both
    // tried at both ends.
    for (const char* bad : {"15x16", "16x15", "8193x100", "100x8193"})
        EXPECT_FALSE(parseOptions({"--screen", bad}, o, error)) << bad;
}

TEST(Options, DataFolderFollowsXdgThenHome) {
    // getenv returns null for an unset variable, which a std::string must not be built from. The
    // text is copied because setenv may invalidate the pointer.
    std::string oldXdg = std::getenv("XDG_DATA_HOME") ? std::getenv("XDG_DATA_HOME") : "";
    std::string oldHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    ::setenv("XDG_DATA_HOME", "/x/data", 1);
    ::setenv("HOME", "/home/kid", 1);
    // EXPECT and not ASSERT in this test: an early return would skip the lines that restore the
    // environment for later tests.
    EXPECT_EQ(resolveDataDir(""), "/x/data/hammerhouse");
    // A folder given by the user wins over the environment and is used as it stands, with no
    // hammerhouse folder added.
    EXPECT_EQ(resolveDataDir("/given"), "/given");
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    // A relative XDG_DATA_HOME is ignored, and the answer is the same as with the variable unset.
    EXPECT_EQ(resolveDataDir(""), "/home/kid/.local/share/hammerhouse");
    ::unsetenv("XDG_DATA_HOME");
    EXPECT_EQ(resolveDataDir(""), "/home/kid/.local/share/hammerhouse");
    if (!oldXdg.empty()) ::setenv("XDG_DATA_HOME", oldXdg.c_str(), 1);
    ::setenv("HOME", oldHome.c_str(), 1);
}

TEST(Options, AdsSettingReachesTheSimulatedNetwork) {
    for (const char* fill : {"fill", "nofill", "offline"}) {
        Options o;
        o.ads = fill;
        o.dataDir = test::makeTempDir("hh-ads");
        {
            // The game is destroyed at the end of this block, before its data folder is removed.
            Game g(test::HeadlessGame::repoContent(), o);
            auto* net = SimulatedAdNetwork::of(g.engine());
            ASSERT_NE(net, nullptr);
            // The setting is text in Options but a parsed value in the network, so the same word
            // goes through adFillFromName before the two are compared.
            EXPECT_EQ(net->options().fill, *adFillFromName(fill)) << fill;
        }
        std::filesystem::remove_all(o.dataDir);
    }
}

}  // namespace
}  // namespace hh
