/*
 * Stands in for an ad SDK by turning loads, initialisations and full-screen opens and closes into
 * delayed callbacks. A call goes through submit, which queues a Pending entry and, when the thread
 * runs, a Core::Job with the same id. The thread moves finished jobs into Core::done, and handOver
 * matches them by id on the frame thread and runs the callbacks outside the lock. Ad handles hold
 * only a weak Core and reach the network through its owner pointer, so a handle may outlive the
 * network and then does nothing. The full-screen ad sits in shown_, which screen, press and
 * closeShown all read.
 */
#include "platform/ads/simulated_ad_network.h"

#include <algorithm>
#include <chrono>
#include <deque>
#include <map>

#include "platform/core/engine.h"
#include "platform/core/threads.h"
#include "platform/overlay/screen_panel.h"

namespace hh {

std::optional<AdFill> adFillFromName(std::string_view name) {
    if (name == "fill") return AdFill::fill;
    if (name == "nofill") return AdFill::nofill;
    if (name == "offline") return AdFill::offline;
    return std::nullopt;
}

bool configureSimulatedAds(Engine& engine, std::string_view fillName) {
    auto f = adFillFromName(fillName);
    // The cast gives null when the engine runs another SDK, and both conditions are tested before
    // anything is changed.
    auto* net = dynamic_cast<SimulatedAdNetwork*>(&engine.ads());
    if (!f || !net) return false;
    // Affects later requests only, because those already pending carry the fill they were
    // submitted with.
    net->setFill(*f);
    // The game's network starts its thread with the game, not on the frame of the first request.
    net->startNow();
    return true;
}

namespace {
const char* fillName(AdFill f) {
    switch (f) {
        case AdFill::fill: return "fill";
        case AdFill::nofill: return "nofill";
        case AdFill::offline: return "offline";
    }
    return "?";
}

std::string describe(const AdRequest& r) {
    std::string s = "keywords=";
    // The separator goes before each keyword but the first, so a and b give "keywords=a,b".
    for (size_t i = 0; i < r.keywords.size(); ++i) s += (i ? "," : "") + r.keywords[i];
    s += " extras=";
    bool first = true;
    for (const auto& [k, v] : r.extras) {
        s += (first ? "" : ",") + k + ":" + v;
        first = false;
    }
    if (r.childDirected) s += " child-directed=1";
    if (!r.maxAdContentRating.empty()) s += " max-rating=" + r.maxAdContentRating;
    return s;
}

// Starts with a space so that it can be appended straight to the fill name. Unlike the request
// overload it also writes child-directed=0, which tells a configuration that says no from one
// never given.
std::string describe(const std::optional<AdRequestConfiguration>& c) {
    if (!c) return "";
    return std::string(" child-directed=") + (c->childDirected ? "1" : "0") +
           (c->maxAdContentRating.empty() ? "" : " max-rating=" + c->maxAdContentRating);
}

std::string failureMessage(AdFill f) { return f == AdFill::offline ? "Network error" : "No fill"; }
}  // namespace

// ---- the network thread -------------------------------------------------------------

// Work handed to the network thread and the answers it gives back. Only this
// structure is shared between the threads, always under its mutex.
struct SimulatedAdNetwork::Core {
    SimulatedAdNetwork* owner = nullptr;  // frame thread only; null once the network is gone

    std::mutex m;
    std::condition_variable cv;
    bool stop = false;
    // One answer for the thread to produce; id is the link back to the Pending entry that holds
    // the callback.
    struct Job {
        uint64_t id;
        std::chrono::steady_clock::time_point wallDue;
        // False under the engine clock: the thread then answers at once and handOver holds the
        // answer back until its engine time comes.
        bool sleep;
        AdFill fill;  // what the network was set to answer when asked
    };
    std::vector<Job> todo;
    // Answers by job id, kept until handOver collects them.
    std::map<uint64_t, AdFill> done;

