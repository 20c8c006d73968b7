// Running input scripts from tests: in-process (fast, any content, any
// component types) or through the hammerhouse program itself.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "content/content.h"

namespace hh::test {

struct ScriptResult {
    int code = -1;        ///< 0 ran to its end, 1 until/expect failed, 2 bad script or start
    std::string trace;    ///< the trace, exactly as the program writes it
    std::string failure;  ///< reason of a 1 or 2
};

/// Parses and runs `script` as `hammerhouse --headless --script` would, on a
/// fresh data folder. Null content means the repository's.
ScriptResult runScriptText(const std::string& script, const std::string& startScene = "Scene1",
                           std::shared_ptr<const Content> content = nullptr, uint32_t seed = 1);

struct CommandResult {
    int code = -1;
    std::string out, err;
};

/// Runs the built hammerhouse program with `args` split at spaces (no shell:
/// nothing is quoted), killed and failed after kProgramLimit seconds.
CommandResult runHammerhouse(const std::string& args);
/// The same with each argument given alone; argv[0] is the program's path
/// (HH_HAMMERHOUSE_EXE).
CommandResult runHammerhouse(const std::vector<std::string>& argv, double limitSeconds = 120);

std::string readFile(const std::string& path);
/// Writes `text` to dir/name (making folders) and returns the path.
std::string writeFile(const std::string& dir, const std::string& name, const std::string& text);

}  // namespace hh::test
