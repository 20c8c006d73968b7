// The program as a user starts it: ended by a signal, given a picture folder
// it cannot use, given text with control bytes. Each run is bounded.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/services/log.h"
#include "platform/services/kv_store.h"
#include "support/headless_game.h"
#include "support/process.h"
#include "support/script_run.h"

namespace hh {
namespace {

namespace fs = std::filesystem;

// A change made just before the signal comes is on disk once the program has
// ended, and the program ends by that signal, promptly.
TEST(Program, AStopSignalWritesThePendingChangeAndEndsByThatSignal) {
    struct Case {
        int sig;
        bool script;  // the scripted runner, else the free-running autoplay loop
    };
    const Case cases[] = {{SIGTERM, true}, {SIGINT, true}, {SIGHUP, true}, {SIGTERM, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(strsignal(c.sig)) + (c.script ? " (script)" : " (autoplay)"));
        const std::string dir = test::makeTempDir("hh-signal");
        std::vector<std::string> argv = {HH_HAMMERHOUSE_EXE, "--headless", "--data-dir", dir + "/data"};
        if (c.script) {
            test::writeFile(dir, "s.txt", "set-int Pending 7\ndump \"Main Camera\"\nwait 86400\n");
            argv.insert(argv.end(), {"--script", dir + "/s.txt"});
        } else {
            argv.insert(argv.end(), {"--autoplay", "--loop", "0"});
        }
        // The test holds the data folder's lock, so the change waits for the
        // writer when the signal comes; the lock is let go only after it.
        fs::create_directories(dir + "/data");
        int held = ::open((dir + "/data").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        test::ChildProcess p(argv);
        // Under way: the change is made (the trace has passed it) or autoplay plays.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        const char* mark = c.script ? "obj Main Camera" : "autoplay: Scene1";
        while (p.outSoFar().find(mark) == std::string::npos && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ASSERT_NE(p.outSoFar().find(mark), std::string::npos);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        p.signal(c.sig);
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::close(held);
        test::ProcessResult r = p.wait(30);
        EXPECT_FALSE(r.timedOut) << r.how();
        EXPECT_EQ(r.signal, c.sig) << r.how() << "\n" << r.err;
        if (c.script) {
            KeyValueStore s(dir + "/data/settings.json", nullptr);
            EXPECT_EQ(s.getInt("Pending", -1), 7);
        }
        fs::remove_all(dir);
    }
}

// A stuck copy holds the data folder's lock longer than the game waits for
// it: the change's write fails, and the last try as the program ends saves
// it once the lock is let go. The program ends cleanly, or by the signal.
TEST(Program, AChangeWhoseWriteFailedIsSavedAtTheEndAndTheProgramEndsCleanly) {
    for (int sig : {0, SIGTERM}) {
        SCOPED_TRACE(sig ? strsignal(sig) : "script ends");
        const std::string dir = test::makeTempDir("hh-stuck");
        test::writeFile(dir, "s.txt", std::string("set-int Pending 7\ndump \"Main Camera\"\n") + (sig ? "wait 86400\n" : ""));
        fs::create_directories(dir + "/data");
        int held = ::open((dir + "/data").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_EQ(::flock(held, LOCK_EX), 0);
        test::ChildProcess p({HH_HAMMERHOUSE_EXE, "--headless", "--verbose", "--data-dir", dir + "/data", "--script",
                              dir + "/s.txt"});
        const auto start = std::chrono::steady_clock::now();
        while (p.outSoFar().find("obj Main Camera") == std::string::npos &&
               std::chrono::steady_clock::now() < start + std::chrono::seconds(60))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (sig) p.signal(sig);
        // Past the game's patience (3 s) with the lock: the first write fails.
        std::this_thread::sleep_until(start + std::chrono::milliseconds(4500));
        ::close(held);
        test::ProcessResult r = p.wait(60);
        EXPECT_FALSE(r.timedOut) << r.how();
        if (sig) {
            EXPECT_EQ(r.signal, sig) << r.how() << "\n" << r.err;
        } else {
            EXPECT_EQ(r.code, 0) << r.how() << "\n" << r.err;
        }
        EXPECT_NE(r.err.find("another copy of the game keeps the folder locked"), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("is saved again"), std::string::npos) << r.err;
        EXPECT_EQ(KeyValueStore(dir + "/data/settings.json", nullptr).getInt("Pending", -1), 7);
        fs::remove_all(dir);
    }
}

// A picture folder that cannot be used fails the run at once, naming the
// reason the system gave; only the last folder of the path is ever made.
TEST(Program, APictureFolderThatCannotBeUsedFailsTheRunWithItsReason) {
    const std::string dir = test::makeTempDir("hh-shots");
    test::writeFile(dir, "s.txt", "frames 1\nscreenshot first\n");
    test::writeFile(dir, "a-file", "x");
    struct Case {
        std::string folder;
        int code;
        std::string reason;  // "" = the run passes
    };
    const Case cases[] = {
        {dir + "/new", 0, ""},
        {dir + "/missing/new", 2, "cannot make the screenshot folder " + dir + "/missing/new: No such file or directory"},
        {dir + "/a-file/new", 2, "Not a directory"},
        {dir + "/a-file", 2, "is not a folder"},
        // Not even root may make folders or files in /sys.
        {"/sys/hh-shots", 2, "cannot make the screenshot folder /sys/hh-shots: "},
        {"/sys", 1, "cannot write screenshot /sys/first.png: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        auto r = test::runHammerhouse({HH_HAMMERHOUSE_EXE, "--headless", "--script", dir + "/s.txt", "--data-dir",
                                       dir + "/data", "--screenshot-dir", c.folder});
        EXPECT_EQ(r.code, c.code) << r.err;
        EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        if (c.code == 0) {
            EXPECT_TRUE(fs::exists(c.folder + "/first.png"));
        }
    }
    EXPECT_FALSE(fs::exists(dir + "/missing"));  // the missing parent was not made
    // The free-running loop fails the same way, before it plays.
    auto loop = test::runHammerhouse({HH_HAMMERHOUSE_EXE, "--headless", "--autoplay", "--data-dir", dir + "/data",
                                      "--screenshot-dir", "/sys"});
    EXPECT_NE(loop.code, 0) << loop.err;
    EXPECT_NE(loop.err.find("cannot write screenshot /sys/Scene1.png: "), std::string::npos) << loop.err;
    fs::remove_all(dir);
}

// Text from outside echoed in an error shows its control bytes as escapes and
// the message stays on one line.
TEST(Program, EchoedTextShowsControlBytesAsEscapesOnOneLine) {
    const std::string dir = test::makeTempDir("hh-echo");
    const std::string red = "\x1b[31mred\nline\x07";
    test::writeFile(dir, "s.txt", "wait 0.1\npress " + red + "\n");
    const std::pair<std::vector<std::string>, std::string> runs[] = {
        {{"--" + red}, "\\x1b[31mred\\nline\\x07"},
        {{"--scene", red}, "\\x1b[31mred\\nline\\x07"},
        {{"--seed", red}, "\\x1b[31mred\\nline\\x07"},
        {{"--headless", "--script", dir + "/" + red}, "\\x1b[31mred\\nline\\x07"},
        // A script's lines end at its line breaks.
        {{"--headless", "--script", dir + "/s.txt", "--data-dir", dir + "/data"}, "line 2: control character in the line (\"press \\x1b[31mred\")"},
    };
    for (const auto& [args, shown] : runs) {
        std::vector<std::string> argv = {HH_HAMMERHOUSE_EXE};
        argv.insert(argv.end(), args.begin(), args.end());
        auto r = test::runHammerhouse(argv);
        SCOPED_TRACE(printable(r.err));
        EXPECT_NE(r.code, 0);
        EXPECT_EQ(r.err.find('\x1b'), std::string::npos);
        EXPECT_EQ(r.err.find('\x07'), std::string::npos);
        EXPECT_NE(r.err.find(shown), std::string::npos);
        EXPECT_EQ(r.err.find("line\n"), std::string::npos);  // the message is one line
    }
    fs::remove_all(dir);
}

TEST(Printable, ControlsAndBrokenBytesBecomeEscapes) {
    const std::pair<std::string, std::string> cases[] = {
        {"plain text, ünïcode ✓", "plain text, ünïcode ✓"},
        {"a\nb\tc\rd", "a\\nb\\tc\\rd"},
        {std::string("nul\0end", 7), "nul\\x00end"},
        {"\x1b[2J\x7f", "\\x1b[2J\\x7f"},
        {"\xc2\x9b" "31m", "\\u009b31m"},      // the one-character escape introducer, as UTF-8
        {"\x9b\xff\xc3", "\\x9b\\xff\\xc3"},   // bytes that are not UTF-8
        {"\xe2\x80\xae" "txt", "\\u202etxt"},  // a mark that turns text around
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(printable(in), out);
}

}  // namespace
}  // namespace hh