    // The mutex is held throughout except while waiting on cv, and the state is looked at afresh
    // after each wake, so a spurious wake does no harm. A stop leaves the remaining jobs
    // unanswered.
    void run() {
        std::unique_lock<std::mutex> lock(m);
        while (!stop) {
            if (todo.empty()) {
                cv.wait(lock);
                continue;
            }
            // Only the earliest job decides how long to sleep. Equal times fall back to the id,
            // which keeps the order of asking.
            auto it = std::min_element(todo.begin(), todo.end(), [](const Job& a, const Job& b) {
                return a.wallDue != b.wallDue ? a.wallDue < b.wallDue : a.id < b.id;
            });
            if (it->sleep && std::chrono::steady_clock::now() < it->wallDue) {
                cv.wait_until(lock, it->wallDue);
                continue;  // a stop or an earlier job may have come in
            }
            // Store the answer before the erase, which invalidates the iterator.
            done[it->id] = it->fill;
            todo.erase(it);
            cv.notify_all();
        }
    }
};

// ---- the ads -------------------------------------------------------------------------

struct SimulatedAdNetwork::Ad {
    enum class Kind { banner, interstitial, rewarded };
    Kind kind;
    std::string unit;
    // Weak, so a handle the game still holds does not keep Core alive after the network is gone.
    std::weak_ptr<Core> core;
    // Set by a filled answer; cleared by a new load and by showing the ad.
    bool loaded = false;
    bool destroyed = false;
    bool visible = true;  // banner: not hidden
    // Number of the latest load. After two quick loads it is 2, so the answer to load 1 no longer
    // matches and is dropped.
    uint64_t loadSerial = 0;

    Ad(Kind k, std::string u, std::weak_ptr<Core> c) : kind(k), unit(std::move(u)), core(std::move(c)) {}
    virtual ~Ad() = default;
    // Null once Core is gone or its owner is cleared, so callers test it each time. Frame thread
    // only, as owner is read without the mutex.
    SimulatedAdNetwork* net() const {
        auto c = core.lock();
        return c ? c->owner : nullptr;
    }
    const char* kindName() const {
        return kind == Kind::banner ? "banner" : kind == Kind::interstitial ? "interstitial" : "rewarded";
    }
    std::string tag() const { return std::string("ads ") + kindName() + " "; }
    void trace(const std::string& what, const std::string& detail = "") const {
        if (auto* n = net()) n->engine_.trace(tag() + what + " " + unit + (detail.empty() ? "" : " " + detail));
    }
    // The base cannot make a shared_ptr to itself, as each concrete handle has its own
    // enable_shared_from_this. The handle must already be owned by a shared_ptr.
    virtual std::shared_ptr<Ad> self() = 0;

    // Notifications, on the frame thread. Handlers are copied first: one may detach itself.
    virtual void onLoaded() = 0;
    virtual void onFailedToLoad(const std::string& message) = 0;
    virtual void onOpening() = 0;
    virtual void onClosed() = 0;
    virtual void onLeftApplication() {}
    virtual void onFailedToShow(const std::string&) {}
    virtual void onEarned(const RewardItem&) {}

    // A rewarded ad that cannot show says so; an interstitial stays silent.
    void showMe(bool silentWhenNotReady) {
        if (SimulatedAdNetwork* n = net()) n->showFullScreen(self(), silentWhenNotReady);
    }

