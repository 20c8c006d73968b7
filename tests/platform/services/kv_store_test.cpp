#include "platform/services/kv_store.h"
#include "platform/services/record_file.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>

#include "platform/core/engine.h"
#include "platform/services/kv_store_file.h"
#include "platform/services/log.h"
#include "support/headless_game.h"
#include "support/script_run.h"

namespace hh {
namespace {

namespace fs = std::filesystem;

size_t errors(const Log& log) {
    size_t n = 0;
    for (const auto& [level, text] : log.lines()) n += level == LogLevel::error;
    return n;
}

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

// Temporary files left in a folder (settings.json.tmp-XXXXXX).
size_t temporaries(const std::string& dir) {
    size_t n = 0;
    for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename().string().rfind("settings.json.tmp", 0) == 0;
    return n;
}

// Storage faults as the system reports them; root ignores permission bits, so
// tests put the errors into the calls instead.
struct FaultyCalls : FileCalls {
    std::atomic<int> openTargetErrno{0}, writeErrno{0};
    std::atomic<int> renames{0};
    std::string target;
    int open(const char* path, int flags, mode_t mode) override {
        if (openTargetErrno && path == target && (flags & O_ACCMODE) == O_RDONLY) {
            errno = openTargetErrno;
            return -1;
        }
        return FileCalls::open(path, flags, mode);
    }
    ssize_t write(int fd, const void* buf, size_t n) override {
        if (writeErrno) {
            errno = writeErrno;
            return -1;
        }
        return FileCalls::write(fd, buf, n);
    }
    int rename(const char* from, const char* to) override {
        ++renames;
        return FileCalls::rename(from, to);
    }
    // Another copy holding the folder's lock (the store waits its patience, then fails).
    std::atomic<bool> lockedElsewhere{false};
    int flock(int fd, int op) override {
        if (lockedElsewhere) {
            errno = EWOULDBLOCK;
            return -1;
        }
        return FileCalls::flock(fd, op);
    }
};

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override { dir = test::makeTempDir("hh-kv"); }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
    Log log;
};

TEST_F(KeyValueStoreTest, ValuesSurviveRestartsAndDeletesToo) {
    // The writer started with the game, or by the first change.
    for (bool early : {false, true}) {
        SCOPED_TRACE(early ? "writer started at start" : "writer started by the first change");
        fs::remove_all(dir + "/nested");
        std::string path = dir + "/nested/folder/settings.json";  // folders are made on first write
        {
            KeyValueStore s(path, &log);
            if (early) s.startWriter();
            EXPECT_FALSE(s.hasKey("ConsentSet"));
            EXPECT_EQ(s.getInt("ConsentSet", -1), -1);
            s.setInt("ConsentSet", 1);
            s.setInt("Concent", 0);
            s.setInt("Big", -2147483647 - 1);
        }
        {
            KeyValueStore s(path, &log);
            EXPECT_EQ(s.getInt("ConsentSet"), 1);
            EXPECT_TRUE(s.hasKey("Concent"));
            EXPECT_EQ(s.getInt("Concent", 5), 0);
            EXPECT_EQ(s.getInt("Big"), -2147483647 - 1);
            s.deleteKey("Concent");
        }
        KeyValueStore s(path, &log);
        EXPECT_FALSE(s.hasKey("Concent"));
        EXPECT_EQ(s.getInt("ConsentSet"), 1);
        EXPECT_EQ(errors(log), 0u);
        EXPECT_EQ(temporaries(dir + "/nested/folder"), 0u);  // the temporary file was renamed into place
    }
}

TEST_F(KeyValueStoreTest, CorruptFileIsReportedOnceTreatedAsEmptyAndKeptUntilTheNextChange) {
    std::string path = dir + "/settings.json";
    for (const char* broken : {"{\"ConsentSet\": 1", "[1, 2]", "{\"ConsentSet\": \"yes\"}", "{\"ConsentSet\": 1.5}",
                               "{\"ConsentSet\": 99999999999}", "{\"ConsentSet\": 18446744073709551615}",
                               "{\"ConsentSet\": 2147483648}", "{\"ConsentSet\": -2147483649}",
                               "{\"ConsentSet\": 1e400}", "\x01\x02garbage"}) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << broken;
        log.clear();
        KeyValueStore s(path, &log);
        s.startWriter();  // as the game does; reading alone still writes nothing
        EXPECT_EQ(errors(log), 1u) << broken;
        EXPECT_FALSE(s.hasKey("ConsentSet")) << broken;
        EXPECT_EQ(s.getInt("ConsentSet", 7), 7);
        EXPECT_EQ(test::readFile(path), broken) << "not overwritten by reading";
        EXPECT_EQ(errors(log), 1u);
    }
    {
        KeyValueStore s(path, &log);
        s.setInt("ConsentSet", 0);
    }
    log.clear();
    KeyValueStore s(path, &log);
    EXPECT_EQ(errors(log), 0u);
    EXPECT_EQ(s.getInt("ConsentSet", 7), 0);
}

