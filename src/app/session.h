// Per-session wiring that depends on the options: the simulated ad network
// (--ads), autoplay input (--autoplay, --loop), screenshots
// (--screenshot-dir). Every run of the game — window, headless loop,
// scripted runner, test fixture — passes through here, so a feature that
// reads an option is wired in one place.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "app/game_loop.h"

namespace hh {

class Game;
class Autoplay;
class ScreenshotWriter;

/// Called once the engine exists, before the first scene loads.
void setUpSession(Game& game);

/// The free-running game loop's extras (not the scripted runner's): autoplay
/// input, and with it a picture of every scene it reaches.
class SessionLoop {
public:
    explicit SessionLoop(Game& game);
    ~SessionLoop();
    LoopHooks hooks();
    /// 0; 1 when autoplay did not get through or a picture could not be
    /// written; 2 when the picture folder cannot be made.
    int exitCode() const { return exitCode_; }
    /// Called at each moment a picture of the scene is due (after that
    /// frame), named as the picture would be, with or without a folder for
    /// them: the browser's tests freeze the page there to compare pictures.
    std::function<void(const std::string& name)> onPicture;

private:
    void afterFrame();
    void picture(const std::string& name);  // writes it, if asked; a failure ends the run with 1
    Game& game_;
    std::unique_ptr<Autoplay> autoplay_;
    std::unique_ptr<ScreenshotWriter> shots_;
    std::string scene_;
    double sceneStart_ = 0;
    int shotsTaken_ = 0;
    bool over_ = false;
    int exitCode_ = 0;
};

}  // namespace hh