    // Records the request at once, whatever the answer will be, and leaves the result to a later
    // hand-over. A previously filled ad stops being loaded here, so it cannot be shown while the
    // new answer is awaited.
    void load(const AdRequest& request) {
        SimulatedAdNetwork* n = net();
        if (!n || destroyed) return;
        n->requests_.push_back({kindName(), unit, request, n->engine_.time().realtime});
        n->engine_.trace(tag() + "load " + unit + " " + describe(request));
        loaded = false;
        uint64_t serial = ++loadSerial;
        // Weak, so a pending load does not keep the ad alive: once the last handle is released its
        // answer goes nowhere.
        std::weak_ptr<Ad> weak = self();
        n->submit(n->options_.answerDelay, [weak, serial](AdFill answer) {
            auto ad = weak.lock();
            if (!ad || ad->destroyed || ad->loadSerial != serial) return;  // destroyed or loaded again
            if (answer == AdFill::fill) {
                // Set before the handler runs, so a loaded handler may show the ad right away.
                ad->loaded = true;
                ad->trace("loaded");
                ad->onLoaded();
            } else {
                std::string msg = failureMessage(answer);
                ad->trace("failed-to-load", msg);
                ad->onFailedToLoad(msg);
            }
        });
    }
};

namespace {
// Picks the handler by member pointer. An unset one is skipped, since calling an empty
// std::function throws.
template <class Events> void call(const std::function<void()> Events::*h, const Events& ev) {
    auto f = ev.*h;
    if (f) f();
}
}  // namespace

// Banners and interstitials hand the same notifications to the same kind of handlers.
template <class Handle>
class SimWithAdEvents : public Handle, public SimulatedAdNetwork::Ad {
public:
    using SimulatedAdNetwork::Ad::Ad;
    // The qualified name reaches the shared implementation; a plain load here would call itself.
    void load(const AdRequest& r) override { Ad::load(r); }
    // Only marks the ad, and a second call is silent. The object lives on until its last owner
    // lets go, and a load answer still on its way is dropped because of the flag.
    void destroy() override {
        if (destroyed) return;
        trace("destroy");
        destroyed = true;
    }
    const std::string& unitId() const override { return unit; }
    void onLoaded() override { call(&AdEvents::loaded, this->events); }
    void onFailedToLoad(const std::string& m) override {
        auto f = this->events.failedToLoad;
        if (f) f(m);
    }
    void onOpening() override { call(&AdEvents::opening, this->events); }
    void onClosed() override { call(&AdEvents::closed, this->events); }
    void onLeftApplication() override { call(&AdEvents::leftApplication, this->events); }
};

// Showing and hiding only flip a flag that screen() combines with loaded, so a banner shown before
// its answer comes appears once it is filled.
class SimBanner : public SimWithAdEvents<BannerView>, public std::enable_shared_from_this<SimBanner> {
public:
    using SimWithAdEvents::SimWithAdEvents;
    std::shared_ptr<Ad> self() override { return shared_from_this(); }
    void show() override {
        if (destroyed) return;
        trace("show");
        visible = true;
    }
    void hide() override {
        if (destroyed) return;
        trace("hide");
        visible = false;
    }
};

class SimInterstitial : public SimWithAdEvents<InterstitialAd>, public std::enable_shared_from_this<SimInterstitial> {
public:
    using SimWithAdEvents::SimWithAdEvents;
    std::shared_ptr<Ad> self() override { return shared_from_this(); }
    bool isLoaded() const override { return loaded && !destroyed; }
    void show() override;
};

// Has no destroy, so destroyed stays false for this kind and isLoaded needs to look at loaded
// alone.
class SimRewarded : public RewardedAd, public SimulatedAdNetwork::Ad, public std::enable_shared_from_this<SimRewarded> {
public:
    using Ad::Ad;
    std::shared_ptr<Ad> self() override { return shared_from_this(); }
    void load(const AdRequest& r) override { Ad::load(r); }
    bool isLoaded() const override { return loaded; }
    void show() override;
    const std::string& unitId() const override { return unit; }
    void onLoaded() override { call(&RewardedEvents::loaded, events); }
    void onFailedToLoad(const std::string& m) override {
        auto f = events.failedToLoad;
        if (f) f(m);
    }
    void onOpening() override { call(&RewardedEvents::opening, events); }
    void onClosed() override { call(&RewardedEvents::closed, events); }
    void onFailedToShow(const std::string& m) override {
        auto f = events.failedToShow;
        if (f) f(m);
    }
    void onEarned(const RewardItem& r) override {
        auto f = events.earnedReward;
        if (f) f(r);
    }
};

void SimInterstitial::show() { showMe(true); }
void SimRewarded::show() { showMe(false); }

// ---- the network ---------------------------------------------------------------------

SimulatedAdNetwork::SimulatedAdNetwork(Engine& engine, SimulatedAdOptions options)
    : engine_(engine), options_(options), core_(std::make_shared<Core>()) {
    core_->owner = this;
}

// The first call settles the outcome, even when useThread is off at that moment; later calls only
// report whether a thread is running.
bool SimulatedAdNetwork::startThread() {
    if (threadTried_) return thread_.joinable();
    threadTried_ = true;
    if (!options_.useThread) return false;
    // Started with the game (startNow) or on first use, so engines that never
    // ask for an ad have no thread.
    // Where threads cannot start (a browser build without them), the hand-over
    // answers on the frame thread instead.
    tryStartThread(thread_, [core = core_.get()] { core->run(); });
    if (!thread_.joinable()) engine_.log().info("ads: the simulated network answers on the frame thread");
    return thread_.joinable();
}

// Callbacks still pending are dropped without being run.
SimulatedAdNetwork::~SimulatedAdNetwork() {
    {
        // Setting stop under the mutex keeps the thread from missing it between its check and its
        // wait, which would leave the join below hanging.
        std::lock_guard<std::mutex> lock(core_->m);
        core_->stop = true;
        core_->owner = nullptr;
    }
    core_->cv.notify_all();
    // The thread works on a raw Core pointer, so it must have ended before core_ is released.
    if (thread_.joinable()) thread_.join();
}

SimulatedAdNetwork* SimulatedAdNetwork::of(Engine& engine) { return dynamic_cast<SimulatedAdNetwork*>(&engine.ads()); }

void SimulatedAdNetwork::setFill(AdFill f) {
    options_.fill = f;
}

// Queues a callback for a later hand-over, so deliver does not run inside this call, even with no
// delay. A negative delay counts as 0; at real time 10 a delay of 0.5 is due at 10.5.
void SimulatedAdNetwork::submit(float delay, std::function<void(AdFill)> deliver) {
    uint64_t id = ++nextId_;
    double due = engine_.time().realtime + std::max(0.f, delay);
    // useThread is looked at again for each request, so switching it off sends new work to the
    // frame thread even while the thread runs.
    bool threaded = options_.useThread && startThread();
    pending_.push_back({id, due, std::move(deliver), threaded, options_.fill});
    if (!threaded) {
        scheduleHandOver();
        return;
    }
    {
        std::lock_guard<std::mutex> lock(core_->m);
        // The thread cannot read the engine's time, so it gets its own deadline on the steady
        // clock.
        auto wall = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                        std::chrono::duration<double>(std::max(0.f, delay)));
        core_->todo.push_back({id, wall, !options_.engineClock, options_.fill});
    }
    // Wakes the thread from either wait, as the new job may be due before the one it sleeps for.
    core_->cv.notify_all();
    scheduleHandOver();
}