TEST_F(KeyValueStoreTest, AValueOutsideTheIntegerRangeIsDroppedAloneAndTheRestKept) {
    std::string path = dir + "/settings.json";
    std::ofstream(path) << "{\"ConsentSet\": 18446744073709551615, \"Concent\": 1, \"Top\": 2147483647}";
    KeyValueStore s(path, &log);
    EXPECT_EQ(errors(log), 1u);
    EXPECT_TRUE(said(log, "\"ConsentSet\" is not a 32-bit whole number")) << errorLines(log);
    EXPECT_FALSE(s.hasKey("ConsentSet"));
    EXPECT_EQ(s.getInt("Concent"), 1);
    EXPECT_EQ(s.getInt("Top"), 2147483647);
}

TEST_F(KeyValueStoreTest, AThousandChangesAreAllKeptInOrderAcrossARestart) {
    std::string path = dir + "/settings.json";
    {
        KeyValueStore s(path, &log);
        for (int i = 0; i < 1000; ++i) {
            s.setInt("k" + std::to_string(i), i);
            s.setInt("last", i);
            ASSERT_EQ(s.getInt("last"), i);  // reads never wait for the disk
        }
    }
    KeyValueStore s(path, &log);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(s.getInt("k" + std::to_string(i), -1), i);
    EXPECT_EQ(s.getInt("last"), 999);
    EXPECT_EQ(errors(log), 0u);
}

// The writer is held inside its first write; the frame thread goes on, and
// what it changes meanwhile goes to disk as one more write.
TEST_F(KeyValueStoreTest, ChangesDuringASlowWriteDoNotWaitAndAreWrittenTogether) {
    struct SlowDisk : FaultyCalls {
        std::mutex m;
        std::condition_variable cv;
        bool entered = false, released = false;
        int fsync(int fd) override {
            std::unique_lock<std::mutex> lock(m);
            entered = true;
            cv.notify_all();
            cv.wait(lock, [this] { return released; });
            return FileCalls::fsync(fd);
        }
    };
    auto disk = std::make_shared<SlowDisk>();
    std::string path = dir + "/settings.json";
    KeyValueStore s(makeFileMedium(path, disk), &log);
    s.setInt("a", 1);
    {
        std::unique_lock<std::mutex> lock(disk->m);
        disk->cv.wait(lock, [&] { return disk->entered; });
    }
    for (int i = 2; i <= 100; ++i) s.setInt("a", i);
    s.setInt("b", 7);
    s.deleteKey("b");
    EXPECT_EQ(s.getInt("a"), 100);
    EXPECT_FALSE(s.hasKey("b"));
    {
        std::lock_guard<std::mutex> lock(disk->m);
        disk->released = true;
    }
    disk->cv.notify_all();
    s.flush();
    EXPECT_EQ(disk->renames, 2);
    EXPECT_EQ(test::readFile(path), "{\"a\":100}\n");
}

