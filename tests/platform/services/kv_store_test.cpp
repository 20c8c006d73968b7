#include "platform/services/kv_store.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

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

class KeyValueStoreTest : public ::testing::Test {
protected:
    void SetUp() override { dir = test::makeTempDir("hh-kv"); }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir;
    Log log;
};

TEST_F(KeyValueStoreTest, ValuesSurviveRestartsAndDeletesToo) {
    std::string path = dir + "/nested/folder/settings.json";  // folders are made on first write
    {
        KeyValueStore s(path, &log);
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
    EXPECT_FALSE(fs::exists(path + ".tmp"));  // the temporary file was renamed into place
}

TEST_F(KeyValueStoreTest, CorruptFileIsReportedOnceTreatedAsEmptyAndKeptUntilTheNextChange) {
    std::string path = dir + "/settings.json";
    for (const char* broken : {"{\"ConsentSet\": 1", "[1, 2]", "{\"ConsentSet\": \"yes\"}", "{\"a\": 1.5}",
                               "{\"a\": 99999999999}", "\x01\x02garbage"}) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << broken;
        log.clear();
        KeyValueStore s(path, &log);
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