// Keeps at most one hand-over posted at a time, and none when nothing is pending.
void SimulatedAdNetwork::scheduleHandOver() {
    if (handOverPosted_ || pending_.empty()) return;
    handOverPosted_ = true;
    // The posted step may run after the network is destroyed; the weak pointer and the owner test
    // then make it do nothing.
    std::weak_ptr<Core> weak = core_;
    engine_.post([weak] {
        auto c = weak.lock();
        if (c && c->owner) c->owner->handOver();
    });
}

void SimulatedAdNetwork::handOver() {
    // Cleared first, so that a submit made by a callback, or the call at the end, can post the
    // next step.
    handOverPosted_ = false;
    double now = engine_.time().realtime;
    // What is due now; answers it gives rise to wait for a later frame. The
    // frame thread takes what the network thread has queued and never waits
    // for it.
    std::vector<std::pair<Pending, AdFill>> due;
    {
        std::lock_guard<std::mutex> lock(core_->m);
        // Stable, so entries due at the same time keep the order they were asked in; an opening
        // stays ahead of an auto-close with delay 0.
        std::stable_sort(pending_.begin(), pending_.end(),
                         [](const Pending& a, const Pending& b) { return a.due < b.due; });
        for (auto it = pending_.begin(); it != pending_.end();) {
            // The condition before the question mark is the whole "or". Engine-clock and
            // unthreaded entries go by their due time, with 1e-9 s of slack for rounding; the
            // others wait until the thread has put their id in done.
            bool ready = options_.engineClock || !it->threaded ? it->due <= now + 1e-9 : core_->done.count(it->id) > 0;
            if (!ready) {
                ++it;
                continue;
            }
            AdFill answer = it->fill;
            if (it->threaded) {
                if (auto d = core_->done.find(it->id); d != core_->done.end()) {
                    answer = d->second;
                    core_->done.erase(d);
                } else {
                    // Due by the engine's clock before the thread got to it: the answer
                    // it would give, decided when asked, so a run stays the same run.
                    core_->todo.erase(std::remove_if(core_->todo.begin(), core_->todo.end(),
                                                     [&](const Core::Job& j) { return j.id == it->id; }),
                                      core_->todo.end());
                }
            }
            due.emplace_back(std::move(*it), answer);
            it = pending_.erase(it);
        }
    }
    // Runs after the lock is released, because callbacks may call submit, which locks the same
    // mutex. These entries have already left pending_, so additions to it do not disturb the loop.
    for (auto& [p, answer] : due) p.deliver(answer);
    // Looks again while anything is still pending, which is how entries not yet due get their
    // turn.
    scheduleHandOver();
}

