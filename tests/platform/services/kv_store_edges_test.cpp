// The settings store at its edges: a change whose write failed is saved by
// the last try as the game stops, a key written twice is decided by its last
// value, and what a copy killed mid-write left beside the file is swept.
#include <gtest/gtest.h>

#include <sys/file.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <set>

#include "platform/services/kv_store.h"
#include "platform/services/kv_store_file.h"
#include "platform/services/log.h"
#include "support/headless_game.h"
#include "support/script_run.h"

namespace hh {
namespace {

namespace fs = std::filesystem;

std::string errorLines(const Log& log) {
    std::string all;
    for (const auto& [level, text] : log.lines())
        if (level == LogLevel::error) all += text + "\n";
    return all;
}

bool said(const Log& log, std::string_view part) {
    for (const auto& [level, text] : log.lines())
        if (text.find(part) != std::string::npos) return true;
    return false;
}

// A folder lock another copy will not give up, or a full disk; either can
// come back at any moment.
struct PassingFault : FileCalls {
    std::atomic<int> flockErrno{0}, writeErrno{0};
    int flock(int fd, int op) override {
        if (flockErrno && (op & LOCK_EX)) {
            errno = flockErrno;
            return -1;
        }
        return FileCalls::flock(fd, op);
    }
    ssize_t write(int fd, const void* buf, size_t n) override {
        if (writeErrno) {
            errno = writeErrno;
            return -1;
        }
        return FileCalls::write(fd, buf, n);
    }
};

class KeyValueStoreEdges : public ::testing::Test {
protected:
    void SetUp() override { dir = test::makeTempDir("hh-kv-edges"); }
    void TearDown() override { fs::remove_all(dir); }
    std::string path() const { return dir + "/settings.json"; }
    std::string dir;
    Log log;
};

// The change is made while the fault lasts; the fault passes before the game
// stops. Nothing more is changed, so only the last try at stop can save it.
TEST_F(KeyValueStoreEdges, TheLastTryAtStopSavesAChangeOnceTheFaultHasPassed) {
    struct Case {
        const char* name;
        int flockErrno, writeErrno;
        const char* said;
    } cases[] = {
        {"the lock", ENOLCK, 0, "No locks available"},
        {"a full disk", 0, ENOSPC, "No space left on device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(path());
        std::ofstream(path()) << "{\n  \"Music\": 1\n}\n";
        log.clear();
        auto calls = std::make_shared<PassingFault>();
        {
            KeyValueStore s(makeFileMedium(path(), calls), &log);
            calls->flockErrno = c.flockErrno;
            calls->writeErrno = c.writeErrno;
            s.setInt("Music", 0);
            s.setInt("ConsentSet", 1);
            s.flush();
            EXPECT_TRUE(said(log, c.said)) << errorLines(log);
            EXPECT_EQ(test::readFile(path()), "{\n  \"Music\": 1\n}\n") << "the fault holds: nothing written yet";
            calls->flockErrno = 0;
            calls->writeErrno = 0;
        }
        KeyValueStore again(path(), nullptr);
        EXPECT_EQ(again.getInt("Music", -1), 0);
        EXPECT_EQ(again.getInt("ConsentSet", -1), 1);
        EXPECT_TRUE(said(log, "is saved again"));
    }
}

// A fault that lasts past the stop: the game still stops, the change is
// lost once and said once, and what was on disk is whole.
TEST_F(KeyValueStoreEdges, AFaultThatOutlastsTheStopLetsTheGameStopWithTheOldFileWhole) {
    std::ofstream(path()) << "{\n  \"Music\": 1\n}\n";
    auto calls = std::make_shared<PassingFault>();
    calls->writeErrno = ENOSPC;
    {
        KeyValueStore s(makeFileMedium(path(), calls), &log);
        s.setInt("Music", 0);
    }
    size_t errors = 0;
    for (const auto& [level, text] : log.lines()) errors += level == LogLevel::error;
    EXPECT_EQ(errors, 1u) << errorLines(log);
    EXPECT_EQ(test::readFile(path()), "{\n  \"Music\": 1\n}\n");
}

// A key written twice (by hand, or by another program) holds its last value;
// only a bad last value is reported, and a good one before it does not count.
TEST_F(KeyValueStoreEdges, AKeyGivenTwiceIsDecidedByItsLastValue) {
    struct Case {
        const char* text;
        int music;          // -1: absent
        bool reported;      // "Music" named as not a whole number
    } cases[] = {
        {R"({"Music": 1, "Music": "loud"})", -1, true},
        {R"({"Music": "loud", "Music": 1})", 1, false},
        {R"({"Music": 1.5, "Sounds": 1, "Music": 0})", 0, false},
        {R"({"Music": 0, "Sounds": 1, "Music": 2147483648})", -1, true},
        {R"({"Music": 1, "Music": 0})", 0, false},
        {R"({"Music": true, "Music": null})", -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::ofstream(path(), std::ios::trunc) << c.text;
        log.clear();
        KeyValueStore s(path(), &log);
        EXPECT_EQ(s.getInt("Music", -1), c.music);
        EXPECT_EQ(s.hasKey("Music"), c.music >= 0);
        EXPECT_EQ(said(log, "\"Music\" is not a 32-bit whole number"), c.reported) << errorLines(log);
        EXPECT_EQ(errorLines(log).empty(), !c.reported) << errorLines(log);
        // Written back, the key is there once, with the value the store read.
        s.setInt("Other", 1);
        s.flush();
        ParsedStore p = parseStore(test::readFile(path()));
        ASSERT_TRUE(p.ok);
        EXPECT_EQ(p.values.count("Music"), c.music >= 0 ? 1u : 0u);
        if (c.music >= 0) {
            EXPECT_EQ(p.values.at("Music"), c.music);
        }
    }
}

// Temporary files of this store's own shape, left by a copy killed between
// creating and renaming one, go at the first write; nothing else in the
// folder is touched.
TEST_F(KeyValueStoreEdges, TemporaryFilesAKilledCopyLeftAreSwept) {
    const std::set<std::string> stale = {"settings.json.tmp-a1B2c3", "settings.json.tmp-ZZZZZZ",
                                         "settings.json.tmp-000000"};
    const std::set<std::string> others = {"settings.json.corrupt", "other.json.tmp-a1B2c3", "notes.txt",
                                          "settings.jsontmp-a1B2c3"};
    for (const auto& name : stale) std::ofstream(dir + "/" + name) << "{\"Music\": 0";
    for (const auto& name : others) std::ofstream(dir + "/" + name) << "keep";
    std::ofstream(path()) << "{\"Music\": 1}";
    {
        KeyValueStore s(path(), &log);
        EXPECT_EQ(s.getInt("Music"), 1) << "a stale temporary is never read";
        s.setInt("Sounds", 1);
        s.flush();
    }
    std::set<std::string> left;
    for (const auto& e : fs::directory_iterator(dir)) left.insert(e.path().filename().string());
    std::set<std::string> want = others;
    want.insert("settings.json");
    EXPECT_EQ(left, want);
    for (const auto& name : others) EXPECT_EQ(test::readFile(dir + "/" + name), "keep") << name;
    KeyValueStore s(path(), nullptr);
    EXPECT_EQ(s.getInt("Music"), 1);
    EXPECT_EQ(s.getInt("Sounds"), 1);
    EXPECT_TRUE(errorLines(log).empty()) << errorLines(log);
}

}  // namespace
}  // namespace hh
