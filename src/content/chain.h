// The chain list: every scene of the game with its build index, and the order
// a child plays them in. One file holds it (src/scenes/chain.txt, built into
// the program); the game, autoplay, the tests and the page read it.
//
//   Scene1    0          # a scene of the chain, in playing order
//   AdTest    14  apart  # in the build list, loaded by no step
//
// Names are unique, and so are build indices (0 to 999); '#' starts a comment.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace hh {

/// One line of the chain list as the build writes it into the program.
struct ChainRow {
    const char* name;
    int buildIndex;
    bool apart;
};

struct SceneChain {
    struct Scene {
        std::string name;
        int buildIndex = 0;
    };
    std::vector<Scene> played;  ///< the chain, in playing order
    std::vector<Scene> apart;   ///< the rest of the build list, in file order

    /// The chain's names in playing order.
    std::vector<std::string> order() const;
    /// Build index → name; "" where no scene has that index.
    const std::vector<std::string>& buildList() const { return builds_; }

    /// False with "line N: reason" for a text that is not a chain list.
    static bool parse(std::string_view text, SceneChain& out, std::string& error);
    /// The game's own chain list (src/scenes/chain.txt, as the build wrote it in).
    static const SceneChain& game();

private:
    void add(std::string name, int buildIndex, bool apart);
    std::vector<std::string> builds_;
};

}  // namespace hh
