// The window hands the system's "going to the background" to the game at
// once, so settings changed just before are on disk when the call returns.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/backend/sdl/sdl_painter.h"
#include "platform/overlay/parental_gate.h"
#include "platform/render/sprites.h"
#include "platform/services/kv_store.h"
#include "platform/services/log.h"
#include "support/headless_game.h"

namespace hh {
namespace {

// The windows here are drawn by SDL's dummy video driver, in memory.
struct DummyVideo {
    DummyVideo() { setenv("SDL_VIDEODRIVER", "dummy", 1); }
    ~DummyVideo() { unsetenv("SDL_VIDEODRIVER"); }
    DummyVideo(const DummyVideo&) = delete;
    DummyVideo& operator=(const DummyVideo&) = delete;
};

// A window over the game, with the shipped art.
std::unique_ptr<SdlWindow> openWindow(test::HeadlessGame& g, SdlWindow::Options o = {}) {
    o.assetsDir = HH_SOURCE_DIR "/assets";
    std::string why;
    auto window = SdlWindow::open(o, g.log(), why);
    EXPECT_NE(window, nullptr) << why;
    return window;
}

TEST(SdlWindow, GoingToTheBackgroundStoresTheSettingsBeforeTheCallReturns) {
    DummyVideo video;
    std::string dir = test::makeTempDir("hh-pause");
    Log log;
    {
        KeyValueStore store(dir + "/settings.json", &log);
        int pauses = 0;
        SdlWindow::Options o;
        o.assetsDir = HH_SOURCE_DIR "/assets";
        o.onPause = [&] {
            ++pauses;
            store.drain();
        };
        std::string why;
        auto window = SdlWindow::open(o, log, why);
        ASSERT_NE(window, nullptr) << why;
        int n = 0;
        for (Uint32 type : {SDL_APP_WILLENTERBACKGROUND, SDL_APP_DIDENTERBACKGROUND, SDL_APP_TERMINATING}) {
            store.setInt("Count", ++n);
            SDL_Event e{};
            e.type = type;
            SDL_PushEvent(&e);
            EXPECT_EQ(pauses, n);
            EXPECT_EQ(KeyValueStore(dir + "/settings.json", nullptr).getInt("Count"), n);
        }
        SDL_Event e{};
        e.type = SDL_APP_DIDENTERFOREGROUND;
        SDL_PushEvent(&e);
        EXPECT_EQ(pauses, 3);
    }
    std::filesystem::remove_all(dir);
}

// SDL's software drawing keeps what it drew: the window draws only where the
// frame changed, and must then show what a whole frame shows.
TEST(SdlWindow, DrawingOnlyWhatChangedShowsWhatTheWholeFrameShows) {
    DummyVideo video;
    {
        test::HeadlessGame g;
        ASSERT_TRUE(g.load("Scene1"));
        auto window = openWindow(g);
        ASSERT_NE(window, nullptr);
        auto differing = [&] {
            // Pictures made meanwhile show from the next frame: let them in.
            for (int i = 0; i < 2000 && window->busy(); ++i) {
                SDL_Delay(1);
                window->present(g.engine(), g->ads().screen());
            }
            std::vector<uint8_t> drawn, whole;
            int w = 0, h = 0;
            EXPECT_TRUE(window->readPixels(drawn, w, h));
            window->redrawAll();
            window->present(g.engine(), g->ads().screen());
            EXPECT_TRUE(window->readPixels(whole, w, h));
            size_t n = 0;
            for (size_t i = 0; i < drawn.size(); i += 4) n += !std::equal(&drawn[i], &drawn[i] + 3, &whole[i]);
            return n;
        };
        // The logo, the consent question over the menu, then the privacy
        // notice: pictures come and go, the play button rocks behind.
        for (int second = 0; second < 10; ++second) {
            if (second == 7) g.press("acceptbtn");
            for (int i = 0; i < 60; ++i) {
                g.frames(1);
                window->present(g.engine(), g->ads().screen());
            }
            EXPECT_EQ(differing(), 0u) << "after " << second + 1 << " s";
        }
        EXPECT_GT(window->partialFrames(), 50);
        // While the consent question stands, its panel hides the rocking button.
        EXPECT_GT(window->hiddenFrames(), 100);
    }
}

// Frames whose changes lie hidden under a panel are not drawn; the window
// still draws the whole frame again when the system says it lost its pixels.
TEST(SdlWindow, AFrameNotDrawnIsStillDrawnAfterAnExpose) {
    DummyVideo video;
    {
        test::HeadlessGame g;
        ASSERT_TRUE(g.load("Scene1"));
        auto window = openWindow(g);
        ASSERT_NE(window, nullptr);
        // The consent question over the rocking play button.
        for (int i = 0; i < 240 || window->busy(); ++i) {
            g.frames(1);
            window->present(g.engine(), g->ads().screen());
            if (i > 4000) break;
        }
        long hidden = window->hiddenFrames();
        for (int i = 0; i < 30; ++i) {
            g.frames(1);
            window->present(g.engine(), g->ads().screen());
        }
        EXPECT_GT(window->hiddenFrames(), hidden);
        std::vector<uint8_t> before, after;
        int w = 0, h = 0;
        ASSERT_TRUE(window->readPixels(before, w, h));
        SDL_Window* sdlWindow = nullptr;
        for (Uint32 id = 1; id < 64 && !sdlWindow; ++id) sdlWindow = SDL_GetWindowFromID(id);
        ASSERT_NE(sdlWindow, nullptr);
        SDL_Surface* surface = SDL_GetWindowSurface(sdlWindow);
        ASSERT_NE(surface, nullptr);
        SDL_FillRect(surface, nullptr, 0);  // what a window that lost its pixels shows
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = SDL_WINDOWEVENT_EXPOSED;
        e.window.windowID = SDL_GetWindowID(sdlWindow);
        SDL_PushEvent(&e);
        std::vector<InputEvent> events;
        bool quit = false;
        window->poll(events, quit);
        g.frames(1);
        window->present(g.engine(), g->ads().screen());
        ASSERT_TRUE(window->readPixels(after, w, h));
        EXPECT_TRUE(before == after);
    }
}

// A scene's lines are drawn into pictures on the painter's thread while its
// load waits, at the size the first frame shows them: no line of it is late.
// A line no scene names (a script's) shows a frame or so later.
TEST(SdlWindow, ASceneTextIsReadyBeforeItsFirstFrame) {
    DummyVideo video;
    {
        std::string error;
        test::HeadlessGame::Setup setup;
        setup.content = test::contentFromText(
            {R"({"name": "Scene1", "objects": [{"name": "blank"}]})",
             R"({"name": "Words", "objects": [{"name": "box", "scale": [2, 1.5, 1], "children": [
                 {"name": "title", "position": [0, 2, 0], "components": [{"type": "TextMesh",
                  "text": "Hello there\nsecond line", "characterSize": 0.4, "color": [1, 1, 1, 1]}]}]},
                {"name": "choose", "components": [{"type": "TextMesh", "key": "consent.question",
                  "color": [0, 0, 0, 1]}]}]})"},
            error);
        ASSERT_NE(setup.content, nullptr) << error;
        test::HeadlessGame g(setup);
        ASSERT_TRUE(g.loadOnly("Scene1"));
        auto window = openWindow(g);
        ASSERT_NE(window, nullptr);
        window->present(g.engine(), g->ads().screen());
        g->loadScene("Words");
        for (int i = 0; i < 3000 && g.scene() != "Words"; ++i) {
            SDL_Delay(1);
            g.frames(1);
            window->present(g.engine(), g->ads().screen());
        }
        ASSERT_EQ(g.scene(), "Words");
        EXPECT_EQ(window->textsLate(), 0);
        EXPECT_FALSE(window->busy());

        // The parental gate opens over any scene: of its lines only the
        // prompt, made up as it opens, is drawn late.
        g->gate().ask("test", [] {});
        g.frames(1);
        window->present(g.engine(), g->ads().screen());
        EXPECT_EQ(window->textsLate(), 1);
        g->gate().close();
        g.frames(1);
        window->present(g.engine(), g->ads().screen());

        g.find("title")->getComponent<TextMesh>()->setText("42");
        g.frames(1);
        window->present(g.engine(), g->ads().screen());
        EXPECT_EQ(window->textsLate(), 2);
        for (int i = 0; i < 2000 && window->busy(); ++i) {
            SDL_Delay(1);
            window->present(g.engine(), g->ads().screen());
        }
        EXPECT_FALSE(window->busy());
        EXPECT_EQ(window->textsLate(), 2);
    }
}

