/*
 * Keeps the list of scenes with their build indices, split into those played in order and those
 * set apart. Rows arrive either from the table built into the program or from text that parse()
 * checks line by line; both end in add(), which fills the lists and the table by build index
 * together. Row order decides play order; the build index plays no part in it.
 */
#include "content/chain.h"

#include <algorithm>
#include <string_view>

namespace hh {

// The lines of src/scenes/chain.txt, written into the build by CMake.
extern const ChainRow kChainRows[];
extern const int kChainRowCount;

void SceneChain::add(std::string name, int buildIndex, bool isApart) {
    auto at = static_cast<size_t>(buildIndex);
    // Indices may come in any order, so the table grows to fit and skipped places hold empty
    // names: a first index of 5 makes six entries, 0 to 4 empty.
    if (at >= builds_.size()) builds_.resize(at + 1);
    builds_[at] = name;
    (isApart ? apart : played).push_back({std::move(name), buildIndex});
}

std::vector<std::string> SceneChain::order() const {
    std::vector<std::string> out;
    out.reserve(played.size());
    for (const Scene& s : played) out.push_back(s.name);
    return out;
}

namespace {
// The words of a line, up to a '#'.
std::vector<std::string_view> words(std::string_view line) {
    // Without a '#', find gives npos and substr keeps the whole line.
    line = line.substr(0, line.find('#'));
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        if (i > start) out.push_back(line.substr(start, i - start));
    }
    return out;
}
}  // namespace

// By hand rather than with string streams: iostreams would bring their
// locale machinery into the page.
bool SceneChain::parse(std::string_view text, SceneChain& out, std::string& error) {
    // Starts afresh; after a failure, `out` still holds the rows read before the bad line.
    out = {};
    int n = 0;
    std::vector<std::string> names;
    std::vector<int> indices;
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(n) + ": " + why;
        return false;
    };
    while (!text.empty()) {
        // Blank and comment lines count too, so the number in an error matches the text.
        ++n;
        size_t end = text.find('\n');
        std::vector<std::string_view> w = words(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (w.empty()) continue;
        std::string name(w[0]);
        if (w.size() < 2) return fail("\"" + name + "\" has no build index");
        if (w.size() > 3 || (w.size() == 3 && w[2] != "apart"))
            return fail("unexpected \"" + std::string(w.back()) +
                        "\" (a line is a name, a build index and perhaps \"apart\")");
        std::string_view index = w[1];
        int v = 0;
        bool digits = !index.empty() && index.size() <= 3;
        for (char c : index) {
            digits = digits && c >= '0' && c <= '9';
            v = v * 10 + (c - '0');
        }
        if (!digits) return fail("build index \"" + std::string(index) + "\" is not a whole number from 0 to 999");
        if (std::find(names.begin(), names.end(), name) != names.end()) return fail("\"" + name + "\" is listed twice");
        // Compared by value, not spelling: "07" after "7" is refused, both being 7.
        if (std::find(indices.begin(), indices.end(), v) != indices.end())
            return fail("build index " + std::to_string(v) + " is given twice");
        names.push_back(name);
        indices.push_back(v);
        out.add(name, v, w.size() == 3);
    }
    if (out.played.empty()) return fail("no scene to play");
    return true;
}

const SceneChain& SceneChain::game() {
    // Built on the first call, then shared by every caller.
    static const SceneChain chain = [] {
        SceneChain c;
        for (int i = 0; i < kChainRowCount; ++i) c.add(kChainRows[i].name, kChainRows[i].buildIndex, kChainRows[i].apart);
        return c;
    }();
    return chain;
}

}  // namespace hh
