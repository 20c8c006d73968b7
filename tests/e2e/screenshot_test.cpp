// Frames drawn by the software renderer, as a headless machine sees the game:
// every scene draws something, and what a step brings into view shows up in
// the picture. Set HH_SCREENSHOT_DIR to keep the pictures.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>

#include "content/chain.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/render/sprites.h"
#include "support/headless_game.h"

namespace hh {
namespace {

using test::HeadlessGame;

std::string shotDir() {
    // One folder per test program: builds tested side by side must not read
    // each other's half-written pictures.
    static const std::string dir = [] {
        const char* keep = std::getenv("HH_SCREENSHOT_DIR");
        std::string d = keep ? keep : test::makeTempDir("hh-shots");
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

struct Picture {
    SDL_Surface* s = nullptr;
    explicit Picture(const std::string& path) : s(IMG_Load(path.c_str())) {}
    ~Picture() { SDL_FreeSurface(s); }
    Uint32 at(int x, int y) const {
        SDL_Surface* c = s;
        const Uint8* p = static_cast<const Uint8*>(c->pixels) + y * c->pitch + x * c->format->BytesPerPixel;
        Uint32 v = 0;
        std::memcpy(&v, p, c->format->BytesPerPixel);
        return v;
    }
    /// Distinct colours on a coarse grid: a blank frame has one or two.
    size_t colours() const {
        std::set<Uint32> seen;
        for (int y = 0; y < s->h; y += 8)
            for (int x = 0; x < s->w; x += 8) seen.insert(at(x, y));
        return seen.size();
    }
};

std::string shoot(HeadlessGame& g, const std::string& name) {
    Vec2 size = g->screenSize();
    SdlScreenshots shots(HH_SOURCE_DIR "/assets", g.log(), static_cast<int>(size.x), static_cast<int>(size.y));
    std::string path = shotDir() + "/" + name + ".png";
    EXPECT_TRUE(shots.save(g.engine(), g->ads().screen(), path)) << name;
    return path;
}

// Share of pixels in the object's screen box that differ between two pictures.
float changedAround(HeadlessGame& g, const std::string& object, const Picture& a, const Picture& b) {
    GameObject* o = g.find(object);
    if (!o) return 0;
    Vec2 c = g->mainCamera()->worldToScreen(o->transform().position(), g->screenSize());
    int cx = static_cast<int>(c.x), cy = a.s->h - static_cast<int>(c.y);
    int changed = 0, total = 0;
    for (int y = cy - 20; y <= cy + 20; y += 2)
        for (int x = cx - 20; x <= cx + 20; x += 2) {
            if (x < 0 || y < 0 || x >= a.s->w || y >= a.s->h) continue;
            ++total;
            if (a.at(x, y) != b.at(x, y)) ++changed;
        }
    return total ? static_cast<float>(changed) / total : 0;
}

// Also at the tallest tablet and the widest phone, for a person to look at
// (NAME-4x3.png, NAME-21x9.png).
TEST(Screenshots, EverySceneDrawsAFullPicture) {
    struct Shape {
        const char* suffix;
        int w, h;
    };
    for (const Shape& shape : {Shape{"", 1280, 720}, Shape{"-4x3", 1024, 768}, Shape{"-21x9", 2520, 1080}}) {
        for (const std::string& scene : SceneChain::game().order()) {
            SCOPED_TRACE(std::string(scene) + shape.suffix);
            HeadlessGame::Setup setup;
            setup.screenWidth = shape.w;
            setup.screenHeight = shape.h;
            HeadlessGame g(setup);
            ASSERT_TRUE(g.load(scene));
            g.run(6);
            Picture p(shoot(g, scene + std::string(shape.suffix)));
            ASSERT_NE(p.s, nullptr);
            EXPECT_EQ(p.s->w, shape.w);
            EXPECT_GT(p.colours(), 20u);
        }
    }
}

TEST(Screenshots, WhatAStepBringsInShowsUp) {
    struct Case {
        const char* scene;
        const char* object;  // made visible by the scene's opening steps
        float after;         // seconds
    };
    for (const Case& c : {Case{"Minigame", "SingleTap", 7.f}, Case{"Scene3", "sandspoon", 4.f},
                          Case{"Scene2", "car", 4.f}}) {
        SCOPED_TRACE(c.scene);
        HeadlessGame g;
        ASSERT_TRUE(g.load(c.scene));
        g.frames(1);
        std::string before = shoot(g, std::string(c.scene) + "-start");
        g.run(c.after);
        std::string after = shoot(g, std::string(c.scene) + "-" + c.object);
        Picture a(before), b(after);
        ASSERT_TRUE(a.s && b.s);
        EXPECT_GT(changedAround(g, c.object, a, b), 0.3f) << c.object << " does not show where it now stands";
    }
}

}  // namespace
}  // namespace hh
