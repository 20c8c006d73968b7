/*
 * Runs input scripts either inside the test process or by starting the built program, and returns
 * exit code and output in a like form for both. The in-process path parses first, then runs a Game
 * on a temporary folder that is removed afterwards; the other path builds an argument list and
 * hands it to runProcess. Two small file helpers serve the tests around them.
 */
#include "support/script_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/game.h"
#include "app/runner.h"
#include "support/headless_game.h"
#include "support/process.h"

namespace hh::test {

namespace fs = std::filesystem;

ScriptResult runScriptText(const std::string& script, const std::string& startScene,
                           std::shared_ptr<const Content> content, uint32_t seed) {
    if (!content) content = HeadlessGame::repoContent();
    ScriptResult r;
    std::vector<ScriptCommand> commands;
    std::string error;
    // Parsing comes before the folder and the game are made, so a bad script leaves nothing to
    // tidy up.
    if (!parseScript(script, *content, commands, error)) {
        r.code = 2;
        r.failure = error;
        return r;
    }
    std::string dir = makeTempDir("hh-script");
    Options o;
    o.strict = true;  // slips named at once, as in every test
    o.dataDir = dir;
    o.seed = seed;
    Engine* engine = nullptr;
    bool open = true;  // teardown is not part of the run, as in the program
    Game::Hooks hooks;
    // Captures by reference, so `r`, `open` and `engine` are declared outside the block that holds
    // the game and outlive it.
    hooks.trace = [&](std::string_view e) {
        if (open) r.trace += traceLine(engine, e);
    };
    {
        Game game(content, o, std::move(hooks));
        engine = &game.engine();
        if (!game.start(startScene, error)) {
            r.code = 2;
            r.failure = error;
        } else {
            r.code = runScript(game, commands, r.failure);
        }
        // Must come before the block ends: events sent while the game is destroyed are then
        // dropped from the trace.
        open = false;
    }
    fs::remove_all(dir);
    return r;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

std::string writeFile(const std::string& dir, const std::string& name, const std::string& text) {
    fs::path p = fs::path(dir) / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p.string();
}

CommandResult runHammerhouse(const std::string& args) {
    std::vector<std::string> argv{HH_HAMMERHOUSE_EXE};
    for (size_t i = 0; i < args.size();) {
        size_t end = args.find(' ', i);
        if (end == std::string::npos) end = args.size();
        // Skips the empty pieces between neighbouring spaces, so "a  b" gives two arguments, not
        // three.
        if (end > i) argv.push_back(args.substr(i, end - i));
        i = end + 1;
    }
    return runHammerhouse(argv);
}

CommandResult runHammerhouse(const std::vector<std::string>& argv, double limitSeconds) {
    ProcessResult p = runProcess(argv, limitSeconds);
    // A run that had to be killed fails the test that started it, saying so.
    EXPECT_FALSE(p.timedOut) << "hammerhouse " << p.how();
    return {p.timedOut || p.signal ? -1 : p.code, std::move(p.out), std::move(p.err)};
}

}  // namespace hh::test