// Each storage fault: what is said when the store opens, what is said over 24
// changes (once), and whether the file a person might recover is left alone.
TEST_F(KeyValueStoreTest, StorageFaultsAreNamedOnceAndLoseNothing) {
    struct Case {
        const char* name;
        std::string path;          // "" = dir/settings.json
        bool directory = false;    // a folder where the file should be
        int openTargetErrno = 0;   // the file cannot be opened for reading
        int writeErrno = 0;        // every write fails
        const char* atOpen;        // "" = no line when the store opens
        const char* atWrite;
    };
    const Case cases[] = {
        {"full disk", "", false, 0, ENOSPC, "", "cannot be saved: No space left on device"},
        // Not even root may create files in /sys.
        {"folder not writable", "/sys/settings.json", false, 0, 0, "", "cannot be saved: "},
        {"unreadable file", "", false, EACCES, 0, "cannot be read (Permission denied); settings start empty",
         "settings are not saved"},
        {"directory", "", true, 0, 0, "is a directory; settings start empty", "settings are not saved"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = c.path.empty() ? dir + "/settings.json" : c.path;
        fs::remove_all(dir + "/settings.json");
        const std::string before = "{\n  \"Keep\": 5\n}\n";
        if (c.directory)
            fs::create_directory(path);
        else if (c.path.empty())
            std::ofstream(path) << before;
        auto calls = std::make_shared<FaultyCalls>();
        calls->target = path;
        calls->openTargetErrno = c.openTargetErrno;
        calls->writeErrno = c.writeErrno;
        log.clear();
        {
            KeyValueStore s(makeFileMedium(path, calls), &log);
            EXPECT_EQ(errors(log), *c.atOpen ? 1u : 0u) << errorLines(log);
            if (*c.atOpen) {
                EXPECT_TRUE(said(log, c.atOpen)) << errorLines(log);
            }
            for (int i = 0; i < 24; ++i) s.setInt("Count", i);
            s.flush();
            EXPECT_EQ(s.getInt("Count"), 23);  // the game plays on with the value
        }
        EXPECT_EQ(errors(log), *c.atOpen ? 2u : 1u) << errorLines(log);
        EXPECT_TRUE(said(log, c.atWrite)) << errorLines(log);
        if (c.directory) {
            EXPECT_TRUE(fs::is_directory(path));
        } else if (c.path.empty()) {
            EXPECT_EQ(test::readFile(path), before);
        }
        if (c.path.empty()) {
            EXPECT_EQ(temporaries(dir), 0u);
        }
    }
}

TEST_F(KeyValueStoreTest, AFailingDiskIsReportedAgainOnlyAfterAWriteSucceeded) {
    auto calls = std::make_shared<FaultyCalls>();
    std::string path = dir + "/settings.json";
    KeyValueStore s(makeFileMedium(path, calls), &log);
    auto burst = [&](int from) {
        for (int i = from; i < from + 10; ++i) s.setInt("Count", i);
        s.flush();
    };
    calls->writeErrno = ENOSPC;
    burst(0);
    calls->writeErrno = EIO;
    burst(10);
    EXPECT_EQ(errors(log), 2u) << "one line for each kind";
    calls->writeErrno = 0;
    burst(20);
    EXPECT_TRUE(said(log, "is saved again"));
    EXPECT_EQ(KeyValueStore(path, nullptr).getInt("Count"), 29);
    calls->writeErrno = ENOSPC;
    burst(30);
    EXPECT_EQ(errors(log), 3u) << errorLines(log);
}

// A child keeps changing two related values; it is killed at random moments.
// Every restart must find a whole store holding some prefix of the changes.
TEST_F(KeyValueStoreTest, KilledWhileWritingTheStoreIsAlwaysWholeOnRestart) {
    std::string path = dir + "/settings.json";
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> moment(0, 2000);  // µs after the child's first write
    int last = 0;
    for (int kill = 0; kill < 300; ++kill) {
        int ready[2];
        ASSERT_EQ(pipe(ready), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            KeyValueStore s(path, nullptr);
            int n = s.getInt("n") + 1;
            s.setInt("n", n);
            s.setInt("twice", 2 * n);
            s.flush();  // this much is on disk before the first kill can come
            char go = 1;
            if (::write(ready[1], &go, 1) != 1) _exit(1);
            for (++n;; ++n) {
                s.setInt("n", n);
                s.setInt("twice", 2 * n);
            }
        }
        char go = 0;
        ASSERT_EQ(::read(ready[0], &go, 1), 1);  // the child has read the store
        close(ready[0]);
        close(ready[1]);
        usleep(static_cast<useconds_t>(moment(rng)));
        ::kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        log.clear();
        KeyValueStore s(path, &log);
        ASSERT_EQ(errors(log), 0u) << "after kill " << kill << ": " << errorLines(log);
        int n = s.getInt("n"), twice = s.getInt("twice");
        ASSERT_TRUE(twice == 2 * n || twice == 2 * n - 2) << "n " << n << " twice " << twice;
        ASSERT_GT(n, last) << "a change that was on disk went missing";
        last = n;
    }
}

TEST_F(KeyValueStoreTest, AWriteThatFailsAsTheGameEndsIsStillReported) {
    std::vector<std::string> seen;
    {
        Engine e;
        e.addTraceListener([&](std::string_view event) { seen.emplace_back(event); });
        e.setStore(std::make_unique<KeyValueStore>("/sys/settings.json", &e.log()));
        e.store().setInt("ConsentSet", 1);
    }
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find("log error settings file /sys/settings.json cannot be saved"), std::string::npos) << seen[0];
}

