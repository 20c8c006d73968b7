// The window as a player feels it, under a real (or virtual) display:
//  - present intervals over a minute of the minigame played by autoplay:
//    how many exceed 1.5 display periods, and how many of those followed a
//    frame whose own work (input, step, draw) took over a period;
//  - the CPU a window costs while it waits for the child: the consent
//    question, the menu, and Scene2 before its first press, once resting.
// Prints Markdown rows (bench/report adds them to its table). Needs a
// display: run it under `xvfb-run -a -s "-screen 0 1920x1080x24"`.
//
//   window_present                 every row (the waiting windows run side by side)
//   window_present minigame [S]    S seconds of the minigame (default 60)
//   window_present idle SCENE CONSENTED SETTLE SECONDS
// HH_DEBUG=1 prints each slow interval of the minigame on stderr.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/game.h"
#include "app/game_loop.h"
#include "app/options.h"
#include "app/session.h"
#if defined(HH_HAVE_SDL)
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/backend/sdl/sdl_backend.h"
#endif

extern char** environ;

namespace {

#if defined(HH_HAVE_SDL)
double cpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto s = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) * 1e-6; };
    return s(u.ru_utime) + s(u.ru_stime);
}

std::string tempDir(const std::string& tag, bool consented) {
    auto dir = std::filesystem::temp_directory_path() / ("hh-window-present-" + tag + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    if (consented) std::ofstream(dir / "settings.json") << R"({"Concent": 1, "ConsentSet": 1})";
    return dir.string();
}

// Times each frame of the loop: when it started, when it was drawn, when it was shown.
class TimedBackend : public hh::Backend {
public:
    explicit TimedBackend(hh::SdlBackend& inner) : inner_(inner) {}
    bool pollEvents(std::vector<hh::InputEvent>& out) override {
        start_ = inner_.window().now();
        return inner_.pollEvents(out);
    }
    float frameTime() override { return inner_.frameTime(); }
    hh::Vec2 screenSize() const override { return inner_.screenSize(); }
    void draw(hh::Engine& engine) override {
        inner_.draw(engine);
        drawn_ = inner_.window().now();
    }
    void present() override {
        inner_.present();
        shown_ = inner_.window().now();
    }
    double start_ = 0, drawn_ = 0, shown_ = 0;

private:
    hh::SdlBackend& inner_;
};

struct Session {
    std::shared_ptr<const hh::Content> content;
    std::unique_ptr<hh::Game> game;
    std::unique_ptr<hh::SdlBackend> backend;
};

bool open(Session& s, hh::Options o) {
    std::string error;
    s.content = hh::loadContent(hh::resolveAssetsDir(""), error);
    if (!s.content) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    s.game = std::make_unique<hh::Game>(s.content, o);
    hh::SdlWindow::Options wo;
    wo.assetsDir = s.content->assetsDir();
    auto window = hh::SdlWindow::open(wo, s.game->engine().log(), error);
    if (!window) {
        std::fprintf(stderr, "no window: %s\n", error.c_str());
        return false;
    }
    s.game->engine().setAudioDevice(hh::makeSdlAudio(s.content->assetsDir(), s.game->engine().log()));
    s.backend = std::make_unique<hh::SdlBackend>(std::move(window));
    s.game->engine().setScreenSize(s.backend->screenSize());
    if (!s.game->start(o.scene, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return false;
    }
    return true;
}

int minigame(double seconds) {
    hh::Options o;
    o.scene = "Minigame";
    o.autoplay = true;
    o.loop = 0;
    o.dataDir = tempDir("minigame", true);
    Session s;
    if (!open(s, o)) return 1;
    hh::Engine& e = s.game->engine();
    hh::SessionLoop session(*s.game);
    TimedBackend timed(*s.backend);
    const double period = s.backend->window().period();
    std::vector<double> intervals;
    long slow = 0, slowOwn = 0, overran = 0;
    double shown = 0, lastShown = -1;
    bool leaving = false;
    double lastStart = 0;
    hh::LoopHooks h = session.hooks();
    auto done = h.done;
    const double limit = s.backend->window().now() + seconds * 4 + 60;
    h.done = [&] {
        bool inGame = e.activeSceneName() == "Minigame";
        if (inGame && lastShown >= 0) {
            double interval = timed.shown_ - lastShown, work = timed.drawn_ - timed.start_;
            intervals.push_back(interval);
            shown += interval;
            if (work > period) ++overran;
            if (std::getenv("HH_DEBUG") && interval > 1.5 * period)
                std::fprintf(stderr, "slow: %.1f ms interval, %.1f ms work, started %.1f ms after the last\n",
                             interval * 1e3, work * 1e3, (timed.start_ - lastStart) * 1e3);
            if (interval > 1.5 * period) {
                ++slow;
                if (work > period) ++slowOwn;
            }
        }
        lastShown = inGame ? timed.shown_ : -1;
        lastStart = timed.start_;
        // Won: straight back to the minigame (the next scene's load is not its frames).
        if (!inGame && !leaving) e.loadScene("Minigame");
        leaving = !inGame;
        return shown >= seconds || timed.shown_ > limit || done();
    };
    hh::runGameLoop(e, timed, h);
    std::filesystem::remove_all(o.dataDir);
    if (intervals.empty()) return 1;
    std::sort(intervals.begin(), intervals.end());
    auto at = [&](double q) { return intervals[static_cast<size_t>(q * static_cast<double>(intervals.size() - 1))]; };
    std::printf("| window under Xvfb, %.0f s of the minigame (autoplay): present intervals p50 / p99 / max "
                "(display period %.1f ms) | %.1f / %.1f / %.1f ms over %zu frames; %ld over 1.5 periods, %ld of them "
                "after a frame whose own work took over a period (%ld frames did) |\n",
                shown, period * 1e3, at(0.5) * 1e3, at(0.99) * 1e3, intervals.back() * 1e3, intervals.size(), slow,
                slowOwn, overran);
    return 0;
}

int idle(const std::string& scene, bool consented, double settle, double seconds) {
    hh::Options o;
    o.scene = scene;
    o.dataDir = tempDir("idle", consented);
    Session s;
    if (!open(s, o)) return 1;
    hh::Engine& e = s.game->engine();
    hh::SdlWindow& w = s.backend->window();
    const double t0 = w.now();
    double c0 = -1;
    long frames = 0, drawn0 = 0;
    hh::LoopHooks h;
    h.done = [&] {
        double t = w.now() - t0;
        if (c0 < 0 && t >= settle) {
            c0 = cpuSeconds();
            drawn0 = frames;
        }
        ++frames;
        return t >= settle + seconds;
    };
    hh::runGameLoop(e, *s.backend, h);
    double cpu = cpuSeconds() - c0;
    std::printf("IDLE %.4f %.1f %d\n", cpu / seconds, static_cast<double>(frames - drawn0) / seconds, w.resting());
    std::filesystem::remove_all(o.dataDir);
    return 0;
}

struct Child {
    pid_t pid = -1;
    FILE* out = nullptr;
};

// A case in a process of its own, so that each starts as the game does.
Child spawn(const std::vector<std::string>& args) {
    int fds[2];
    Child c;
    if (pipe(fds) != 0) return c;
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    std::vector<std::string> all = {"/proc/self/exe"};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&c.pid, "/proc/self/exe", &fa, nullptr, argv.data(), environ) != 0) c.pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    c.out = fdopen(fds[0], "r");
    return c;
}

