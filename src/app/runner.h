// The scripted headless runner: reads an input script, drives the game at a
// fixed frame time and writes the trace, one event per line:
//   t=<game seconds, 3 decimals> f=<frame> <event>
// Exit codes: 0 the script ran to its end, 1 an until-* timed out or an
// expect-* failed, 2 a bad script or bad content, or a pointer position
// outside the view (no finger can touch there).
//
// Script: one command per line, '#' starts a comment; coordinates are world
// coordinates of the current main camera; queued input takes effect on the
// next frame (input still queued when the script ends is never delivered).
//   wait S | frames N | until-scene NAME [MAX_S] | until-log TEXT [MAX_S]
//   until-over NAME TARGET [MAX_S] | until-alpha NAME A [MAX_S]
//   down X Y | move X Y | up | tap X Y | drag X1 Y1 X2 Y2 S
//   press NAME | hold NAME | drag-to NAME X Y S | drag-onto NAME TARGET S
//   key back | load NAME | set-int KEY VALUE | delete-key KEY | reachable 0|1
//   dump NAME | expect-scene NAME | screenshot NAME (DIR/NAME.png with --screenshot-dir)
// Times (wait, drag, until-* limits) are at most 86400 s of game time and
// frames at most 10000000; a line may hold no control characters.
//   answer-gate (the parental gate's keys, in order)
// The engine's own panels' buttons are pressed by name too: gate-1..gate-9,
// gate-next, gate-close, rating-star-1..rating-star-5, rating-close.
// until-log waits for a line written after it starts; quote a TEXT that ends
// in a number ("Chummi Number 3"), since a trailing number is the limit.
// until-over waits until NAME's x reaches TARGET's from the side it starts
// on (a held arrow has steered it over its place, at whatever speed);
// until-alpha until NAME's sprite shows with alpha A. Every until-* waits
// 120 s unless given its limit.
// Names with spaces are quoted, or given alone (dump Main Camera). Once the
// game quits, nothing more runs and the script counts as run to its end.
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
    std::vector<double> numbers;     ///< numeric arguments, in order
};

/// Parses a script; false with "line N: reason". Scene names are checked
/// against `content`.
bool parseScript(const std::string& text, const Content& content, std::vector<ScriptCommand>& out,
                 std::string& error);

/// One trace line with its newline, for the engine's current time and frame
/// (time and frame 0 without an engine). Line breaks inside the event are
/// written as "\n" so that every event stays on one line.
std::string traceLine(const Engine* engine, std::string_view event);

/// The `obj` line of `dump`, without the prefix.
std::string describeObject(Engine& engine, const std::string& name);

/// Runs the commands against a started game, writing `dump` lines through
/// the engine's trace. Returns the exit code; `failure` holds the reason of a 1.
int runScript(Game& game, const std::vector<ScriptCommand>& commands, std::string& failure);

}  // namespace hh
