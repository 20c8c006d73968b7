#include "flow/game_manager.h"

namespace hh {

GameManager* GameManager::instance = nullptr;

GameManager* GameManager::Instance() {
    static GameManager shared;  // lives for the whole run
    if (!instance) instance = &shared;
    return instance;
}

}  // namespace hh
