// SIGTERM, SIGINT and SIGHUP end the game as closing its window does: the
// handler only notes the signal (all it may safely do), the frame loops see
// the note and end, the settings still waiting for the writer are written as
// the game is taken down, and the program then ends by that same signal.
#pragma once

namespace hh {

/// Installs the handlers (desktop builds; the browser has no such signals).
void catchStopSignals();
/// The signal that asked the game to end, or 0.
int stopSignal();
/// Once everything is taken down: ends the program by the signal noted, if any.
void endByStopSignal();
/// Tests: notes a signal as the handler would, or clears the note (0).
void setStopSignalForTest(int sig);

}  // namespace hh
