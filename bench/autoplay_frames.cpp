// The whole game played by itself, headless at 1/60 s: the CPU time of every
// frame with the draw list a window builds on the same thread (scene loads
// included, cold, as they come, named), the start-up time, and the heap bytes
// a tween costs. Prints one JSON object; bench/report reads it.
//
// Under `valgrind --tool=callgrind --collect-atstart=no` it counts only the
// frames that load a scene and writes one profile per load, named after the
// scene: the steady figure on a shared machine, where microseconds are not.
// HH_PROFILE_FRAME=N adds a profile of frame N (counted from 0).
// HH_FRAMES_OUT=FILE writes each frame's µs and scene, one frame a line: the
// play is the same every run, so bench/report takes each frame's least over
// several runs, which keeps the frame's own work and drops the machine's
// interruptions (a timer, another process), which fall on other frames.
#include <malloc.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/game.h"
#include "app/options.h"
#include "platform/overlay/overlay_items.h"
#include "platform/render/draw_list.h"
#include "platform/tween/tween.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_ZERO_STATS
#define CALLGRIND_TOGGLE_COLLECT
#define CALLGRIND_DUMP_STATS_AT(name)
#endif

namespace {

double threadSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double wallSeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

long minorFaults() {
    rusage u{};
    getrusage(RUSAGE_THREAD, &u);
    return u.ru_minflt;
}

size_t heapInUse() { return mallinfo2().uordblks; }

double heapPerTween(int n) {
    hh::Engine e;
    std::vector<hh::GameObject*> objs;
    for (int i = 0; i < n; ++i) objs.push_back(e.createObject("o" + std::to_string(i)));
    e.frame(1 / 60.f);
    size_t before = heapInUse();
    for (int i = 0; i < n; ++i)
        hh::tween::move(objs[static_cast<size_t>(i)], {.x = 1, .y = 2, .z = 3, .time = 1, .easetype = hh::Ease::easeOutElastic,
                                                        .looptype = hh::LoopType::pingPong});
    e.frame(1 / 60.f);  // every tween started
    return static_cast<double>(heapInUse() - before) / n;
}

}  // namespace

int main() {
    // A folder of its own: runs side by side must not share the settings file.
    std::string dir = (std::filesystem::temp_directory_path() / "hh-autoplay-frames-XXXXXX").string();
    if (!mkdtemp(dir.data())) {
        std::perror("mkdtemp");
        return 1;
    }

    double w0 = wallSeconds();
    std::string error;
    auto content = hh::loadContent(hh::resolveAssetsDir(""), error);
    if (!content) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    hh::Options o;
    o.dataDir = dir;
    o.autoplay = true;
    hh::Game game(content, o);
    if (!game.start(o.scene, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    hh::Engine& e = game.engine();
    e.frame(1 / 60.f);
    double startup = wallSeconds() - w0;

    hh::Autoplay::Settings s;
    hh::Autoplay play(e, s);
    std::vector<double> frames;
    std::vector<std::string> sceneOf;
    struct Load {
        std::string scene;
        double us, drawUs;
        long faults;
    };
    std::vector<Load> loads;
    struct Slow {
        double us;
        std::string scene;
        long frame;
    };
    std::vector<Slow> slow;
    std::vector<double> draws;
    std::vector<hh::InputEvent> events;
    std::vector<hh::DrawItem> items;
    const hh::Vec2 screen = e.screenSize();
    const char* profile = getenv("HH_PROFILE_FRAME");
    const long profiledFrame = profile ? atol(profile) : -1;
    for (int i = 0; i < 60 * 60 * 20; ++i) {
        events.clear();
        hh::Autoplay::Status st = play.step(events);
        unsigned long before = e.sceneLoads();
        long f0 = minorFaults();
        CALLGRIND_ZERO_STATS;
        CALLGRIND_TOGGLE_COLLECT;
        double t0 = threadSeconds();
        e.frame(1 / 60.f, events);
        double t1 = threadSeconds();
        // What a window does next on the same thread, before it paints.
        hh::View v = hh::currentView(e, screen);
        hh::buildDrawList(e, items);
        hh::appendOverlayItems(e, e.ads().screen(), v, screen, items);
        double us = (threadSeconds() - t0) * 1e6;
        CALLGRIND_TOGGLE_COLLECT;
        if (e.sceneLoads() != before) CALLGRIND_DUMP_STATS_AT(e.activeSceneName().c_str());
        else if (i == profiledFrame) CALLGRIND_DUMP_STATS_AT("frame");
        frames.push_back(us);
        sceneOf.push_back(e.activeSceneName());
        draws.push_back((threadSeconds() - t1) * 1e6);
        if (e.sceneLoads() != before) loads.push_back({e.activeSceneName(), us, draws.back(), minorFaults() - f0});
        slow.push_back({us, e.activeSceneName(), i});
        std::sort(slow.begin(), slow.end(), [](const Slow& a, const Slow& b) { return a.us > b.us; });
        if (slow.size() > 12) slow.pop_back();
        if (st != hh::Autoplay::Status::playing) break;
    }
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    auto at = [&](double q) { return sorted[std::min(sorted.size() - 1, static_cast<size_t>(q * sorted.size()))]; };
    std::printf("{\"frames\": %zu, \"p50_us\": %.2f, \"p99_us\": %.2f, \"max_us\": %.2f, \"startup_ms\": %.1f, ",
                frames.size(), at(0.5), at(0.99), sorted.back(), startup * 1e3);
    std::sort(draws.begin(), draws.end());
    std::printf("\"draw_list_p50_us\": %.2f, \"over_170_us\": %ld, ", draws[draws.size() / 2],
                static_cast<long>(std::count_if(frames.begin(), frames.end(), [](double us) { return us > 170; })));
    std::printf("\"slowest\": [");
    for (size_t i = 0; i < slow.size(); ++i)
        std::printf("%s{\"scene\": \"%s\", \"frame\": %ld, \"us\": %.1f}", i ? ", " : "", slow[i].scene.c_str(),
                    slow[i].frame, slow[i].us);
    std::printf("], ");
    std::printf("\"heap_bytes_per_tween\": %.1f, \"loads\": [", heapPerTween(10000));
    for (size_t i = 0; i < loads.size(); ++i)
        std::printf("%s{\"scene\": \"%s\", \"us\": %.1f, \"draw_us\": %.1f, \"faults\": %ld}", i ? ", " : "",
                    loads[i].scene.c_str(), loads[i].us, loads[i].drawUs, loads[i].faults);
    std::printf("]}\n");
    if (const char* path = getenv("HH_FRAMES_OUT")) {
        if (FILE* f = std::fopen(path, "w")) {
            for (size_t i = 0; i < frames.size(); ++i) std::fprintf(f, "%.2f %s\n", frames[i], sceneOf[i].c_str());
            std::fclose(f);
        } else {
            std::perror(path);
        }
    }
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    return 0;
}
