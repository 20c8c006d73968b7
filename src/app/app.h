// The program's entry: command line, backend choice, the headless runner.
#pragma once

namespace hh {
int runApp(int argc, char** argv);
}
