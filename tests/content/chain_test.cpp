// The chain list: the game's own order and build indices, and the lines a
// reader refuses with the line's number.
#include "content/chain.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "support/script_run.h"

namespace hh {
namespace {

TEST(SceneChain, TheGamesOrderAndBuildIndices) {
    const SceneChain& c = SceneChain::game();
    EXPECT_EQ(c.order(), (std::vector<std::string>{"Scene1", "Minigame", "Scene2", "Scene3", "Scene5", "Scene4",
                                                   "Scene6", "Scene7"}));
    std::vector<std::string> list = c.buildList();
    ASSERT_EQ(list.size(), 16u);
    const std::pair<int, const char*> fixed[] = {{0, "Scene1"}, {1, "Scene2"}, {2, "Scene3"}, {3, "Scene4"},
                                                 {4, "Scene5"}, {5, "Scene6"}, {6, "Scene7"}, {15, "Minigame"}};
    for (const auto& [index, name] : fixed) EXPECT_EQ(list[static_cast<size_t>(index)], name);
    for (const std::string& name : list) EXPECT_FALSE(name.empty()) << "a gap in the build list";
}

// The build writes the file into the program without checking it: the file
// itself must read, and say what the program holds.
TEST(SceneChain, TheFileReadsAsTheProgramHoldsIt) {
    SceneChain c;
    std::string error;
    ASSERT_TRUE(SceneChain::parse(test::readFile(std::string(HH_SOURCE_DIR) + "/src/scenes/chain.txt"), c, error))
        << "src/scenes/chain.txt: " << error;
    EXPECT_EQ(c.order(), SceneChain::game().order());
    EXPECT_EQ(c.buildList(), SceneChain::game().buildList());
}

TEST(SceneChain, ReadsLinesAndRefusesWhatIsNotOne) {
    SceneChain c;
    std::string error;
    ASSERT_TRUE(SceneChain::parse("# top\n\nA 0  # first\r\n\tB 5\nC 2 apart\nD 7", c, error)) << error;
    EXPECT_EQ(c.order(), (std::vector<std::string>{"A", "B", "D"}));
    EXPECT_EQ(c.buildList(), (std::vector<std::string>{"A", "", "C", "", "", "B", "", "D"}));
    const std::pair<const char*, const char*> bad[] = {
        {"A 0\nB", "line 2: \"B\" has no build index"},
        {"A x", "line 1: build index \"x\" is not a whole number from 0 to 999"},
        {"A -1", "line 1: build index \"-1\" is not a whole number from 0 to 999"},
        {"A 1000", "line 1: build index \"1000\" is not a whole number from 0 to 999"},
        {"A 0\nA 1", "line 2: \"A\" is listed twice"},
        {"A 0\nB 0", "line 2: build index 0 is given twice"},
        {"A 0 later", "line 1: unexpected \"later\" (a line is a name, a build index and perhaps \"apart\")"},
        {"A 0 apart x", "line 1: unexpected \"x\" (a line is a name, a build index and perhaps \"apart\")"},
        {"# nothing\nA 0 apart\n", "line 2: no scene to play"},
    };
    for (const auto& [text, why] : bad) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(SceneChain::parse(text, c, error));
        EXPECT_EQ(error, why);
    }
}

// The quoted texts of a source line, outside its // comment.
std::vector<std::string> quotedTexts(const std::string& line) {
    std::vector<std::string> out;
    std::string text;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (!quoted && c == '/' && i + 1 < line.size() && line[i + 1] == '/') break;
        if (!quoted && c == '\'' && i + 2 < line.size()) {
            i += line[i + 1] == '\\' ? 3 : 2;  // a character constant: '"' quotes nothing
        } else if (quoted && c == '\\') {
            if (++i < line.size()) text += line[i];
        } else if (c == '"') {
            if (quoted) out.push_back(text);
            text.clear();
            quoted = !quoted;
        } else if (quoted) {
            text += c;
        }
    }
    return out;
}

// A scene's rules, hints and plans live in its own files: no other file of
// the game names it, or inserting a scene would quietly need edits there.
// The shell names only the menu's scene and the runner.
TEST(SceneChain, OnlyTheScenesOwnFilesNameThem) {
    namespace fs = std::filesystem;
    const SceneChain& chain = SceneChain::game();
    std::set<std::string> names;
    for (const auto* list : {&chain.played, &chain.apart})
        for (const SceneChain::Scene& s : *list) names.insert(s.name);
    names.erase("Scene1");
    names.erase("Minigame");
    const fs::path src = std::string(HH_SOURCE_DIR) + "/src";
    int inScenes = 0;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::string file = fs::relative(entry.path(), src).generic_string();
        bool own = file.starts_with("scenes/") || file.starts_with("minigame/");
        std::istringstream in(test::readFile(entry.path().string()));
        std::string line;
        for (int n = 1; std::getline(in, line); ++n)
            for (const std::string& text : quotedTexts(line)) {
                if (!names.count(text)) continue;
                if (own)
                    ++inScenes;
                else
                    ADD_FAILURE() << "src/" << file << ":" << n << " names \"" << text << "\"";
            }
    }
    EXPECT_GT(inScenes, 10) << "the scenes' own files name them: the check finds nothing";
}

}  // namespace
}  // namespace hh
