// Every folder of src/ knows only the floors below it (README, "How the code
// is arranged"). Read from the #include lines of every source file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "support/headless_game.h"

namespace {

namespace fs = std::filesystem;

// Folders on one floor do not include each other.
const std::map<std::string, int> kFloor = {
    {"platform", 0}, {"content", 1}, {"effects", 2},  {"ads", 2}, {"flow", 3},
    {"touch", 4},    {"scenes", 5},  {"minigame", 5}, {"app", 6},
};

// The header is kept as written between its brackets or quotes, and lines count from 1, so a
// report points at the place an editor shows.
struct Include {
    std::string file;  // relative to src/
    int line;
    std::string header;
    bool angled;
};

std::vector<Include> includesUnder(const fs::path& src) {
    // Anchored at the start of the line, so an include behind // is not matched, while spaces
    // around the # are allowed. Group 1 is the opening bracket or quote, group 2 the path: #
    // include "minigame/minigame.h" gives a quote and minigame/minigame.h.
    static const std::regex kLine(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
    std::vector<Include> out;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        std::ifstream in(entry.path());
        std::string text;
        int n = 0;
        std::smatch m;
        while (std::getline(in, text)) {
            ++n;
            // The match points into text, which the next getline overwrites, so its parts are
            // copied into strings here.
            if (std::regex_search(text, m, kLine))
                out.push_back({fs::relative(entry.path(), src).generic_string(), n, m[2], m[1] == "<"});
        }
    }
    // Directory iteration has no fixed order, so callers that compare results sort them first.
    return out;
}

// "touch/dg.cpp" gives "touch". Without a slash find returns npos and the whole name comes back,
// so "page.h" stays "page.h" and matches no folder in the table.
std::string folderOf(const std::string& path) { return path.substr(0, path.find('/')); }
bool startsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

/// One line per include that runs against the floors.
std::vector<std::string> floorViolations(const fs::path& src) {
    std::vector<std::string> wrong;
    for (const Include& inc : includesUnder(src)) {
        std::string where = "src/" + inc.file + ":" + std::to_string(inc.line) + ": ";
        std::string from = folderOf(inc.file);
        auto floor = kFloor.find(from);
        // Checked before anything else, so in an unlisted folder even a harmless <string> is
        // reported, and a new folder cannot go unnoticed until it is given a floor.
        if (floor == kFloor.end()) {
            wrong.push_back(where + "the folder " + from +
                            " has no floor (add it to the table here and the README)");
            continue;
        }
        // Angled includes are judged only by the library they name and never reach the floor
        // comparison below. The prefixes are case-sensitive: "GLES" covers GLES2/ and GLES3/
        // alike, while the system's glob.h does not match.
        if (inc.angled) {
            // Window, graphics and browser libraries belong to their backends alone.
            bool outside = startsWith(inc.header, "SDL") || startsWith(inc.header, "emscripten") ||
                           startsWith(inc.header, "GL/") || startsWith(inc.header, "GLES") ||
                           startsWith(inc.header, "webgl");
            if (outside && !startsWith(inc.file, "platform/backend/"))
                wrong.push_back(where + "<" + inc.header + "> outside platform/backend/");
            continue;
        }
        std::string to = folderOf(inc.header);
        auto target = kFloor.find(to);
        if (target == kFloor.end() || to == from) continue;  // same folder, or beside the file
        // An equal floor is wrong as well as a higher one: touch (4) may include flow (3), but
        // scenes (5) may include neither minigame (5) nor app (6). Backend headers need the
        // separate check after this one, since platform is floor 0 and would pass from any higher
        // folder.
        if (target->second >= floor->second)
            wrong.push_back(
                where + from + " includes " + inc.header +
                (target->second == floor->second ? ", a folder on its own floor" : ", a floor above"));
        // The game picks no backend; only the program does.
        if (startsWith(inc.header, "platform/backend/") && from != "app")
            wrong.push_back(where + from + " includes the backend header " + inc.header);
    }
    return wrong;
}

TEST(Floors, IncludesRunOnlyDownward) {
    // A wrong path or a pattern that matches nothing would yield no violations and pass, so the
    // scan must first prove that it found a real tree.
    ASSERT_GT(includesUnder(HH_SOURCE_DIR "/src").size(), 100u);
    for (const std::string& w : floorViolations(HH_SOURCE_DIR "/src")) ADD_FAILURE() << w;
}

// The check itself, on a small tree: what it must catch and what it must let be.
TEST(Floors, CheckCatchesEveryWrongArrow) {
    // Allowed includes sit among the wrong ones: the first two lines of touch/dg.cpp name its own
    // folder and a lower floor, so only its third may be reported. The backend's own page.cpp must
    // not appear at all.
    fs::path src = hh::test::makeTempDir("hh-floors");
    const std::map<std::string, std::string> files = {
        {"touch/dg.cpp",
         "#include \"touch/dg.h\"\n#include \"flow/choreography.h\"\n#include \"scenes/s3.h\"\n"},
        {"scenes/s3.cpp",
         "#include \"touch/dg.h\"\n#  include \"minigame/minigame.h\"\n"
         "#include \"platform/backend/sdl/sdl_backend.h\"\n"},
        {"ads/ad.cpp", "#include \"flow/choreography.h\"\n#include \"platform/services/app_services.h\"\n"},
        {"platform/core/engine.cpp", "#include \"content/registry.h\"\n#include <SDL2/SDL.h>\n"},
        {"platform/backend/web/page.cpp", "#include <emscripten.h>\n"},
        {"app/web_main.cpp", "#include <emscripten.h>\n#include \"platform/backend/web/page.h\"\n"},
        {"extra/x.cpp", "#include <string>\n"},
    };
    for (const auto& [name, text] : files) {
        fs::create_directories((src / name).parent_path());
        // The stream is a temporary that closes at the end of this statement, so the text is on
        // disk before the scan reads it. Its folder has to exist already, as opening a file
        // creates none.
        std::ofstream(src / name) << text;
    }
    std::vector<std::string> wrong = floorViolations(src);
    // The results are plain strings, so the tree can go before the comparison and is not left
    // behind when that fails.
    fs::remove_all(src);
    std::sort(wrong.begin(), wrong.end());
    EXPECT_EQ(
        wrong,
        (std::vector<std::string>{
            "src/ads/ad.cpp:1: ads includes flow/choreography.h, a floor above",
            "src/app/web_main.cpp:1: <emscripten.h> outside platform/backend/",
            "src/extra/x.cpp:1: the folder extra has no floor (add it to the table here and the README)",
            "src/platform/core/engine.cpp:1: platform includes content/registry.h, a floor above",
            "src/platform/core/engine.cpp:2: <SDL2/SDL.h> outside platform/backend/",
            "src/scenes/s3.cpp:2: scenes includes minigame/minigame.h, a folder on its own floor",
            "src/scenes/s3.cpp:3: scenes includes the backend header platform/backend/sdl/sdl_backend.h",
            "src/touch/dg.cpp:3: touch includes scenes/s3.h, a floor above",
        }));
}

// Every graphics library header is the backend's: desktop GL, each GLES and
// each WebGL version; the backend itself may include them all.
TEST(Floors, EveryGraphicsHeaderOutsideTheBackendIsFlagged) {
    // The order matters: each header is written on its own line, so its index plus one is the line
    // number expected below, as in "src/app/main.cpp:1: <GL/gl.h> outside platform/backend/".
    const char* headers[] = {"GL/gl.h",     "GL/glext.h",  "GLES2/gl2.h",     "GLES2/gl2ext.h",
                             "GLES3/gl3.h", "GLES3/gl31.h", "webgl/webgl1.h", "webgl/webgl2.h"};
    fs::path src = hh::test::makeTempDir("hh-floors-gl");
    std::string text;
    for (const char* h : headers) text += std::string("#include <") + h + ">\n";
    text += "#include <string>\n#include <glob.h>\n";  // the system's own
    // The same text goes into all three files, so only the path can explain why the backend's copy
    // is not reported while the other two are, app included.
    for (const char* name : {"platform/render/draw.cpp", "platform/backend/web/web_gl.cpp", "app/main.cpp"}) {
        fs::create_directories((src / name).parent_path());
        std::ofstream(src / name) << text;
    }
    std::vector<std::string> wrong = floorViolations(src);
    fs::remove_all(src);
    std::vector<std::string> want;
    for (const char* file : {"app/main.cpp", "platform/render/draw.cpp"})
        for (int i = 0; i < static_cast<int>(std::size(headers)); ++i)
            want.push_back("src/" + std::string(file) + ":" + std::to_string(i + 1) + ": <" + headers[i] +
                           "> outside platform/backend/");
    std::sort(wrong.begin(), wrong.end());
    // The expected lines are sorted too, because text order is not number order: with ten headers,
    // ":10:" would come before ":1:".
    std::sort(want.begin(), want.end());
    EXPECT_EQ(wrong, want);
}

}  // namespace
