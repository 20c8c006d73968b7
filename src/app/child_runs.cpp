/*
 * Runs the game headless with Autoplay supplying the input, and condenses many seeded runs into
 * medians, maxima and means. The two play functions share one pattern: build a fresh Game, start
 * it at the wanted scene, then alternate Autoplay::step, which fills the event list, with
 * Engine::frame, which consumes it at a fixed 1/60 s. The table functions call them with seeds 1
 * to `runs` and take their time figures only from runs that got to the next scene.
 */
#include "app/child_runs.h"

#include <algorithm>

#include "ads/mob_ads_network.h"
#include "app/autoplay.h"
#include "app/game.h"
#include "platform/ads/ads_sdk.h"
#include "content/chain.h"
#include "touch/collision_script.h"
#include "touch/scene_registry.h"

namespace hh {

ChildRun playMinigameAsChild(const std::shared_ptr<const Content>& content, float mistakes, uint32_t seed,
                             double limitSeconds) {
    ChildRun run;
    Options o;
    o.seed = seed;
    o.autoplay = true;
    o.mistakes = mistakes;
    Game::Hooks hooks;
    hooks.store = [](Log&) { return std::make_unique<KeyValueStore>(); };
    Game game(content, o, std::move(hooks));
    Engine& e = game.engine();
    e.app().opener = nullptr;
    std::string error;
    // The menu's surviving objects (music, the ad manager) first, then the
    // minigame at once; the ads start as the menu's notice starts them.
    if (!game.start("Minigame", error)) return run;
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->InitializeAds();
    Autoplay::Settings s;
    const std::string after = e.sceneAfter("Minigame");  // where the runner leads
    s.finalScene = after;
    s.mistakes = mistakes;
    s.seed = seed;
    s.sceneTimeLimit = static_cast<float>(limitSeconds) + 60;  // the limit here comes first
    Autoplay play(e, s);
    // -1 means the minigame has not been reported yet; zero would not do, as it could be a real
    // start time. Only the first arrival sets the two clocks, so the measured time spans all
    // replays, while every arrival adds an attempt.
    double gameStart = -1, realStart = 0;
    play.onScene = [&](const std::string& scene, double) {
        if (scene != "Minigame") return;
        ++run.attempts;
        if (gameStart < 0) {
            gameStart = e.time().time;
            realStart = e.time().realtime;
        }
    };
    // Holds last frame's state so that an interstitial is counted when it appears: one that stays
    // up for 200 frames adds 1, not 200.
    bool adShown = false;
    std::vector<InputEvent> events;
    const float dt = 1.f / 60.f;
    for (;;) {
        events.clear();
        Autoplay::Status st = play.step(events);
        if (st == Autoplay::Status::finished) {
            run.reached = e.activeSceneName() == after;
            break;
        }
        if (st == Autoplay::Status::failed) break;
        // Tested between frames with a strict comparison, so a run that is cut off can last
        // slightly longer than the limit. Its times are still filled in below, with `reached` left
        // false.
        if (gameStart >= 0 && e.time().time - gameStart > limitSeconds) break;
        e.frame(dt, events);
        bool shown = e.ads().screen().fullScreen == AdsScreen::FullScreen::interstitial;
        if (shown && !adShown && gameStart >= 0) ++run.interstitials;
        adShown = shown;
    }
    if (gameStart >= 0) {
        run.gameSeconds = e.time().time - gameStart;
        run.realSeconds = e.time().realtime - realStart;
    }
    return run;
}

std::vector<std::pair<std::string, std::string>> workScenes() {
    std::vector<std::pair<std::string, std::string>> out;
    std::vector<std::string> order = SceneChain::game().order();
    // Stops one short because the last scene has no successor to pair with. Writing i + 1 < size()
    // rather than i < size() - 1 also keeps an empty order from wrapping round to a huge unsigned
    // bound.
    for (size_t i = 0; i + 1 < order.size(); ++i)
        if (const SceneEntry* e = sceneEntry(order[i]); e && (e->plan == PlayPlan::hold || e->plan == PlayPlan::drag))
            out.emplace_back(order[i], order[i + 1]);
    return out;
}

SceneRun playScene(const std::shared_ptr<const Content>& content, const SceneSetup& setup, uint32_t seed) {
    SceneRun run;
    Options o;
    o.seed = seed;
    o.autoplay = true;
    o.screenWidth = setup.width;
    o.screenHeight = setup.height;
    Game::Hooks hooks;
    hooks.store = [](Log&) { return std::make_unique<KeyValueStore>(); };
    Game game(content, o, std::move(hooks));
    Engine& e = game.engine();
    e.app().opener = nullptr;
    CollisionScript::ArrowCheck = 1;  // a static: as a fresh start of the game has it
    std::string error;
    if (!game.start(setup.scene, error)) return run;
    if (MobAdsNetwork::instance) MobAdsNetwork::instance->InitializeAds();
    Autoplay::Settings s;
    s.finalScene = setup.next;
    s.seed = seed;
    s.tapOnly = setup.tapOnly;
    s.tapMisses = setup.misses;
    // The loop below has no limit of its own, so this is what ends a run that gets stuck: step()
    // then stops returning `playing`.
    s.sceneTimeLimit = static_cast<float>(setup.limitSeconds);
    Autoplay play(e, s);
    const double start = e.time().time;
    std::vector<InputEvent> events;
    for (;;) {
        events.clear();
        Autoplay::Status st = play.step(events);
        if (st != Autoplay::Status::playing) break;
        // The child's own presses, not the taps that close a full-screen ad.
        if (e.ads().screen().fullScreen == AdsScreen::FullScreen::none)
            for (const InputEvent& ev : events) run.taps += ev.kind == InputEvent::Kind::pointer && ev.phase == PointerPhase::began;
        e.frame(1.f / 60.f, events);
    }
    // The loop ends on success and failure alike, so the scene now active decides the result.
    run.finished = e.activeSceneName() == setup.next;
    run.gameSeconds = e.time().time - start;
    return run;
}

namespace {
// Takes its vector by value, so sorting leaves the caller's order alone. {8, 1, 3} gives 3; {8, 1,
// 3, 10} gives (3 + 8) / 2 = 5.5.
double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}
}  // namespace