// A write fails (a stuck copy holds the lock, the disk is full) and the fault
// is gone by the time the game ends: the last try saves the change, and its
// "saved again" line reaches the log and the trace while they still exist.
TEST_F(KeyValueStoreTest, TheLastTryAtTheEndSavesAChangeWhoseWriteFailed) {
    struct Case {
        const char* name;
        bool lock;  // else the disk is full
        const char* failure;
    };
    const Case cases[] = {{"lock held elsewhere", true, "another copy of the game keeps the folder locked"},
                          {"disk full, then freed", false, "No space left on device"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/settings.json";
        fs::remove_all(path);
        auto calls = std::make_shared<FaultyCalls>();
        std::vector<std::string> seen;
        {
            Engine e;
            e.addTraceListener([&](std::string_view event) { seen.emplace_back(event); });
            e.setStore(std::make_unique<KeyValueStore>(makeFileMedium(path, calls), &e.log()));
            if (c.lock)
                calls->lockedElsewhere = true;
            else
                calls->writeErrno = ENOSPC;
            e.store().setInt("Music", 0);
            e.store().flush();
            ASSERT_TRUE(said(e.log(), c.failure)) << errorLines(e.log());
            calls->lockedElsewhere = false;
            calls->writeErrno = 0;
        }
        EXPECT_EQ(KeyValueStore(path, nullptr).getInt("Music", -1), 0);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back(), "log info settings file " + path + " is saved again");
    }
}

// The kept houses' file has the same last try, made while the engine's log
// and trace still take its "saved again" line.
TEST_F(KeyValueStoreTest, TheRecordsLastTryAtTheEndSavesAHouseWhoseWriteFailed) {
    const std::string path = dir + "/houses.json";
    auto calls = std::make_shared<FaultyCalls>();
    std::vector<std::string> seen;
    {
        Engine e;
        e.addTraceListener([&](std::string_view event) { seen.emplace_back(event); });
        e.setRecords(std::make_unique<RecordStore>(makeFileMedium(path, calls, "houses file"), &e.log(), RecordRules{}));
        calls->lockedElsewhere = true;
        e.records().add({{"id", "h1"}, {"when", "2027-01-04T12:00:00Z"}});
        e.records().flush();
        ASSERT_TRUE(said(e.log(), "another copy of the game keeps the folder locked")) << errorLines(e.log());
        calls->lockedElsewhere = false;
    }
    EXPECT_EQ(RecordStore(makeFileMedium(path, nullptr, "houses file"), nullptr, RecordRules{}).records().size(), 1u);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "log info houses file " + path + " is saved again");
}

// Links planted where the store writes or reads: the file they point to is
// never written, and nothing is lost.
TEST_F(KeyValueStoreTest, APlantedLinkIsNeverFollowed) {
    struct Case {
        const char* link;  // the name planted in the data folder
        bool saved;        // whether the store still saves
    };
    const Case cases[] = {
        {"settings.json.tmp", true},
        {"settings.json.tmp-AAAAAA", true},  // the shape of the store's own names
        {"settings.json.corrupt", true},
        {"settings.json", false},  // said at open: not followed, not saved
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const std::string victim = dir + "/victim", path = dir + "/settings.json";
        std::ofstream(victim) << "root:x:0:0\n";
        if (std::string(c.link) == "settings.json.corrupt") std::ofstream(path) << "{broken";
        fs::create_symlink(victim, dir + "/" + c.link);
        log.clear();
        {
            KeyValueStore s(path, &log);
            EXPECT_EQ(said(log, "is a symbolic link"), !c.saved) << errorLines(log);
            s.setInt("ConsentSet", 1);
            s.flush();
        }
        EXPECT_EQ(test::readFile(victim), "root:x:0:0\n");
        EXPECT_EQ(KeyValueStore(path, nullptr).getInt("ConsentSet", -1), c.saved ? 1 : -1);
        if (c.saved) {
            EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(path)));
        }
    }
}

