// The page is built without exceptions (CMakeLists): a try, catch or throw
// that the desktop build takes happily stops the web build. Every one in the
// C++ of src/ sits where the page leaves it out, under
// `#if defined(__cpp_exceptions)`. The web backend's own try blocks are the
// browser's JavaScript inside EM_JS and are not looked at.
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

/// One line per try, catch or throw the page would compile.
std::vector<std::string> unguardedExceptions(const fs::path& src) {
    static const std::regex kOpen(R"(^\s*#\s*if(n?def)?\b(.*))");
    static const std::regex kElse(R"(^\s*#\s*(else|elif)\b)");
    static const std::regex kEnd(R"(^\s*#\s*endif\b)");
    static const std::regex kUse(R"(\btry\s*\{|\bcatch\s*\(|\bthrow\b)");
    std::vector<std::string> wrong;
    for (const auto& entry : fs::recursive_directory_iterator(src)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const std::string rel = fs::relative(entry.path(), src).generic_string();
        if (rel.rfind("platform/backend/web/", 0) == 0) continue;
        std::ifstream in(entry.path());
        // For each open #if: whether its branch now read is left out of the page.
        std::vector<bool> outOfPage;
        std::string text;
        int n = 0;
        std::smatch m;
        while (std::getline(in, text)) {
            ++n;
            if (std::regex_search(text, m, kOpen)) {
                outOfPage.push_back(m[2].str().find("__cpp_exceptions") != std::string::npos &&
                                    m[2].str().find('!') == std::string::npos);
                continue;
            }
            if (std::regex_search(text, kElse)) {
                if (!outOfPage.empty()) outOfPage.back() = false;
                continue;
            }
            if (std::regex_search(text, kEnd)) {
                if (!outOfPage.empty()) outOfPage.pop_back();
                continue;
            }
            const std::string code = text.substr(0, text.find("//"));
            if (!std::regex_search(code, kUse)) continue;
            bool guarded = false;
            for (bool b : outOfPage) guarded = guarded || b;
            if (!guarded) wrong.push_back("src/" + rel + ":" + std::to_string(n) + ": " + code);
        }
    }
    return wrong;
}

TEST(PageSource, ExceptionsOnlyWhereThePageLeavesThemOut) {
    for (const std::string& w : unguardedExceptions(HH_SOURCE_DIR "/src")) ADD_FAILURE() << w;
}

// The check itself on a small tree: a bare try and catch, one in the #else
// branch, one guarded, a comment, and the browser's JavaScript.
TEST(PageSource, CheckCatchesABareTry) {
    fs::path src = hh::test::makeTempDir("hh-page-source");
    const std::map<std::string, std::string> files = {
        {"platform/services/a.cpp", "void f() {\n    try {\n        g();\n    } catch (...) {\n    }\n}\n"},
        {"content/b.cpp",
         "#if defined(__cpp_exceptions)\n    try { g(); } catch (...) {}\n#else\n    try { g(); } catch (...) {}\n"
         "#endif\n"},
        {"flow/c.cpp", "#if !defined(__cpp_exceptions)\nthrow 1;\n#endif\n// try { in a comment\n"},
        {"platform/backend/web/d.cpp", "EM_JS(void, f, (), {\n    try { x(); } catch (e) { }\n});\n"},
    };
    for (const auto& [name, text] : files) {
        fs::create_directories((src / name).parent_path());
        std::ofstream(src / name) << text;
    }
    std::vector<std::string> wrong = unguardedExceptions(src);
    fs::remove_all(src);
    std::sort(wrong.begin(), wrong.end());
    EXPECT_EQ(wrong, (std::vector<std::string>{
                         "src/content/b.cpp:4:     try { g(); } catch (...) {}",
                         "src/flow/c.cpp:2: throw 1;",
                         "src/platform/services/a.cpp:2:     try {",
                         "src/platform/services/a.cpp:4:     } catch (...) {",
                     }));
}

}  // namespace
