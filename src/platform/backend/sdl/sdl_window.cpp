#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#if defined(__linux__)
#include <fcntl.h>
#include <poll.h>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "platform/backend/sdl/frame_limiter.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/backend/sdl/sdl_painter.h"
#include "platform/core/engine.h"
#include "platform/services/log.h"

namespace hh {

namespace {
// A window, as started or resized, keeps a shape the scenes are drawn for, 4:3 to
// 21:9, by its height: narrower, the view would crop the scene's sides
// (buttons there too); wider, it would show past the art's ends.
void keepPlayableShape(SDL_Window* window) {
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    if (w <= 0 || h <= 0) return;
    int want = h;
    if (static_cast<float>(w) < static_cast<float>(h) * (4.f / 3.f)) want = static_cast<int>(std::lround(w * 3.0 / 4.0));
    if (static_cast<float>(w) > static_cast<float>(h) * (21.f / 9.f)) want = static_cast<int>(std::lround(w * 9.0 / 21.0));
    if (want != h) SDL_SetWindowSize(window, w, want);
}
}  // namespace

struct SdlWindow::Impl {
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlPainter> painter;
    std::map<SDL_FingerID, int> fingers;  // SDL finger → our pointer id (1, 2, ...)
    int nextFinger = 1;
    bool fullScreen = false;
    bool redraw = true;        // the window lost what it showed (exposed, resized)
    long partialFrames = 0;
    double period = 1 / 60.0;  // the display's refresh
    double nextFrame = -1;     // when the limiter lets the next frame start
    bool vsync = false;        // presents wait for the display's refresh
    bool presentWaited = false;  // this frame's present did
    enum class Show { nothing, whole, area } toShow = Show::nothing;  // drawn, waiting for its moment
    SDL_Rect area{};
    double lastTouch = -1;     // the last input the window or the game saw
    std::function<void()> onPause;
    ~Impl() {
        SDL_DelEventWatch(&Impl::watch, this);
        painter.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    // A watch, not the event queue: a phone expects these handled before the
    // call that delivers them returns.
    static int watch(void* self, SDL_Event* e) {
        auto* impl = static_cast<Impl*>(self);
        switch (e->type) {
            case SDL_APP_WILLENTERBACKGROUND:
            case SDL_APP_DIDENTERBACKGROUND:
            case SDL_APP_TERMINATING:
                if (impl->onPause) impl->onPause();
                break;
            default: break;
        }
        return 0;
    }
};

namespace {
constexpr const char* kGlProbe = "HH_GL_PROBE";
constexpr const char* kGlProbeLine = "GL renderer: ";
}  // namespace

bool isSoftwareGl(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::tolower(c); });
    for (const char* soft : {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"})
        if (name.find(soft) != std::string::npos) return true;
    return false;
}

namespace {

// The name the GL driver gives itself, asked by a copy of this program: a
// software driver, once loaded, keeps some 60 MB mapped in the process that
// loaded it. Empty when it cannot be told.
std::string glRendererName() {
#if defined(__linux__)
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) env.emplace_back(*e);
    env.push_back(std::string(kGlProbe) + "=1");
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    char exe[] = "/proc/self/exe";
    char* argv[] = {exe, nullptr};
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return {};  // the child keeps only its standard output
    pid_t pid = fork();
    if (pid == 0) {  // only async-signal-safe calls until exec
        close(fds[0]);
        dup2(fds[1], STDOUT_FILENO);
        int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (null >= 0) dup2(null, STDERR_FILENO);
        execve(exe, argv, envp.data());
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return {};
    }
    std::string out;
    char buf[256];
    pollfd p{fds[0], POLLIN, 0};
    // A driver that hangs must not keep the game from starting.
    while (out.size() < 1024 && poll(&p, 1, 3000) > 0) {
        ssize_t n = read(fds[0], buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, static_cast<size_t>(n));
        if (out.find('\n') != std::string::npos) break;
    }
    close(fds[0]);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    // Another program (a test runner) answers something else.
    if (out.rfind(kGlProbeLine, 0) != 0) return {};
    out = out.substr(std::strlen(kGlProbeLine));
    return out.substr(0, out.find('\n'));
#else
    return {};
#endif
}

SDL_Renderer* createRenderer(SDL_Window* window, Log& log) {
    // Asked for by name (SDL's own variable): as asked.
    const char* asked = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const char* video = SDL_GetCurrentVideoDriver();
    bool display = video && (std::strcmp(video, "x11") == 0 || std::strcmp(video, "wayland") == 0);
    if (display && (!asked || !*asked)) {
        std::string gl = glRendererName();
        if (!gl.empty()) log.info("GL driver: " + gl);
        // A software GL driver draws these frames slower than SDL's own
        // drawing does and holds far more memory; SDL's window surface then
        // must not go through GL either.
        if (isSoftwareGl(gl)) {
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
            if (SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE)) return r;
        }
    }
    SDL_Renderer* r = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (!r) r = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return r;
}

}  // namespace

