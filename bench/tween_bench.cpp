// Cost of the tween facility per tween and frame, against a bare loop that
// computes the same curve over the same data; and name lookup in big scenes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/tween/tween.h"
#include "platform/tween/tween_system.h"

namespace {

using namespace hh;
constexpr float kFrame = 1 / 60.f;

void perTween(benchmark::State& state, int64_t n) {
    state.counters["per_tween"] =
        benchmark::Counter(double(state.iterations()) * double(n), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Calls the tween system's advance directly, so engine steps outside it are not in the timed loop.
void BM_TweenStep(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    Engine e;
    for (int i = 0; i < n; ++i) {
        GameObject* o = e.createObject("o" + std::to_string(i));
        o->transform().setPosition({float(i % 100), float(i / 100), 0});
        // Different lengths, so the runs turn at different frames as in a real scene.
        tween::move(o, {.x = float(i % 100) + 1, .y = 2, .time = 0.5f + float(i % 7) * 0.1f,
                        .easetype = Ease::easeOutElastic, .looptype = LoopType::pingPong});
    }
    e.frame(kFrame);  // every tween has started
    TweenSystem& tw = e.tweens();
    // 300 steps are 5 s of tween time, over four times the longest duration of 1.1 s.
    for (int i = 0; i < 300; ++i) tw.advance(kFrame);  // the same warm-up as the peers get
    for (auto _ : state) tw.advance(kFrame);
    benchmark::DoNotOptimize(e.objects().back()->transform().position());
    perTween(state, n);
}
BENCHMARK(BM_TweenStep)->Arg(1000)->Arg(10000)->Arg(100000);

// The baseline: the same starts, x and y targets, durations and easing as BM_TweenStep, but in a
// flat array with no engine, so the two per_tween figures can be compared at equal n.
void BM_BareLoop(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    struct Item {
        Vec3 start, target;
        double elapsed = 0;
        float duration = 1;
        bool backward = false;
    };
    std::vector<Item> items(n);
    std::vector<Vec3> out(n);
    for (size_t i = 0; i < n; ++i) {
        items[i].start = {float(i % 100), float(i / 100), 0};
        items[i].target = {float(i % 100) + 1, 2, 0};
        items[i].duration = 0.5f + float(i % 7) * 0.1f;
    }
    for (auto _ : state) {
        for (size_t i = 0; i < n; ++i) {
            Item& it = items[i];
            it.elapsed += kFrame;
            // At the end of a run the leftover time is dropped and the output lands exactly on an
            // endpoint, without going through ease. The flag is flipped first, so true here means
            // a forward run has just ended at target. With a duration of 0.5 the first turn comes
            // on the 30th step.
            if (it.elapsed >= it.duration) {
                it.elapsed = 0;
                it.backward = !it.backward;
                out[i] = it.backward ? it.target : it.start;
                continue;
            }
            auto p = static_cast<float>(it.elapsed / it.duration);
            // A backward run reads the same curve from its end: p = 0.25 samples ease at 0.75.
            float f = ease(Ease::easeOutElastic, it.backward ? 1 - p : p);
            out[i] = it.start + (it.target - it.start) * f;
        }
        benchmark::ClobberMemory();
    }
    benchmark::DoNotOptimize(out.data());
    perTween(state, static_cast<int64_t>(n));
}
BENCHMARK(BM_BareLoop)->Arg(1000)->Arg(10000)->Arg(100000);

void BM_FindByName(benchmark::State& state) {
    const auto n = static_cast<int>(state.range(0));
    Engine e;
    for (int i = 0; i < n; ++i) e.createObject("item" + std::to_string(i));
    // The first, middle and last names created, plus one that matches nothing; the reported time
    // is an average over these four.
    const std::string names[] = {"item0", "item" + std::to_string(n / 2), "item" + std::to_string(n - 1), "missing"};
    size_t k = 0;
    for (auto _ : state) {
        // The mask wraps k only because names holds four entries; a count that is not a power of
        // two would need a modulo.
        benchmark::DoNotOptimize(e.find(names[k & 3]));
        ++k;
    }
}
BENCHMARK(BM_FindByName)->Arg(1000)->Arg(10000);

}  // namespace

BENCHMARK_MAIN();
