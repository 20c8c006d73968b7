#include "app/session.h"

#include <cstdio>

#include "app/autoplay.h"
#include "app/game.h"
#include "app/screenshots.h"
#include "platform/ads/simulated_ad_network.h"

namespace hh {

void setUpSession(Game& game) {
    // The option was checked by the parser; another SDK simply ignores it.
    configureSimulatedAds(game.engine(), game.options().ads);
    // Offline means no network at all, so the ad break shows its plain overlay too.
    if (game.options().ads == "offline") game.engine().app().setInternetReachable(false);
    game.engine().app().settings.parentalGate = game.options().gate;
}

SessionLoop::SessionLoop(Game& game) : game_(game) {
    const Options& o = game.options();
    if (!o.screenshotDir.empty()) {
        shots_ = std::make_unique<ScreenshotWriter>(game.engine(), game.content().assetsDir(), o.screenshotDir);
        // A picture job that can write no picture fails at once, not after playing through.
        if (!shots_->ready()) {
            std::fprintf(stderr, "hammerhouse: %s\n", printable(shots_->failure()).c_str());
            exitCode_ = 2;
            over_ = true;
            return;
        }
    }
    if (!o.autoplay) return;
    Autoplay::Settings s;
    s.rounds = o.loop;
    s.mistakes = o.mistakes;
    s.tapOnly = o.tapOnly;
    s.seed = o.seed;
    autoplay_ = std::make_unique<Autoplay>(game.engine(), s);
    autoplay_->onScene = [](const std::string& scene, double t) {
        std::printf("autoplay: %s at %.3f s\n", printable(scene).c_str(), t);
        std::fflush(stdout);
    };
}

SessionLoop::~SessionLoop() = default;

LoopHooks SessionLoop::hooks() {
    LoopHooks h;
    if (autoplay_) {
        h.input = [this](std::vector<InputEvent>& events) {
            switch (autoplay_->step(events)) {
                case Autoplay::Status::playing: break;
                case Autoplay::Status::finished:
                    over_ = true;
                    break;
                case Autoplay::Status::failed:
                    std::fprintf(stderr, "hammerhouse: autoplay: %s\n", printable(autoplay_->failure()).c_str());
                    exitCode_ = 1;
                    over_ = true;
                    break;
            }
        };
    }
    h.done = [this] {
        afterFrame();
        return over_;
    };
    if (over_) h.maxFrames = 0;  // nothing to play for
    return h;
}

// Pictures of each scene: a little after it starts, and once it is in play.
void SessionLoop::afterFrame() {
    if (!shots_ && !onPicture) return;
    Engine& e = game_.engine();
    if (e.activeSceneName() != scene_) {
        scene_ = e.activeSceneName();
        sceneStart_ = e.time().time;
        shotsTaken_ = 0;
    }
    struct Moment {
        double at;
        const char* suffix;
    };
    static constexpr Moment kMoments[] = {{3, ""}, {12, "-play"}};
    if (over_ && shotsTaken_ == 0) {  // the last scene, reached as the run ends
        shotsTaken_ = 2;
        picture(scene_);
        return;
    }
    if (shotsTaken_ >= 2 || e.time().time - sceneStart_ < kMoments[shotsTaken_].at) return;
    picture(scene_ + kMoments[shotsTaken_++].suffix);
}

// Writes the picture (a failure ends the run with 1), then tells onPicture.
void SessionLoop::picture(const std::string& name) {
    if (shots_) {
        if (shots_->save(name)) {
            std::printf("screenshot: %s/%s.png\n", printable(shots_->dir()).c_str(), printable(name).c_str());
            std::fflush(stdout);
        } else {
            std::fprintf(stderr, "hammerhouse: %s\n", printable(shots_->failure()).c_str());
            exitCode_ = 1;
            over_ = true;
        }
    }
    if (onPicture) onPicture(name);
}

}  // namespace hh
