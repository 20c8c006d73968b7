/*
 * Takes the program from its command line to its exit code. runGame parses the options, answers
 * help and scene listing directly, then loads the content and hands it to one of three runs:
 * monkey, scripted or interactive. A scripted run feeds parsed commands to a Game and writes a
 * trace, while an interactive one drives the Game through a window backend or, failing that, a
 * headless one. Failures found before play starts are reported on standard error and end with code
 * 2. runApp wraps it all in the handling of stop signals.
 */
#include "app/app.h"

#include "platform/services/record_file.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/game.h"
#include "app/game_loop.h"
#include "app/monkey.h"
#include "app/options.h"
#include "app/runner.h"
#include "app/session.h"
#include "app/stop_signals.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/core/files.h"
#include "platform/services/record_file.h"

// The desktop window backend, when this build has one.
#if defined(HH_HAVE_SDL) && __has_include("platform/backend/sdl/sdl_backend.h")
#include "platform/backend/sdl/sdl_backend.h"
// Defined only when the build enables SDL and the backend's header is there, so the code below has
// a single macro to test.
#define HH_WINDOW_BACKEND 1
#endif

namespace hh {

namespace {

int usageError(const std::string& why) {
    std::fprintf(stderr, "hammerhouse: %s\n%s", printable(why).c_str(), usageText().c_str());
    return 2;
}

// Either variable is enough, but one that is set to an empty string counts as missing.
bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}

void listScenes(const std::string& assetsDir) {
    const auto& list = gameBuildList();
    for (size_t i = 0; i < list.size(); ++i) {
        // A scene without a file is still listed, so the printed numbers stay the positions in the
        // build list.
        bool present = pathExists(assetsDir + "/scenes/" + list[i] + ".json");
        std::printf("%zu %s%s\n", i, printable(list[i]).c_str(), present ? "" : " (no file yet)");
    }
}

// Lines written to standard error as they happen: errors always, the rest
// with --verbose.
Log::Listener consoleLog(bool verbose) {
    return [verbose](LogLevel level, std::string_view text) {
        // Levels other than error and info print nothing here, even with `verbose` set.
        if (level == LogLevel::error)
            std::fprintf(stderr, "error: %s\n", printable(text).c_str());
        else if (verbose && level == LogLevel::info)
            std::fprintf(stderr, "%s\n", printable(text).c_str());
    };
}

// Returns 2 when the script, the trace file or the start scene fails, otherwise the result of
// runScript. Content and hooks are moved into the Game, so they must not be used after it is
// built.
int runScripted(const Options& o, std::shared_ptr<const Content> content) {
    // A directory opens as a stream on Linux and reads as an empty script.
    if (!isRegularFile(o.script)) {
        std::fprintf(stderr, "hammerhouse: cannot read script %s: %s\n", printable(o.script).c_str(),
                     pathExists(o.script) ? "not a file" : "no such file");
        return 2;
    }
    std::string script;
    if (!readWholeFile(o.script, script)) {
        std::fprintf(stderr, "hammerhouse: cannot read script %s\n", printable(o.script).c_str());
        return 2;
    }
    std::vector<ScriptCommand> commands;
    std::string error;
    if (!parseScript(script, *content, commands, error)) {
        std::fprintf(stderr, "hammerhouse: %s: %s\n", printable(o.script).c_str(), printable(error).c_str());
        return 2;
    }

    // The trace is opened only after the script has parsed: mode "wb" empties an existing file,
    // and a faulty script should not cost the previous trace.
    FILE* out = stdout;
    if (!o.trace.empty()) {
        out = std::fopen(printable(o.trace).c_str(), "wb");
        if (!out) {
            std::fprintf(stderr, "hammerhouse: cannot write trace %s\n", printable(o.trace).c_str());
            return 2;
        }
    }
    // The sink needs the engine for time and frame; it exists once Game is built.
    // Teardown is not part of the run, so the sink closes before the game goes.
    struct Sink {
        // Null while Game's constructor runs; an event sent from there reaches traceLine with a
        // null engine.
        Engine* engine = nullptr;
        bool open = true;
    };
    // Shared because the hook moves into the Game while this function goes on changing the same
    // two fields.
    auto sink = std::make_shared<Sink>();
    Game::Hooks hooks;
    hooks.trace = [sink, out](std::string_view event) {
        if (!sink->open) return;
        std::string line = traceLine(sink->engine, event);
        std::fwrite(line.data(), 1, line.size(), out);
        std::fflush(out);  // whoever follows the trace sees each event as it happens
    };
    hooks.log = consoleLog(o.verbose);
    auto game = std::make_unique<Game>(std::move(content), o, std::move(hooks));
    sink->engine = &game->engine();

    int code = 0;
    std::string failure;
    if (!game->start(o.scene, error)) {
        std::fprintf(stderr, "hammerhouse: %s\n", printable(error).c_str());
        code = 2;
    } else {
        code = runScript(*game, commands, failure);
        if (code != 0) std::fprintf(stderr, "hammerhouse: %s: %s\n", printable(o.script).c_str(), printable(failure).c_str());
    }
    // Closing the sink first drops events sent during teardown before they reach the engine
    // pointer, which dangles once the game is gone.
    sink->open = false;
    game.reset();
    // The hook ignores the result of fwrite, but the stream's error flag stays set, so a disk that
    // filled up midway is noticed here. Standard output is flushed but not closed.
    bool written = std::fflush(out) == 0 && !std::ferror(out);
    if (out != stdout && std::fclose(out) != 0) written = false;
    if (!written) {
        std::fprintf(stderr, "hammerhouse: cannot write the trace%s%s\n", o.trace.empty() ? "" : " ",
                     printable(o.trace).c_str());
        // A failed trace turns success into 2 but does not hide the code of a run that had already
        // failed.
        if (code == 0) code = 2;
    }
    return code;
}

// Opens the desktop window when there is a display; null means run headless.
std::unique_ptr<Backend> openWindow(const Options& o, const std::string& assetsDir, Engine& engine) {
    if (o.headless) return nullptr;
#ifdef HH_WINDOW_BACKEND
    if (!hasDisplay()) {
        std::fprintf(stderr, "hammerhouse: no display; running headless\n");
        return nullptr;
    }
    SdlWindow::Options wo;
    wo.fullScreen = o.fullscreen;
    wo.width = o.screenWidth;
    wo.height = o.screenHeight;
    wo.assetsDir = assetsDir;
    // Holds the engine by reference, so the window must go before the engine does; runInteractive
    // ensures this by declaring the game ahead of the backend.
    wo.onPause = [&engine] {
        engine.store().drain();
        engine.records().drain();
    };
    std::string why;
    auto window = SdlWindow::open(wo, engine.log(), why);
    if (!window) {
        std::fprintf(stderr, "hammerhouse: no window (%s); running headless\n", printable(why).c_str());
        return nullptr;
    }
    // Set only once the window is open, so a fall back to headless leaves the engine's audio
    // device untouched.
    engine.setAudioDevice(makeSdlAudio(assetsDir, engine.log()));
    return std::make_unique<SdlBackend>(std::move(window));
#else
    (void)assetsDir;
    (void)engine;
    std::fprintf(stderr, "hammerhouse: %s; running headless\n",
                 hasDisplay() ? "this build has no window backend" : "no display");
    return nullptr;
#endif
}

int runInteractive(const Options& o, std::shared_ptr<const Content> content) {
    bool wantWindow = !o.headless && hasDisplay();
    // Read before `content` is moved into the Game, as the window needs the path afterwards.
    std::string assetsDir = content->assetsDir();
    Game::Hooks hooks;
    hooks.log = consoleLog(o.verbose);
    // Chosen before it is known whether the window opens. If it does not, the opener installed for
    // the desktop has to be taken out again below.
    if (wantWindow) hooks.services = useDesktopServices;
    Game game(std::move(content), o, std::move(hooks));
    std::unique_ptr<Backend> backend = openWindow(o, assetsDir, game.engine());
    if (!backend) {
        // Headless: addresses are traced, not opened.
        game.engine().app().opener = nullptr;
        backend = std::make_unique<HeadlessBackend>(
            o.dt, Vec2{static_cast<float>(o.screenWidth), static_cast<float>(o.screenHeight)});
    }
    // Comes before game.start so that the start scene already meets the size of the backend in
    // use, which may differ from the one in the options.
    game.engine().setScreenSize(backend->screenSize());
    std::string error;
    if (!game.start(o.scene, error)) {
        std::fprintf(stderr, "hammerhouse: %s\n", printable(error).c_str());
        return 2;
    }
    SessionLoop session(game);
    runGameLoop(game.engine(), *backend, session.hooks());
    return session.exitCode();
}

int runGame(int argc, char** argv) {
#ifdef HH_WINDOW_BACKEND
    if (sdlGlProbeAsked()) return sdlGlProbe();
#endif
    Options o;
    std::string error;
    if (!parseOptions(argc, argv, o, error)) return usageError(error);
    o.systemLanguages = desktopLanguages([](const char* v) { return std::getenv(v); });
    if (o.help) {
        std::fputs(usageText().c_str(), stdout);
        return 0;
    }
    std::string assets = resolveAssetsDir(o.assetsDir);
    // Answered before the content is loaded, so the listing works even when a scene file is
    // broken.
    if (o.listScenes) {
        listScenes(assets);
        return 0;
    }
    // The game does not start on broken content.
    auto content = loadContent(assets, error);
    if (!content) {
        std::fprintf(stderr, "hammerhouse: %s\n", printable(error).c_str());
        return 2;
    }
    // Checked ahead of the choice of run, so a mistyped scene name ends here without a window
    // opening or a trace being emptied.
    if (!content->scene(o.scene)) {
        std::fprintf(stderr, "hammerhouse: no scene \"%s\" (no file scenes/%s.json)\n", printable(o.scene).c_str(),
                     printable(o.scene).c_str());
        return 2;
    }
    // Tested before the script, so the monkey run wins when both are set.
    if (o.monkey) return runMonkey(o, content);
    return o.script.empty() ? runInteractive(o, std::move(content)) : runScripted(o, std::move(content));
}

}  // namespace

// Signals are caught before anything else starts. endByStopSignal has to wait until runGame has
// returned, because only then have the destructors of the game and its backend run.
int runApp(int argc, char** argv) {
    catchStopSignals();
    int code = runGame(argc, argv);
    // Everything is taken down by now, the settings written.
    endByStopSignal();
    return code;
}

}  // namespace hh