ChildTable childTable(const std::shared_ptr<const Content>& content, float mistakes, int runs,
                      double limitSeconds) {
    ChildTable t;
    t.mistakes = mistakes;
    t.runs = runs;
    std::vector<double> game, real;
    double attempts = 0;
    for (int seed = 1; seed <= runs; ++seed) {
        ChildRun r = playMinigameAsChild(content, mistakes, static_cast<uint32_t>(seed), limitSeconds);
        // Added before the `reached` test, so the mean covers failed runs too: attempts of 1, 2, 1
        // and 4 give 8 / 4 = 2 even if the last run never arrived, while the medians then use
        // three runs.
        attempts += r.attempts;
        if (!r.reached) continue;
        ++t.reached;
        game.push_back(r.gameSeconds);
        real.push_back(r.realSeconds);
    }
    t.medianSeconds = median(game);
    t.medianRealSeconds = median(real);
    // max_element returns end() for an empty vector, which must not be dereferenced, hence 0 when
    // no run arrived.
    t.maxSeconds = game.empty() ? 0 : *std::max_element(game.begin(), game.end());
    t.maxRealSeconds = real.empty() ? 0 : *std::max_element(real.begin(), real.end());
    t.meanAttempts = runs ? attempts / runs : 0;
    return t;
}

SceneTable sceneTable(const std::shared_ptr<const Content>& content, const SceneSetup& setup, int runs) {
    SceneTable t;
    t.runs = runs;
    std::vector<double> seconds, taps;
    for (int seed = 1; seed <= runs; ++seed) {
        SceneRun r = playScene(content, setup, static_cast<uint32_t>(seed));
        // An unfinished run counts in `runs` but adds neither time nor taps, so compare `finished`
        // with `runs` before relying on the medians.
        if (!r.finished) continue;
        ++t.finished;
        seconds.push_back(r.gameSeconds);
        taps.push_back(r.taps);
    }
    t.medianSeconds = median(seconds);
    t.maxSeconds = seconds.empty() ? 0 : *std::max_element(seconds.begin(), seconds.end());
    t.medianTaps = median(taps);
    return t;
}

}  // namespace hh
