// What one frame of a real scene costs: the engine's steps, and the draw
// list a backend turns into pixels. A phone's frame budget is 16.7 ms.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench_game.h"
#include "content/chain.h"
#include "platform/render/draw_list.h"

namespace {

// The chain in playing order.
const std::vector<std::string> kScenes = hh::SceneChain::game().order();
const int kLast = static_cast<int>(kScenes.size()) - 1;

void BM_SceneFrame(benchmark::State& state) {
    const std::string& scene = kScenes[static_cast<size_t>(state.range(0))];
    auto g = hh::bench::started(scene.c_str(), 300);  // past the openings
    for (auto _ : state) g->engine().frame(1 / 60.f);
    state.SetLabel(scene);
}
BENCHMARK(BM_SceneFrame)->DenseRange(0, kLast)->Unit(benchmark::kMicrosecond);

void BM_SceneDrawList(benchmark::State& state) {
    const std::string& scene = kScenes[static_cast<size_t>(state.range(0))];
    auto g = hh::bench::started(scene.c_str(), 300);  // past the openings
    std::vector<hh::DrawItem> items;
    for (auto _ : state) {
        hh::buildDrawList(g->engine(), items);
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["items"] = static_cast<double>(items.size());
    state.SetLabel(scene);
}
BENCHMARK(BM_SceneDrawList)->DenseRange(0, kLast)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
