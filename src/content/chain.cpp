#include "content/chain.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace hh {

// The text of src/scenes/chain.txt, written into the build by CMake.
extern const char* const kChainText;

std::vector<std::string> SceneChain::order() const {
    std::vector<std::string> out;
    out.reserve(played.size());
    for (const Scene& s : played) out.push_back(s.name);
    return out;
}

std::vector<std::string> SceneChain::buildList() const {
    std::vector<std::string> out;
    for (const auto* list : {&played, &apart})
        for (const Scene& s : *list) {
            if (static_cast<size_t>(s.buildIndex) >= out.size()) out.resize(static_cast<size_t>(s.buildIndex) + 1);
            out[static_cast<size_t>(s.buildIndex)] = s.name;
        }
    return out;
}

bool SceneChain::parse(std::string_view text, SceneChain& out, std::string& error) {
    out = {};
    std::istringstream in{std::string(text)};
    std::string line;
    int n = 0;
    std::vector<std::string> names;
    std::vector<int> indices;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(n) + ": " + why;
        return false;
    };
    while (std::getline(in, line)) {
        ++n;
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string name, index, mark, extra;
        if (!(words >> name)) continue;
        if (!(words >> index)) return fail("\"" + name + "\" has no build index");
        words >> mark >> extra;
        if (!extra.empty() || (!mark.empty() && mark != "apart"))
            return fail("unexpected \"" + (extra.empty() ? mark : extra) + "\" (a line is a name, a build index and perhaps \"apart\")");
        char* end = nullptr;
        long v = std::strtol(index.c_str(), &end, 10);
        if (index.empty() || *end != '\0' || index[0] == '+' || index[0] == '-' || v > 999)
            return fail("build index \"" + index + "\" is not a whole number from 0 to 999");
        if (std::find(names.begin(), names.end(), name) != names.end()) return fail("\"" + name + "\" is listed twice");
        if (std::find(indices.begin(), indices.end(), v) != indices.end())
            return fail("build index " + index + " is given twice");
        names.push_back(name);
        indices.push_back(static_cast<int>(v));
        (mark.empty() ? out.played : out.apart).push_back({name, static_cast<int>(v)});
    }
    if (out.played.empty()) return fail("no scene to play");
    return true;
}

const SceneChain& SceneChain::game() {
    static const SceneChain chain = [] {
        SceneChain c;
        std::string error;
        if (!parse(kChainText, c, error)) {
            // The build's own file: a broken one must never make a game.
            std::fprintf(stderr, "src/scenes/chain.txt: %s\n", error.c_str());
            std::abort();
        }
        return c;
    }();
    return chain;
}

}  // namespace hh
