// What one frame of a real scene costs: the engine's steps, and the draw
// list a backend turns into pixels. A phone's frame budget is 16.7 ms.
#include <benchmark/benchmark.h>

#include "bench_game.h"
#include "platform/render/draw_list.h"

namespace {

const char* const kScenes[] = {"Scene1", "Minigame", "Scene2", "Scene3", "Scene5", "Scene4", "Scene6"};

void BM_SceneFrame(benchmark::State& state) {
    const char* scene = kScenes[state.range(0)];
    auto g = hh::bench::started(scene, 300);  // past the openings
    for (auto _ : state) g->engine().frame(1 / 60.f);
    state.SetLabel(scene);
}
BENCHMARK(BM_SceneFrame)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

void BM_SceneDrawList(benchmark::State& state) {
    const char* scene = kScenes[state.range(0)];
    auto g = hh::bench::started(scene, 300);  // past the openings
    std::vector<hh::DrawItem> items;
    for (auto _ : state) {
        hh::buildDrawList(g->engine(), items);
        benchmark::DoNotOptimize(items.data());
    }
    state.counters["items"] = static_cast<double>(items.size());
    state.SetLabel(scene);
}
BENCHMARK(BM_SceneDrawList)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