// A copy is made again from the file only where the file has more to give:
// a strip fitted by its height, shown taller than its rows, is as sharp as
// it gets (asking again would decode it every few frames for ever).
TEST(SdlPainterSizes, ASharperCopyIsAskedOnlyWhereTheFileHasMorePixels) {
    struct Case {
        const char* what;
        float shownW, shownH;
        int copyW, copyH, fileW, fileH;
        bool asks;
    };
    const Case cases[] = {
        {"strip fitted by height, shown taller than its rows", 1800, 310, 1800, 243, 3840, 243, false},
        {"the same strip shown much wider", 2400, 310, 1800, 243, 3840, 243, true},
        {"shown clearly larger", 1000, 1000, 500, 500, 2000, 2000, true},
        {"shown a little larger", 600, 600, 500, 500, 2000, 2000, false},
        {"taller only", 500, 700, 500, 500, 2000, 2000, true},
        {"larger, but the file is barely larger than the copy", 2000, 2000, 1800, 1800, 1900, 1900, false},
        {"a copy made larger than its file", 3000, 3000, 2000, 2000, 1500, 1500, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wantsSharperCopy(c.shownW, c.shownH, c.copyW, c.copyH, c.fileW, c.fileH), c.asks) << c.what;
}

// "Scene3" at the default window size: its 3840×243 ground strip is shown
// taller than its rows; it is decoded once (or once more, sharper), never
// again while the scene shows.
TEST(SdlWindow, AStripShownTallerThanItsRowsIsDecodedOnce) {
    DummyVideo video;
    {
        test::HeadlessGame g;
        ASSERT_TRUE(g.loadOnly("Scene1"));
        auto window = openWindow(g);
        ASSERT_NE(window, nullptr);
        window->present(g.engine(), g->ads().screen());
        g->loadScene("Scene3");
        for (int i = 0; i < 5000 && g.scene() != "Scene3"; ++i) {
            SDL_Delay(1);
            g.frames(1);
            window->present(g.engine(), g->ads().screen());
        }
        ASSERT_EQ(g.scene(), "Scene3");
        const TextureId ground = g->textures().intern("sprites/scene3/ground.png");
        ASSERT_TRUE(g->textures().live(ground));
        // What the menu decoded as its buttons popped in is not the scene's.
        std::vector<unsigned> before(g->textures().count() + 1, 0);
        for (TextureId id = 1; id <= g->textures().count(); ++id) before[id] = g->textures().decodes(id);
        // Five seconds of the scene, in real time as a window shows it.
        for (int i = 0; i < 300; ++i) {
            SDL_Delay(16);
            g.frames(1);
            window->present(g.engine(), g->ads().screen());
        }
        EXPECT_LE(g->textures().decodes(ground), 2u);
        // Over the five seconds an image may get one sharper copy, never more.
        std::string again;
        for (TextureId id = 1; id <= g->textures().count(); ++id) {
            const unsigned was = id < before.size() ? before[id] : 0, now = g->textures().decodes(id);
            if (now > was + 1) again += " " + g->textures().path(id) + " x" + std::to_string(now - was);
        }
        EXPECT_EQ(again, "") << "images decoded again and again while the scene shows";
    }
}

// Under software drawing the window turns pictures itself and fills shades
// itself; what it shows must be what SDL's own drawing of the same frame
// shows (the pictures taken headless), turned the same way round.
TEST(SdlWindow, TurnedPicturesAndShadesShowAsSdlDrawsThem) {
    DummyVideo video;
    {
        std::string error;
        test::HeadlessGame::Setup setup;
        // Turned either way, flipped, faded, over a picture and under a shade.
        setup.content = test::contentFromText(
            {R"({"name": "Scene1", "objects": [
                {"name": "sky", "scale": [1.3483, 1.4, 1], "components": [{"type": "ToolkitSprite",
                  "collection": "menu", "sprite": "background", "sortingOrder": -20}]},
                {"name": "a", "position": [-4, 1, 0], "rotation": 20, "scale": [1.5, 1.5, 1], "components": [
                  {"type": "ToolkitSprite", "collection": "menu", "sprite": "play", "sortingOrder": 1}]},
                {"name": "b", "position": [0, 1, 0], "rotation": -33, "components": [{"type": "ToolkitSprite",
                  "collection": "menu", "sprite": "rate", "color": [1, 0.5, 0.5, 0.6], "sortingOrder": 1}]},
                {"name": "c", "position": [4, 1, 0], "rotation": 7, "scale": [-1, 1, 1], "components": [
                  {"type": "ToolkitSprite", "collection": "menu", "sprite": "tomble", "sortingOrder": 1}]},
                {"name": "shade", "position": [0, -2.5, 0], "scale": [0.5, 0.3, 1], "components": [
                  {"type": "ToolkitSprite", "collection": "menu", "sprite": "dim", "sortingOrder": 5}]}]})"},
            error);
        ASSERT_NE(setup.content, nullptr) << error;
        test::HeadlessGame g(setup);
        ASSERT_TRUE(g.load("Scene1"));
        // SDL's own drawing first: it decodes what it draws at once.
        const int w = 1280, h = 720;
        std::string dir = test::makeTempDir("hh-turned");
        SdlScreenshots shots(HH_SOURCE_DIR "/assets", g.log(), w, h);
        ASSERT_TRUE(shots.save(g.engine(), g->ads().screen(), dir + "/sdl.png"));

        SdlWindow::Options o;
        o.width = w;
        o.height = h;
        auto window = openWindow(g, o);
        ASSERT_NE(window, nullptr);
        window->present(g.engine(), g->ads().screen());
        for (int i = 0; i < 2000 && window->busy(); ++i) {
            SDL_Delay(1);
            window->present(g.engine(), g->ads().screen());
        }
        std::vector<uint8_t> shown;
        int ww = 0, wh = 0;
        ASSERT_TRUE(window->readPixels(shown, ww, wh));
        ASSERT_EQ(ww, w);
        ASSERT_EQ(wh, h);
        SDL_Surface* loaded = IMG_Load((dir + "/sdl.png").c_str());
        ASSERT_NE(loaded, nullptr);
        SDL_Surface* sdl = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(sdl, nullptr);
        ASSERT_EQ(sdl->w, w);
        ASSERT_EQ(sdl->h, h);
        long apart = 0, total = 0;
        for (int y = 0; y < h; ++y) {
            const auto* a = &shown[static_cast<size_t>(y) * static_cast<size_t>(w) * 4];
            const auto* b = static_cast<const uint8_t*>(sdl->pixels) + static_cast<ptrdiff_t>(y) * sdl->pitch;
            for (int x = 0; x < w * 4; x += 4) {
                int most = 0;
                for (int k = 0; k < 3; ++k) most = std::max(most, std::abs(a[x + k] - b[x + k]));
                apart += most > 64;
                total += most;
            }
        }
        SDL_FreeSurface(sdl);
        std::filesystem::remove_all(dir);
        // Only edges sampled a little differently; turned the wrong way round
        // or about another point, the pictures would stand apart by many pixels.
        EXPECT_LT(apart, static_cast<long>(w) * h / 200) << apart << " pixels apart";
        EXPECT_LT(static_cast<double>(total) / (static_cast<double>(w) * h), 1.0) << total;
    }
}

TEST(SdlWindow, OnlyASoftwareGlDriverIsPassedOverForSdlsOwnDrawing) {
    for (const char* soft : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "Mesa X11 swrast",
                             "Software Rasterizer", "Google SwiftShader"})
        EXPECT_TRUE(isSoftwareGl(soft)) << soft;
    for (const char* gpu : {"NVIDIA GeForce RTX 3060/PCIe/SSE2", "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6, DRM 3.49)",
                            "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", "virgl", ""})
        EXPECT_FALSE(isSoftwareGl(gpu)) << gpu;
}

}  // namespace
}  // namespace hh
