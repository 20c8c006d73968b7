// The desktop backend (the same code path a phone build takes): a window,
// drawing with SDL's renderer, sound through SDL_mixer, mouse, touch and the
// back key. Also draws single frames with SDL's software renderer for
// screenshots on machines without a display. No SDL type appears here.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ads/ads_sdk.h"
#include "platform/audio/audio.h"
#include "platform/backend/backend.h"
#include "platform/core/math.h"
#include "platform/input/input.h"
#include "platform/render/textures.h"

namespace hh {

class Engine;
class Log;

/// What is drawn over the scene: the ads SDK's own panels.
using ScreenOverlay = AdsScreen;

/// Draws frames; shared by the window and the screenshot renderer.
class SdlPainter;

class SdlWindow {
public:
    struct Options {
        int width = 1280, height = 720;
        bool fullScreen = false;
        std::string title = "Hammer House";
        std::string assetsDir;
        /// Called when the system is about to send the app to the background
        /// (it may be killed there), possibly on a thread of the system's.
        std::function<void()> onPause;
    };
    /// Null (and the reason in `error`) when no window can be opened.
    static std::unique_ptr<SdlWindow> open(const Options& options, Log& log, std::string& error);
    ~SdlWindow();

    /// This frame's input; `quit` when the window was closed.
    void poll(std::vector<InputEvent>& events, bool& quit);
    Vec2 screenSize() const;
    /// Draws the frame, unless it looks as the one on screen does, and shows it at once.
    void present(Engine& engine, const ScreenOverlay& overlay);
    /// Draws the frame (unless it looks as the one on screen does) for
    /// waitForNextFrame to show.
    void draw(Engine& engine, const ScreenOverlay& overlay);
    /// Shows the frame drawn when its moment comes, at the display's rate or
    /// at kRestRate while resting (sooner on input); then the next may be drawn.
    void waitForNextFrame();
    /// A touch (or any input) now: the window draws at the display's rate again.
    void touched();
    bool resting() const;
    /// The display's refresh, seconds.
    double period() const;
    void setFullScreen(bool on);
    /// Pictures are still being prepared: later frames change by themselves.
    bool busy() const;
    /// The next frame is drawn whole, changed or not.
    void redrawAll();
    /// What the window shows now, as RGBA rows top first.
    bool readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const;
    /// Frames drawn only where they changed (SDL's software drawing).
    long partialFrames() const;
    /// Frames not drawn at all: what changed lay hidden under a panel.
    long hiddenFrames() const;
    /// Lines of text that were not ready when first drawn (a scene's are made while its load waits).
    long textsLate() const;
    /// Seconds since an arbitrary start, for frame times.
    double now() const;

private:
    SdlWindow() = default;
    void show();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// The game loop's view of a window: events, frame time, drawing.
class SdlBackend : public Backend {
public:
    explicit SdlBackend(std::unique_ptr<SdlWindow> window) : window_(std::move(window)) {}
    bool pollEvents(std::vector<InputEvent>& out) override;
    float frameTime() override;
    Vec2 screenSize() const override { return window_->screenSize(); }
    void draw(Engine& engine) override;
    void present() override;
    SdlWindow& window() { return *window_; }

private:
    std::unique_ptr<SdlWindow> window_;
    double last_ = -1;
};

/// Renders one frame of `engine` into a PNG file with the software renderer.
class SdlScreenshots {
public:
    SdlScreenshots(std::string assetsDir, Log& log, int width = 1280, int height = 720);
    ~SdlScreenshots();
    bool save(Engine& engine, const ScreenOverlay& overlay, const std::string& pngPath);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// The window asks a copy of the program which GL driver the display has
/// (see SdlWindow::open); that copy finds this asked and runs sdlGlProbe,
/// which prints the driver's name and returns the exit code.
bool sdlGlProbeAsked();
int sdlGlProbe();
/// Whether a GL driver's name is a software one's: there the window draws
/// with SDL's own software drawing instead.
bool isSoftwareGl(std::string name);

/// PNGs from `dir`, decoded straight at the size asked for when that is
/// smaller on both sides (row by row: the whole picture is never in memory),
/// with the same pixels as decoding it whole and shrinking it.
TextureRegistry::SizedDecoder pngFileDecoder(const std::string& dir);

/// Sound through SDL_mixer; when no device opens it reports once and is silent.
std::unique_ptr<AudioDevice> makeSdlAudio(const std::string& assetsDir, Log& log);

}  // namespace hh
