// Clip lengths come from the file header; a broken file is refused with a reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

#include "platform/audio/sound_file.h"

namespace hh {
namespace {

// The path is joined from adjacent literals, so HH_SOURCE_DIR must be defined as a quoted string.
const std::string kClick = HH_SOURCE_DIR "/assets/audio/click.ogg";

// Reads the file unchanged, in binary mode; one that can't be opened gives an empty string.
std::string bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(SoundFile, OggLengthFromItsLastPageAndBrokenFilesNamed) {
    float s = 0;
    std::string error;
    ASSERT_TRUE(soundLength(kClick, s, error)) << error;
    EXPECT_NEAR(s, 0.06f, 0.005f);
    ASSERT_TRUE(soundLength(HH_SOURCE_DIR "/assets/audio/bgmusic.ogg", s, error)) << error;
    EXPECT_NEAR(s, 19.2f, 0.005f);

    const std::string whole = bytes(kClick);
    // The process id keeps test processes running at the same time out of each other's files.
    const auto dir = std::filesystem::temp_directory_path() / ("hh-sound-file-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        const char* what;
        std::string data;
        const char* reason;
    };
    // 60 bytes leave 2 after the first page, too few for another page header, hence "cut short".
    // The garbage adds 31, enough for the 27 fixed bytes of a header but without the OggS mark,
    // hence "broken Ogg page".
    const Case cases[] = {
        {"cut mid-file", whole.substr(0, whole.size() / 2), "cut short"},
        {"headers only", whole.substr(0, 60), "cut short"},  // the first page is 58 bytes
        {"garbage after the first page", whole.substr(0, 58) + "garbage garbage garbage garbage", "broken Ogg page"},
        {"not a sound", "hello, this is text", "not an Ogg or WAV sound"},
        {"empty", "", "not an Ogg or WAV sound"},
    };
    for (const Case& c : cases) {
        const std::string path = (dir / "x.ogg").string();
        // The temporary stream closes at the end of this statement, so the data is on file before
        // soundLength opens it.
        std::ofstream(path, std::ios::binary) << c.data;
        // Otherwise a reason left by the previous case could satisfy the search below.
        error.clear();
        EXPECT_FALSE(soundLength(path, s, error)) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
    EXPECT_FALSE(soundLength((dir / "missing.ogg").string(), s, error));
    EXPECT_EQ(error, "cannot read");
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hh