int sdlGlProbe() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* w = SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    SDL_GLContext c = w ? SDL_GL_CreateContext(w) : nullptr;
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = c ? reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")) : nullptr;
    const unsigned char* name = getString ? getString(0x1F01) : nullptr;  // GL_RENDERER
    if (name) std::printf("%s%s\n", kGlProbeLine, reinterpret_cast<const char*>(name));
    std::fflush(stdout);
    if (c) SDL_GL_DeleteContext(c);
    if (w) SDL_DestroyWindow(w);
    SDL_Quit();
    return name ? 0 : 1;
}

bool sdlGlProbeAsked() {
    const char* v = std::getenv(kGlProbe);
    return v && *v;
}

std::unique_ptr<SdlWindow> SdlWindow::open(const Options& o, Log& log, std::string& error) {
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // touches arrive once, as touches
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->impl_ = std::make_unique<Impl>();
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    w->impl_->window = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width,
                                        o.height, flags);
    if (!w->impl_->window) {
        error = SDL_GetError();
        return nullptr;
    }
    w->impl_->fullScreen = o.fullScreen;
    if (!o.fullScreen) keepPlayableShape(w->impl_->window);
    w->impl_->onPause = o.onPause;
    SDL_AddEventWatch(&Impl::watch, w->impl_.get());
    w->impl_->renderer = createRenderer(w->impl_->window, log);
    if (!w->impl_->renderer) {
        error = SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(w->impl_->renderer, &info) == 0) {
        log.info(std::string("drawing with ") + info.name);
        // SDL's own drawing may claim vsync, but its presents never wait for the display.
        w->impl_->vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    IMG_Init(IMG_INIT_PNG);
    w->impl_->painter = std::make_unique<SdlPainter>(w->impl_->renderer, o.assetsDir, log, TextureRegistry::Decode::background);
    return w;
}

SdlWindow::~SdlWindow() = default;

Vec2 SdlWindow::screenSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(impl_->window, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlWindow::redrawAll() { impl_->redraw = true; }

bool SdlWindow::busy() const { return impl_->painter->busy(); }

bool SdlWindow::readPixels(std::vector<uint8_t>& rgba, int& width, int& height) const {
    if (SDL_GetRendererOutputSize(impl_->renderer, &width, &height) != 0) return false;
    rgba.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    return SDL_RenderReadPixels(impl_->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
}

void SdlWindow::setFullScreen(bool on) {
    impl_->fullScreen = on;
    SDL_SetWindowFullscreen(impl_->window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
}

long SdlWindow::partialFrames() const { return impl_->partialFrames; }

long SdlWindow::hiddenFrames() const { return impl_->painter->hiddenFrames(); }

long SdlWindow::textsLate() const { return impl_->painter->textsLate(); }

double SdlWindow::now() const { return static_cast<double>(SDL_GetPerformanceCounter()) / SDL_GetPerformanceFrequency(); }


void SdlWindow::poll(std::vector<InputEvent>& events, bool& quit) {
    Vec2 size = screenSize();
    auto pointer = [&](int id, PointerPhase phase, float x, float y) {
        // Our screen origin is the bottom left.
        events.push_back({InputEvent::Kind::pointer, id, phase, {x, size.y - y}});
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // A pointer passing over the window is no touch (nor another window closing under it).
        switch (e.type) {
            case SDL_KEYDOWN:
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: touched(); break;
            case SDL_MOUSEMOTION:
                if (e.motion.state != 0) touched();
                break;
            default: break;
        }
        switch (e.type) {
            case SDL_QUIT: quit = true; break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_RESIZED && !impl_->fullScreen) keepPlayableShape(impl_->window);
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
                    impl_->redraw = true;
                break;
            case SDL_KEYDOWN:
                if (e.key.repeat) break;
                if (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK)
                    events.push_back({InputEvent::Kind::back, 0, PointerPhase::began, {}});
                if (e.key.keysym.sym == SDLK_F11) setFullScreen(!impl_->fullScreen);
                break;
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                pointer(0, PointerPhase::began, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which == SDL_TOUCH_MOUSEID) break;
                pointer(0, PointerPhase::moved, static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) break;
                pointer(0, PointerPhase::ended, static_cast<float>(e.button.x), static_cast<float>(e.button.y));
                break;
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                auto it = impl_->fingers.find(e.tfinger.fingerId);
                if (it == impl_->fingers.end()) {
                    if (e.type != SDL_FINGERDOWN) break;
                    it = impl_->fingers.emplace(e.tfinger.fingerId, impl_->nextFinger++).first;
                }
                float x = e.tfinger.x * size.x, y = e.tfinger.y * size.y;
                PointerPhase ph = e.type == SDL_FINGERDOWN ? PointerPhase::began
                                  : e.type == SDL_FINGERUP ? PointerPhase::ended
                                                           : PointerPhase::moved;
                pointer(it->second, ph, x, y);
                if (ph == PointerPhase::ended) impl_->fingers.erase(it);
                break;
            }
            default: break;
        }
    }
}

void SdlWindow::draw(Engine& engine, const ScreenOverlay& overlay) {
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(impl_->renderer, &ow, &oh);
    impl_->toShow = Impl::Show::nothing;
    if (impl_->painter->paint(engine, overlay, ow, oh, !impl_->redraw)) {
        // SDL draws what it was asked to at a flush: the work is done now, not when the frame is shown.
        SDL_RenderFlush(impl_->renderer);
        if (const SDL_Rect* area = impl_->painter->drawnArea()) {
            ++impl_->partialFrames;
            impl_->area = *area;
            impl_->toShow = Impl::Show::area;
        } else {
            impl_->toShow = Impl::Show::whole;
        }
    }
    impl_->redraw = false;
}

void SdlWindow::show() {
    impl_->presentWaited = false;
    if (impl_->toShow == Impl::Show::area) {
        // Only what changed goes to the display (SDL's software drawing).
        SDL_UpdateWindowSurfaceRects(impl_->window, &impl_->area, 1);
    } else if (impl_->toShow == Impl::Show::whole) {
        SDL_RenderPresent(impl_->renderer);
        impl_->presentWaited = impl_->vsync;
    }
    impl_->toShow = Impl::Show::nothing;
}

void SdlWindow::present(Engine& engine, const ScreenOverlay& overlay) {
    draw(engine, overlay);
    show();
}

// Frames are shown at the display's rate, or at most kRestRate a second once
// the child has not touched anything for kRestAfter seconds (the game still
// steps by the real time that passed). A frame drawn early waits here for
// its moment (waking early for input); a present that waits for the
// display's refresh by itself is not waited for again.
void SdlWindow::waitForNextFrame() {
    SDL_DisplayMode mode;
    int display = SDL_GetWindowDisplayIndex(impl_->window);
    if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0)
        impl_->period = 1.0 / mode.refresh_rate;
    double now = this->now();
    if (impl_->lastTouch < 0) impl_->lastTouch = now;
    if (impl_->nextFrame < 0) impl_->nextFrame = now;
    double wait = impl_->nextFrame - now;
    if (wait > 0.0005) SDL_WaitEventTimeout(nullptr, static_cast<int>(std::ceil(wait * 1000)));
    show();
    FramePace pace{impl_->period, resting() ? std::max(impl_->period, 1.0 / kRestRate) : impl_->period};
    impl_->nextFrame = nextFrameDeadline(impl_->nextFrame, this->now(), pace, impl_->presentWaited);
}