// Notes the configuration in force at the call, so a later change does not alter the record.
// Completion comes whatever the fill setting is, nofill and offline included.
void SimulatedAdNetwork::initialize(std::function<void()> completed) {
    ++initCalls_;
    inits_.push_back(config_);
    engine_.trace(std::string("ads initialize ") + fillName(options_.fill) + describe(config_));
    submit(options_.answerDelay, [this, completed = std::move(completed)](AdFill) {
        engine_.trace("ads initialized");
        if (completed) completed();
    });
}

void SimulatedAdNetwork::setRequestConfiguration(const AdRequestConfiguration& config) { config_ = config; }

void SimulatedAdNetwork::setMediationConsent(bool consent) {
    consent_ = consent;
    engine_.trace(std::string("ads mediation-consent ") + (consent ? "1" : "0"));
}

// Only stores and traces the choice, for pauseWhileFullScreen to report; nothing here pauses the
// game.
void SimulatedAdNetwork::setPauseWhileFullScreen(bool on) {
    pause_ = on;
    engine_.trace(std::string("ads pause-while-full-screen ") + (on ? "1" : "0"));
}

std::shared_ptr<BannerView> SimulatedAdNetwork::createBanner(const std::string& unitId, AdSize size,
                                                             AdPosition position) {
    auto b = std::make_shared<SimBanner>(Ad::Kind::banner, unitId, core_);
    engine_.trace("ads banner create " + unitId + (size == AdSize::smartBanner ? " smart" : " standard") +
                  (position == AdPosition::top ? " top" : " bottom"));
    // Weak and single: the newest banner replaces the previous one in screen(), and releasing its
    // last handle takes it off the screen.
    banner_ = b;
    return b;
}

std::shared_ptr<InterstitialAd> SimulatedAdNetwork::createInterstitial(const std::string& unitId) {
    engine_.trace("ads interstitial create " + unitId);
    return std::make_shared<SimInterstitial>(Ad::Kind::interstitial, unitId, core_);
}

std::shared_ptr<RewardedAd> SimulatedAdNetwork::createRewarded(const std::string& unitId) {
    engine_.trace("ads rewarded create " + unitId);
    return std::make_shared<SimRewarded>(Ad::Kind::rewarded, unitId, core_);
}

// Worked out afresh on each call from the ads' flags and the engine's time, so there is no stored
// screen state to keep in step.
AdsScreen SimulatedAdNetwork::screen() const {
    AdsScreen s;
    if (auto b = banner_.lock()) s.banner = b->loaded && b->visible && !b->destroyed;
    if (shown_) {
        s.fullScreen = shown_->kind == Ad::Kind::rewarded ? AdsScreen::FullScreen::rewarded
                                                          : AdsScreen::FullScreen::interstitial;
        // A 1.2 cm button in the top right corner, away from where the game's
        // own buttons take a child's taps, after a short wait.
        Vec2 sc = engine_.screenSize();
        // Without a screen size the button keeps its default geometry, which avoids dividing by
        // zero.
        if (sc.x > 0 && sc.y > 0) {
            float cm = screenCentimetre(sc), half = 0.6f * cm;
            // Sizes are fractions of the screen. With 1000 x 500 pixels and 50 pixels to the
            // centimetre, half is 30, the half size is 0.03 by 0.06 and the centre lies at 0.96,
            // 0.92, leaving a 0.2 cm margin.
            s.closeHalfSize = {half / sc.x, half / sc.y};
            s.closeCenter = {(sc.x - 0.2f * cm - half) / sc.x, (sc.y - 0.2f * cm - half) / sc.y};
        }
        // The wait is held between 0 and 5 s, so a setting of 8 still shows the button after 5.
        s.closeShown = engine_.time().realtime - shownAt_ + 1e-9 >= std::clamp(options_.closeButtonAfter, 0.f, 5.f);
    }
    return s;
}