// Two copies of the game on one folder, each opened before the other wrote:
// each change is merged into what is stored, key by key, so neither copy's
// stale view wins over the other's changes.
TEST_F(KeyValueStoreTest, TwoCopiesWritingInTurnKeepEachOthersChanges) {
    const std::string path = dir + "/settings.json";
    {
        KeyValueStore first(path, &log);
        KeyValueStore second(path, &log);
        first.setInt("ConsentSet", 1);
        first.flush();
        second.setInt("Music", 0);
        second.flush();
        first.deleteKey("ConsentSet");
        first.setInt("Sounds", 1);
        first.flush();
        second.setInt("Music", 1);
        // Both at once, from their writer threads.
        for (int i = 0; i < 100; ++i) {
            first.setInt("a" + std::to_string(i), i);
            second.setInt("b" + std::to_string(i), i);
        }
    }
    KeyValueStore s(path, &log);
    EXPECT_FALSE(s.hasKey("ConsentSet"));
    EXPECT_EQ(s.getInt("Music", -1), 1);
    EXPECT_EQ(s.getInt("Sounds", -1), 1);
    for (int i = 0; i < 100; ++i) {
        ASSERT_EQ(s.getInt("a" + std::to_string(i), -1), i);
        ASSERT_EQ(s.getInt("b" + std::to_string(i), -1), i);
    }
    EXPECT_EQ(errors(log), 0u) << errorLines(log);
    EXPECT_EQ(temporaries(dir), 0u);
}

// Sizes about the limit: up to 64 KiB is read, anything longer is corrupt
// (read no further than the limit) and kept aside whole at the first change.
TEST_F(KeyValueStoreTest, AFileLongerThanTheLimitIsCorruptAndKeptAside) {
    const std::string path = dir + "/settings.json";
    const std::string body = "{\"ConsentSet\": 1}";
    struct Case {
        size_t size;
        bool read;
    };
    const Case cases[] = {{kMaxStoreBytes, true}, {kMaxStoreBytes + 1, false}, {400u << 20, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        fs::remove_all(dir);
        fs::create_directories(dir);
        std::ofstream(path) << body << std::string(c.size > (1u << 20) ? 0 : c.size - body.size(), ' ');
        if (c.size > (1u << 20)) fs::resize_file(path, c.size);  // sparse: 400 MB of NUL after the object
        log.clear();
        {
            KeyValueStore s(path, &log);
            EXPECT_EQ(s.getInt("ConsentSet", -1), c.read ? 1 : -1);
            EXPECT_EQ(said(log, "is larger than 64 KiB"), !c.read) << errorLines(log);
            s.setInt("Music", 1);
        }
        EXPECT_EQ(fs::exists(path + ".corrupt"), !c.read);
        if (!c.read) {
            EXPECT_EQ(fs::file_size(path + ".corrupt"), c.size);
        }
        EXPECT_EQ(KeyValueStore(path, nullptr).getInt("Music"), 1);
    }
}

// What was read can be written back: 5,000 keys in 62,782 bytes written
// tightly by hand (indented, they would be 82,781), one of exactly the
// limit, and one the game wrote indented, each take a change, and what is
// written is readable as it always was.
TEST_F(KeyValueStoreTest, AFileThatWasReadUnderTheLimitTakesAChange) {
    const std::string path = dir + "/settings.json";
    auto key = [](int i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "key%04d", i);
        return std::string(buf);
    };
    std::string compact = "{", indented = "{\n";
    for (int i = 0; i < 5000; ++i) {
        const std::string value = i < 2781 ? "10" : "1";
        compact += (i ? "," : "") + ("\"" + key(i) + "\":") + value;
        if (i < 3000) indented += (i ? ",\n" : "") + ("  \"" + key(i) + "\": ") + value;
    }
    compact += "}";
    indented += "\n}\n";
    ASSERT_EQ(compact.size(), 62782u);
    std::string tight = "{";
    for (int i = 0; tight.size() < kMaxStoreBytes - 20; ++i) tight += "\"" + key(i) + "\":1,";
    tight += "\"" + std::string(kMaxStoreBytes - tight.size() - 5, 'z') + "\":1}";
    ASSERT_EQ(tight.size(), kMaxStoreBytes);
    for (const std::string* text : {&compact, &tight, &indented}) {
        SCOPED_TRACE(text->size());
        std::ofstream(path, std::ios::trunc) << *text;
        log.clear();
        const size_t keys = parseStore(*text).values.size();
        ASSERT_GE(keys, 3000u);
        {
            KeyValueStore s(path, &log);
            s.setInt("key0001", 7);
        }
        EXPECT_EQ(errors(log), 0u) << errorLines(log);
        const std::string written = test::readFile(path);
        EXPECT_LE(written.size(), kMaxStoreBytes);
        ParsedStore back = parseStore(written);
        ASSERT_TRUE(back.ok);
        EXPECT_EQ(back.values.size(), keys);
        EXPECT_EQ(back.values["key0001"], 7);
        EXPECT_EQ(back.values["key0002"], text == &tight ? 1 : 10);
    }
}

