#include "platform/core/files.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "support/headless_game.h"

namespace hh {
namespace {

void touch(const std::string& path) {
    std::FILE* f = std::fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr) << path;
    std::fclose(f);
}

TEST(Files, ParentPath) {
    struct Case {
        const char* path;
        const char* parent;
    };
    for (const Case& c : {Case{"a/b/c", "a/b"}, Case{"a/b/", "a"}, Case{"a//b", "a"}, Case{"/c", "/"},
                          Case{"c", ""}, Case{"/", "/"}, Case{"", ""}})
        EXPECT_EQ(parentPath(c.path), c.parent) << c.path;
}

TEST(Files, MakeDirectoriesMakesParentsAndReportsAFileInTheWay) {
    std::string root = test::makeTempDir("files");
    EXPECT_EQ(makeDirectories(root + "/a/b/c/"), 0);
    EXPECT_TRUE(isDirectory(root + "/a/b/c"));
    EXPECT_EQ(makeDirectories(root + "/a/b"), 0);  // already there
    touch(root + "/plain");
    EXPECT_EQ(makeDirectories(root + "/plain/x"), EEXIST);  // "plain" is taken by a file
    EXPECT_TRUE(isRegularFile(root + "/plain"));
    EXPECT_FALSE(isDirectory(root + "/plain"));
    EXPECT_FALSE(pathExists(root + "/nothing"));
}

// The content loader reads folders in this order: files before the folders
// whose names they share a start with, as path order does.
TEST(Files, ListFilesInPathOrderByExtensionAndDepth) {
    std::string root = test::makeTempDir("files");
    ASSERT_EQ(makeDirectories(root + "/de/deep"), 0);
    ASSERT_EQ(makeDirectories(root + "/dir.ogg"), 0);  // a folder is never listed
    for (const char* f : {"b.ogg", "de.x.ogg", "de-y.ogg", "de/a.ogg", "de/deep/z.ogg", "c.wav", ".ogg", "a.OGG"})
        touch(root + "/" + f);
    ASSERT_EQ(::symlink((root + "/de").c_str(), (root + "/link").c_str()), 0);  // not walked into

    EXPECT_EQ(listFiles(root, ".ogg", false), (std::vector<std::string>{"b.ogg", "de-y.ogg", "de.x.ogg"}));
    EXPECT_EQ(listFiles(root, ".ogg", true),
              (std::vector<std::string>{"b.ogg", "de/a.ogg", "de/deep/z.ogg", "de-y.ogg", "de.x.ogg"}));
    EXPECT_TRUE(listFiles(root + "/none", ".ogg", true).empty());
}

}  // namespace
}  // namespace hh