// Takes a point in screen fractions. While a full-screen ad is up each press counts as taken, even
// one that misses the button or comes before it appears, so it does not reach the game beneath.
bool SimulatedAdNetwork::press(Vec2 p) {
    AdsScreen s = screen();
    if (s.fullScreen != AdsScreen::FullScreen::none) {
        if (s.closeShown && std::abs(p.x - s.closeCenter.x) <= s.closeHalfSize.x &&
            std::abs(p.y - s.closeCenter.y) <= s.closeHalfSize.y)
            closeFullScreen();
        return true;
    }
    return false;
}

void SimulatedAdNetwork::takePresses(std::vector<InputEvent>& events, Vec2 screenSize) {
    // Also guards the divisions that turn pixels into fractions.
    if (events.empty() || screenSize.x <= 0 || screenSize.y <= 0) return;
    capture_.filter(events, [&](Vec2 p) { return press({p.x / screenSize.x, p.y / screenSize.y}); });
}

void SimulatedAdNetwork::closeFullScreen() { closeShown(true); }

// Frees the screen at once, while the handlers hear of it at a later hand-over.
void SimulatedAdNetwork::closeShown(bool byButton) {
    if (!shown_) return;
    std::shared_ptr<Ad> ad = std::move(shown_);
    shown_.reset();
    // Decided by the time open at closing, not at delivery. With rewardAfter 1, closing after 0.6
    // s earns nothing and an auto-close after 2 s does.
    bool earned = ad->kind == Ad::Kind::rewarded && engine_.time().realtime - shownAt_ + 1e-9 >= options_.rewardAfter;
    engine_.trace(ad->tag() + (byButton ? "close-button " : "auto-close ") + ad->unit);
    // The callback owns the ad, so its notifications arrive even if the game has released the
    // handle. The reward comes before the closed notice.
    submit(0, [ad, earned](AdFill) {
        if (earned) {
            RewardItem item;
            ad->trace("earned-reward");
            ad->onEarned(item);
        }
        ad->trace("closed");
        ad->onClosed();
    });
}

// Goes through submit so that the handler does not run inside the game's own show call.
void SimulatedAdNetwork::submitFailedToShow(Ad& ad) {
    std::shared_ptr<Ad> keep = ad.self();
    submit(0, [keep](AdFill) {
        keep->trace("failed-to-show", "Ad not ready");
        keep->onFailedToShow("Ad not ready");
    });
}

void SimulatedAdNetwork::showFullScreen(const std::shared_ptr<Ad>& ad, bool silentWhenNotReady) {
    if (ad->destroyed) return;
    // An ad refused because another is on screen stays loaded and can be shown later.
    if (!ad->loaded || shown_) {
        engine_.trace(ad->tag() + "show " + ad->unit + " not-ready");
        if (!silentWhenNotReady) submitFailedToShow(*ad);
        return;
    }
    engine_.trace(ad->tag() + "show " + ad->unit);
    ad->loaded = false;  // an ad shows once
    shown_ = ad;
    shownAt_ = engine_.time().realtime;
    // Marks this show for its auto-close timer. If show 1 is closed by its button and show 2
    // follows, the first timer finds 2 instead of 1 and leaves the new ad alone.
    uint64_t serial = ++showSerial_;
    submit(0, [ad](AdFill) {
        ad->trace("opening");
        ad->onOpening();
    });
    // A timer that finds its ad already closed and no newer show still matches the serial;
    // closeShown then returns because shown_ is empty.
    if (options_.autoCloseAfter >= 0) {
        std::weak_ptr<Core> weak = core_;
        submit(options_.autoCloseAfter, [weak, serial](AdFill) {
            auto c = weak.lock();
            if (c && c->owner && c->owner->showSerial_ == serial) c->owner->closeShown(false);
        });
    }
}

}  // namespace hh
