// The hammerhouse command line: one struct of options and a table-driven
// parser. A new flag is one row in the table (options.cpp) and one field here.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace hh {

struct Options {
    std::string scene = "Scene1";  ///< --scene NAME: where the game starts
    std::string dataDir;           ///< --data-dir DIR ("" = the user's data folder)
    std::string assetsDir;         ///< --assets DIR ("" = compiled-in folder, else ./assets)
    uint32_t seed = 1;             ///< --seed N
    float dt = 1.f / 60.f;         ///< --dt SECONDS: fixed frame time
    bool verbose = false;          ///< --verbose: print info log lines too
    bool listScenes = false;       ///< --list-scenes
    bool help = false;             ///< --help
    bool headless = false;         ///< --headless
    std::string script;            ///< --script FILE (headless runner)
    std::string trace;             ///< --trace FILE ("" = standard output)
    long monkey = 0;               ///< --monkey N: random input events (headless)

    // Read by the ads, autoplay, screenshot and window code.
    std::string ads = "fill";   ///< --ads fill|nofill|offline: the simulated ad network
    bool autoplay = false;      ///< --autoplay: the game plays itself
    int loop = 1;               ///< --loop N: autoplay rounds (0 = forever)
    float mistakes = -1;        ///< --mistakes P: autoplay's child model in the minigame (< 0: none)
    bool tapOnly = false;       ///< --tap-only: autoplay's child who only taps, with Easy touch
    std::string screenshotDir;  ///< --screenshot-dir DIR
    bool fullscreen = false;    ///< --fullscreen
    std::string lang;           ///< --lang CODE ("" = the system's language)
    /// The system's preferred languages, most preferred first: filled by the
    /// program from the locale (desktop) or the browser, never by a flag.
    std::vector<std::string> systemLanguages;
    /// The system asks for less motion (the browser's prefers-reduced-motion):
    /// filled by the page program, never by a flag.
    bool systemReducedMotion = false;
    /// --screen WxH: the window's starting size and the view of headless runs, in pixels.
    int screenWidth = 1280, screenHeight = 720;
    bool gate = true;           ///< --no-gate: no parental gate (tests, the ad test build)
    /// Slips named at once (Engine::setStrictMessages): on for autoplay, the
    /// monkey and scripted runs, which test the game, and for the tests.
    bool strict = false;
};

/// Parses argv; false with a one-line reason (the caller prints usage and exits 2).
bool parseOptions(int argc, char** argv, Options& out, std::string& error);
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error);

/// A flag that takes a number, with its bounds (both allowed).
struct NumericFlag {
    std::string name;
    double lo, hi;
    bool whole;  ///< whole numbers only
};
/// Every numeric flag; `--screen` (16 to 8192 each way) is the one outside it.
const std::vector<NumericFlag>& numericFlags();

/// The usage text, one line per flag.
std::string usageText();

/// The assets folder: the flag when given, else the compiled-in folder, else ./assets.
std::string resolveAssetsDir(const std::string& flag);

/// The key-value store's folder: the flag, else $XDG_DATA_HOME/hammerhouse,
/// else ~/.local/share/hammerhouse ("" when neither variable is set).
std::string resolveDataDir(const std::string& flag);

}  // namespace hh
