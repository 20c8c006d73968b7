// What one frame of a real scene costs: the engine's steps, and the draw
// list a backend turns into pixels. A phone's frame budget is 16.7 ms.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "app/game.h"
#include "app/options.h"
#include "platform/render/draw_list.h"

namespace {

std::shared_ptr<const hh::Content> content() {
    static std::shared_ptr<const hh::Content> c = [] {
        std::string error;
        auto loaded = hh::loadContent(hh::resolveAssetsDir(""), error);
        if (!loaded) std::fprintf(stderr, "%s\n", error.c_str());
        return loaded;
    }();
    return c;
}

const char* const kScenes[] = {"Scene1", "Minigame", "Scene2", "Scene3", "Scene5", "Scene4", "Scene6"};

std::unique_ptr<hh::Game> started(const char* scene) {
    hh::Options o;
    o.dataDir = (std::filesystem::temp_directory_path() / "hh-bench").string();
    std::filesystem::create_directories(o.dataDir);
    auto g = std::make_unique<hh::Game>(content(), o);
    std::string error;
    if (!g->start(scene, error)) std::fprintf(stderr, "%s\n", error.c_str());
    for (int i = 0; i < 300; ++i) g->engine().frame(1 / 60.f);  // past the openings
    return g;
}

void BM_SceneFrame(benchmark::State& state) {
    const char* scene = kScenes[state.range(0)];
    auto g = started(scene);
    for (auto _ : state) g->engine().frame(1 / 60.f);
    state.SetLabel(scene);
}
BENCHMARK(BM_SceneFrame)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

void BM_SceneDrawList(benchmark::State& state) {
    const char* scene = kScenes[state.range(0)];
    auto g = started(scene);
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
