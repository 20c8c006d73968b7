// What loading a scene costs: the frame that switches to it (the old scene
// unloaded, the new one built and woken) and the frame after it (every start
// step), per scene of the chain, warm (the same load again and again) and
// cold (each time a fresh game's first load of it, as a player meets it);
// and reading every file at start.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "bench_game.h"
#include "content/chain.h"

namespace {

// The chain in playing order, then the ad network's test panel.
const std::vector<std::string>& scenes() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> v = hh::SceneChain::game().order();
        v.push_back("AdTest");
        return v;
    }();
    return list;
}
const int kLast = static_cast<int>(scenes().size()) - 1;

// Times frame `which` (0: the switch, 1: the first frame of the new scene).
void loadFrames(benchmark::State& state, int which) {
    const std::string& scene = scenes()[static_cast<size_t>(state.range(0))];
    auto g = hh::bench::started("Scene1", 10);
    hh::Engine& e = g->engine();
    for (auto _ : state) {
        e.loadScene(scene);
        for (int f = 0; f < 2; ++f) {
            auto t0 = std::chrono::steady_clock::now();
            e.frame(1 / 60.f);
            auto t1 = std::chrono::steady_clock::now();
            if (f == which) state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        }
    }
    if (e.activeSceneName() != scene) state.SkipWithError("the scene did not load");
    state.SetLabel(scene);
}

void BM_SceneLoadFrame(benchmark::State& state) { loadFrames(state, 0); }
BENCHMARK(BM_SceneLoadFrame)->DenseRange(0, kLast)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_SceneFirstFrame(benchmark::State& state) { loadFrames(state, 1); }
BENCHMARK(BM_SceneFirstFrame)->DenseRange(0, kLast)->UseManualTime()->Unit(benchmark::kMicrosecond);

// A fresh game each time, started at Scene1 and run a second, then the
// caches filled with other data (as a scene's minutes of play leave them),
// then the one load timed: nothing of that scene built before in this game.
void BM_SceneLoadCold(benchmark::State& state) {
    const std::string& scene = scenes()[static_cast<size_t>(state.range(0))];
    static std::vector<char> other(64 << 20);
    for (auto _ : state) {
        auto g = hh::bench::started("Scene1", 60);
        hh::Engine& e = g->engine();
        e.loadScene(scene);
        for (size_t i = 0; i < other.size(); i += 64) other[i] = static_cast<char>(other[i] + 1);
        benchmark::ClobberMemory();
        auto t0 = std::chrono::steady_clock::now();
        e.frame(1 / 60.f);
        auto t1 = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
        if (e.activeSceneName() != scene) state.SkipWithError("the scene did not load");
    }
    state.SetLabel(scene);
}
BENCHMARK(BM_SceneLoadCold)->DenseRange(1, 8)->UseManualTime()->Unit(benchmark::kMicrosecond)->Iterations(30);

// Reading and checking every scene, sprite collection and sound header, as at start.
void BM_ContentLoad(benchmark::State& state) {
    std::string dir = hh::resolveAssetsDir("");
    for (auto _ : state) {
        hh::Content c;
        std::string error;
        if (!c.loadAssets(dir, error)) state.SkipWithError(error.c_str());
        benchmark::DoNotOptimize(&c);
    }
}
BENCHMARK(BM_ContentLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
