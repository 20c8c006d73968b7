// The scripted headless runner: reads an input script, drives the game at a
// fixed frame time and writes the trace, one event per line:
//   t=<game seconds, 3 decimals> f=<frame> <event>
// Exit codes: 0 the script ran to its end, 1 an until-* timed out or an
// expect-* failed, 2 a bad script or bad content.
#pragma once
#include <cstdio>
#include <string>
#include <vector>

#include "app/game.h"

namespace hh {

struct ScriptCommand {
    int line = 0;
    std::string op;
    std::vector<std::string> names;  ///< object, scene, key or log text arguments
    std::vector<float> numbers;      ///< numeric arguments, in order
};

/// Parses a script; false with "line N: reason". Scene names are checked
/// against `content`.
bool parseScript(const std::string& text, const Content& content, std::vector<ScriptCommand>& out,
                 std::string& error);

/// Formats a trace line's prefix for the engine's current time and frame.
std::string tracePrefix(const Engine& engine);

/// The `obj` line of `dump`, without the prefix.
std::string describeObject(Engine& engine, const std::string& name);

/// Runs the commands against a started game, writing `dump` lines through
/// the engine's trace. Returns the exit code; `failure` holds the reason of a 1.
int runScript(Game& game, const std::vector<ScriptCommand>& commands, std::string& failure);

}  // namespace hh
