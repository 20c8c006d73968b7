// Shared game state that outlives scenes: the finale's two wall flags.
#pragma once

namespace hh {

class GameManager {
public:
    /// The one shared object, created on first use.
    static GameManager* Instance();
    bool a1 = false;  ///< "wall1" fully painted
    bool a2 = false;  ///< "wall2" fully painted

private:
    static GameManager* instance;
};

}  // namespace hh