double SdlWindow::period() const { return impl_->period; }

void SdlWindow::touched() { impl_->lastTouch = now(); }

bool SdlWindow::resting() const { return impl_->lastTouch >= 0 && now() - impl_->lastTouch >= kRestAfter; }

// ---- the game loop's backend ---------------------------------------------------

bool SdlBackend::pollEvents(std::vector<InputEvent>& out) {
    bool quit = false;
    window_->poll(out, quit);
    return !quit;
}

float SdlBackend::frameTime() {
    double now = window_->now();
    float dt = last_ < 0 ? 1.f / 60.f : static_cast<float>(now - last_);
    last_ = now;
    return dt;
}

void SdlBackend::draw(Engine& engine) {
    // Input the game made itself (autoplay) keeps the window awake as a touch does.
    if (wakesUp(engine.input())) window_->touched();
    window_->draw(engine, engine.ads().screen());
}

void SdlBackend::present() { window_->waitForNextFrame(); }

// ---- screenshots ------------------------------------------------------------------

struct SdlScreenshots::Impl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    std::unique_ptr<SdlPainter> painter;
    ~Impl() {
        painter.reset();
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

SdlScreenshots::SdlScreenshots(std::string assetsDir, Log& log, int width, int height) : impl_(std::make_unique<Impl>()) {
    IMG_Init(IMG_INIT_PNG);
    impl_->surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (impl_->surface) impl_->renderer = SDL_CreateSoftwareRenderer(impl_->surface);
    if (!impl_->renderer) {
        log.error(std::string("screenshots are off: ") + SDL_GetError());
        return;
    }
    impl_->painter = std::make_unique<SdlPainter>(impl_->renderer, std::move(assetsDir), log, TextureRegistry::Decode::inline_);
}

SdlScreenshots::~SdlScreenshots() = default;

bool SdlScreenshots::save(Engine& engine, const ScreenOverlay& overlay, const std::string& pngPath) {
    if (!impl_->painter) return false;
    impl_->painter->paint(engine, overlay, impl_->surface->w, impl_->surface->h);
    SDL_RenderPresent(impl_->renderer);
    return IMG_SavePNG(impl_->surface, pngPath.c_str()) == 0;
}

}  // namespace hh