std::string finish(Child& c) {
    std::string out;
    char buf[512];
    while (c.out && std::fgets(buf, sizeof buf, c.out)) out += buf;
    if (c.out) std::fclose(c.out);
    if (c.pid > 0) waitpid(c.pid, nullptr, 0);
    return out;
}

int all() {
    // The waiting windows are measured from 12 s, once they rest (10 s
    // without a touch), and also from 6 s, as the window's figures were
    // first measured (4 s awake at the display's rate, then resting).
    struct Case {
        const char* what;
        const char* scene;
        const char* consented;
    };
    const Case cases[] = {{"the consent question (first start)", "Scene1", "0"},
                          {"the menu with its privacy notice", "Scene1", "1"},
                          {"a construction scene waiting for its first press (Scene2)", "Scene2", "1"}};
    // The minigame alone first: windows waiting beside it would take their share of the machine.
    int code = minigame(60);
    std::vector<Child> rested, early;
    for (const Case& c : cases) rested.push_back(spawn({"idle", c.scene, c.consented, "12", "10"}));
    for (const Case& c : cases) early.push_back(spawn({"idle", c.scene, c.consented, "6", "10"}));
    for (size_t i = 0; i < std::size(cases); ++i) {
        float a = -1, fa = 0, b = -1, fb = 0;
        int ra = 0, rb = 0;
        std::sscanf(finish(rested[i]).c_str(), "IDLE %f %f %d", &a, &fa, &ra);
        std::sscanf(finish(early[i]).c_str(), "IDLE %f %f %d", &b, &fb, &rb);
        if (a < 0 || b < 0) {
            std::printf("| window left waiting under Xvfb, %s | failed |\n", cases[i].what);
            code = 1;
            continue;
        }
        std::printf("| window left waiting under Xvfb, %s: CPU seconds per second over 10 s, resting (from 12 s) / "
                    "from 6 s | %.3f (%.0f passes a second) / %.3f |\n",
                    cases[i].what, a, fa, b);
    }
    return code;
}
#endif

}  // namespace

int main(int argc, char** argv) {
#if defined(HH_HAVE_SDL)
    // The window asks a copy of this program which GL driver the display has.
    if (hh::sdlGlProbeAsked()) return hh::sdlGlProbe();
    std::vector<std::string> a(argv + 1, argv + argc);
    if (a.empty()) return all();
    if (a[0] == "minigame") return minigame(a.size() > 1 ? std::atof(a[1].c_str()) : 60);
    if (a[0] == "idle" && a.size() == 5)
        return idle(a[1], a[2] == "1", std::atof(a[3].c_str()), std::atof(a[4].c_str()));
    std::fprintf(stderr, "usage: window_present [minigame [SECONDS] | idle SCENE CONSENTED SETTLE SECONDS]\n");
    return 2;
#else
    (void)argc;
    (void)argv;
    std::printf("| window present intervals and waiting windows | skipped: this build has no window backend |\n");
    return 0;
#endif
}