// A data folder (or a folder above it) that is a file is named as such.
TEST_F(KeyValueStoreTest, ADataFolderThatIsAFileIsNotAFolder) {
    std::ofstream(dir + "/plain") << "x";
    for (const std::string& path : {dir + "/plain/settings.json", dir + "/plain/deeper/settings.json"}) {
        SCOPED_TRACE(path);
        log.clear();
        {
            KeyValueStore s(path, &log);
            s.setInt("Music", 1);
        }
        EXPECT_EQ(errors(log), 1u) << errorLines(log);
        EXPECT_TRUE(said(log, "settings file " + path + " cannot be saved: " + dir + "/plain is not a folder"))
            << errorLines(log);
    }
}

// A value that is not a 32-bit whole number drops its own key only.
TEST_F(KeyValueStoreTest, ABadValueDropsOnlyItsKey) {
    const std::string path = dir + "/settings.json";
    for (const char* bad : {"1e400", "-1e400", "1.5", "1.0", "2147483648", "-2147483649", "99999999999999999999",
                            "\"yes\"", "true", "null", "[1, 2]", "{\"a\": {\"b\": 1e999}}"}) {
        SCOPED_TRACE(bad);
        std::ofstream(path, std::ios::trunc) << "{\"ConsentSet\": 1, \"Music\": " << bad << ", \"Sounds\": 0}";
        log.clear();
        KeyValueStore s(path, &log);
        EXPECT_EQ(errors(log), 1u) << errorLines(log);
        EXPECT_TRUE(said(log, "\"Music\" is not a 32-bit whole number")) << errorLines(log);
        EXPECT_FALSE(s.hasKey("Music"));
        EXPECT_EQ(s.getInt("ConsentSet"), 1);
        EXPECT_EQ(s.getInt("Sounds", -1), 0);
    }
    // Still corrupt: what is not JSON at all.
    for (const char* broken : {"{\"Music\": 1,}", "{\"Music\": 01}", "{\"Music\": 1} x", "{\"Mu\x01sic\": 1}", "{\"a\": \"\xff\"}"}) {
        std::ofstream(path, std::ios::trunc) << broken;
        log.clear();
        KeyValueStore s(path, &log);
        EXPECT_TRUE(said(log, "is corrupt")) << broken;
    }
}

// A corrupt file is moved aside before the first change replaces it; a
// later corrupt file replaces the older one there (the newest is kept).
TEST_F(KeyValueStoreTest, ACorruptFileIsKeptAsideBeforeItIsReplaced) {
    const std::string path = dir + "/settings.json";
    for (const char* broken : {"{\"ConsentSet\": 1", "\x01\x02garbage"}) {
        SCOPED_TRACE(broken);
        std::ofstream(path, std::ios::trunc) << broken;
        {
            KeyValueStore s(path, &log);
            EXPECT_EQ(test::readFile(path), broken);  // reading alone changes nothing
            s.setInt("Music", 0);
        }
        EXPECT_EQ(test::readFile(path + ".corrupt"), broken);
        EXPECT_EQ(KeyValueStore(path, nullptr).getInt("Music", -1), 0);
    }
}

TEST_F(KeyValueStoreTest, MissingFileIsAnEmptyStoreWithoutComplaint) {
    KeyValueStore s(dir + "/none.json", &log);
    EXPECT_FALSE(s.hasKey("ConsentSet"));
    EXPECT_EQ(errors(log), 0u);
    EXPECT_FALSE(fs::exists(dir + "/none.json"));
}

TEST_F(KeyValueStoreTest, TheGameKeepsSettingsInItsDataFolderAcrossRuns) {
    {
        test::HeadlessGame g({.dataDir = dir});
        g->store().setInt("ConsentSet", 1);
    }
    test::HeadlessGame g({.dataDir = dir});
    EXPECT_EQ(g->store().getInt("ConsentSet", -1), 1);
}

}  // namespace
}  // namespace hh
