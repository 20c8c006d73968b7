// Many tweened sprites: one frame of the engine (every sprite's move tween)
// and the draw list built from it, per item and in total.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/draw_list.h"
#include "platform/render/sprites.h"
#include "platform/tween/tween.h"

namespace {

using namespace hh;
constexpr float kFrame = 1 / 60.f;

// Lays n sprites on a grid 100 wide and 0.1 apart, cycling image, depth and sorting order by
// different moduli. For i = 250 that gives position (5, 0.2, 0), sprite s2 and sorting order 1.
void fill(Engine& e, int n) {
    SpriteCollection col;
    col.name = "bench";
    for (int i = 0; i < 8; ++i) col.sprites.push_back({"s" + std::to_string(i), {1, 1}, "", {1, 1, 1, 1}});
    e.sprites().add(col);
    for (int i = 0; i < n; ++i) {
        GameObject* o = e.createObject("o" + std::to_string(i));
        o->transform().setPosition({float(i % 100) * 0.1f, float(i / 100) * 0.1f, float(i % 5)});
        auto* s = o->addComponent<ToolkitSprite>();
        s->collection = "bench";
        s->sprite = "s" + std::to_string(i % 8);
        s->color = {1, 1, 1, 1};
        s->sortingOrder = i % 3;
        // Durations run from 0.5 to 1.1 s, and the ping-pong loop keeps the sprites moving however
        // many iterations the benchmark picks.
        tween::move(o, {.x = float(i % 100) * 0.1f + 1, .y = 2, .time = 0.5f + float(i % 7) * 0.1f,
                        .easetype = Ease::easeOutElastic, .looptype = LoopType::pingPong});
    }
    // Run here, before the caller's timed loop, so that first-frame work stays out of the figures.
    e.frame(kFrame);
}

// Rate plus invert turns the count into seconds per item: 1000 iterations of 100 items in 0.01 s
// are 10 million items a second, shown as 100 ns.
void perItem(benchmark::State& state, int64_t n) {
    state.counters["per_item"] = benchmark::Counter(double(state.iterations()) * double(n),
                                                    benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The frame and the draw list together: what a painter waits for.
void BM_TweenedSprites(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    Engine e;
    fill(e, n);
    std::vector<DrawItem> items;
    for (auto _ : state) {
        e.frame(kFrame);
        buildDrawList(e, items);
        benchmark::DoNotOptimize(items.data());
    }
    perItem(state, n);
}
BENCHMARK(BM_TweenedSprites)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

// No frame runs inside the loop, so the scene stands still; subtracting this from
// BM_TweenedSprites at the same n estimates the engine's share.
void BM_DrawListOnly(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    Engine e;
    fill(e, n);
    std::vector<DrawItem> items;
    for (auto _ : state) {
        buildDrawList(e, items);
        benchmark::DoNotOptimize(items.data());
    }
    perItem(state, n);
}
BENCHMARK(BM_DrawListOnly)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
