// The hammerhouse program: parses the command line and runs the game.
#include "app/app.h"

int main(int argc, char** argv) { return hh::runApp(argc, argv); }
