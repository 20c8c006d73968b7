/*
 * Gives scene tests their lookups, waits and sound checks on top of HeadlessGame, and runs
 * end-to-end script files. Waiting goes through the virtual frame(), so a fixture's own watcher
 * sees each frame, while the script runner builds a separate Game with its own data folder.
 */
#include "support/scene_probe.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "app/runner.h"

namespace hh::test {

GameObject* SceneProbe::obj(const std::string& name) {
    GameObject* o = findInactive_ ? g->findAny(name) : g.find(name);
    EXPECT_NE(o, nullptr) << name;
    return o;
}

// Counts 60 frames to the second, so a limit of 1.5 allows 90. `done` is asked before each frame
// and again at the end, so it must bear repeated calls.
bool SceneProbe::waitUntil(const std::function<bool()>& done, float limit) {
    for (int i = 0; i < static_cast<int>(limit * 60) && !done(); ++i) frame();
    return done();
}

bool SceneProbe::heard(const std::string& source) const {
    auto s = g.sounds();
    return std::find(s.begin(), s.end(), source) != s.end();
}

int SceneProbe::voiceCues() const {
    auto s = g.sounds();
    return static_cast<int>(
        std::count_if(s.begin(), s.end(), [](const std::string& n) { return n.rfind("random", 0) == 0; }));
}

void SceneProbe::expectNoErrorLines() {
    for (const auto& [level, line] : g.log().lines())
        if (level == LogLevel::error) ADD_FAILURE() << line;
}

int runE2eScript(const std::string& file, const std::string& scene, std::string& trace, std::string& failure) {
    std::ifstream in(std::string(HH_SOURCE_DIR) + "/tests/e2e/" + file);
    std::stringstream text;
    text << in.rdbuf();
    std::vector<ScriptCommand> commands;
    if (!parseScript(text.str(), *HeadlessGame::repoContent(), commands, failure)) return 2;
    std::string dir = makeTempDir("hh-e2e");
    Options o;
    o.strict = true;  // slips named at once, as in every test
    o.dataDir = dir;
    Game::Hooks hooks;
    hooks.trace = [&trace](std::string_view e) { trace += std::string(e) + "\n"; };
    // Stays 2 when the start fails; the block then destroys the game before its folder is removed.
    int code = 2;
    {
        Game game(HeadlessGame::repoContent(), o, std::move(hooks));
        if (game.start(scene, failure)) code = runScript(game, commands, failure);
    }
    std::filesystem::remove_all(dir);
    return code;
}

}  // namespace hh::test
