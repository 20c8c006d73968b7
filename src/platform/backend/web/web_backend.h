// The browser backend: a <canvas> drawn with WebGL 2 (Canvas 2D where the
// browser lacks it), touch and mouse from
// the page, Escape as the back key, sound through Web Audio, the frame loop
// driven by the browser. No emscripten type appears here.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/backend/backend.h"
#include "platform/backend/web/web_input.h"
#include "platform/render/draw_list.h"

namespace hh {

class Log;

class WebBackend : public Backend {
public:
    /// Draws into the element `canvasSelector` (a CSS selector, "#canvas");
    /// images and the font are read from `assetsDir` in the virtual file system.
    /// Without `webgl` it draws with Canvas 2D even where WebGL 2 exists.
    WebBackend(std::string canvasSelector, std::string assetsDir, Log& log, bool webgl = true);
    ~WebBackend() override;
    WebBackend(const WebBackend&) = delete;
    WebBackend& operator=(const WebBackend&) = delete;

    bool pollEvents(std::vector<InputEvent>& out) override;
    float frameTime() override;
    Vec2 screenSize() const override { return canvas_; }
    /// The canvas element's size in CSS pixels.
    Vec2 cssSize() const { return css_; }
    /// False when the page can draw neither with WebGL 2 nor with Canvas 2D.
    bool canDraw() const { return painter_ != Painter::none; }
    /// True when drawing with WebGL 2 (else the Canvas 2D fallback).
    bool webgl() const { return painter_ == Painter::webgl; }
    void draw(Engine& engine) override;
    void present() override {}
    /// Call at the top of each browser frame: false while resting lets it pass
    /// (see web::RestPacer). The time a cover hides the game counts as touched.
    bool frameDue();

    /// Hands `frame` to the browser, once per display refresh, for ever.
    /// Does not return to the caller (the browser owns the loop), so what
    /// `frame` uses must outlive the caller's stack.
    static void runForever(std::function<void()> frame);
    /// Ends that loop after the current frame.
    static void stopLoop();

    // Called from the page's event handlers.
    void pointer(int id, PointerPhase phase, Vec2 css);
    void back();
    web::FingerIds& fingers() { return fingers_; }
    const std::string& selector() const { return selector_; }

private:
    void fitCanvas();
    void listen(bool on);
    void drawItem(const TextureRegistry& textures, const DrawItem& d, const View& v);
    void glItem(const TextureRegistry& textures, const DrawItem& d, const View& v);

    enum class Painter { none, webgl, canvas };
    Painter painter_ = Painter::none;

    std::string selector_;
    std::string assets_;
    Log& log_;
    Vec2 canvas_{1280, 720};
    Vec2 css_{1280, 720};
    std::vector<InputEvent> pending_;
    web::FingerIds fingers_;
    web::DrawQuality quality_;
    web::RestPacer rest_;
    bool buttonHeld_ = false;  // the mouse's
    double last_ = -1;
    std::vector<DrawItem> items_;
};

/// Web Audio: each sound file (Ogg) is decoded once, at the latest on first use; sound starts after the first
/// touch or click (looping sounds asked for before it wait and start then).
/// `verbose`: the console names each sound file as it starts.
std::unique_ptr<AudioDevice> makeWebAudio(const std::string& assetsDir, bool verbose = false);

/// True once these sound files (paths under the assets folder) are decoded
/// or cannot be; asking starts their decoding. After three seconds of asking
/// it says true anyway.
bool webAudioReady(const std::vector<std::string>& files);

}  // namespace hh
