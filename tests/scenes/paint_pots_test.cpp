// The child picks the colour: the brush dipped in any of the four pots paints
// the house ("Scene4") and the two walls ("Scene6") in that pot's colour, in
// the picture as on the sprites, and the house is kept in it. Autoplay picks
// the pot by its seed.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/autoplay.h"
#include "flow/game_manager.h"
#include "flow/houses.h"
#include "platform/backend/sdl/sdl_backend.h"
#include "platform/render/sprites.h"
#include "scenes/s4.h"
#include "scenes/s6.h"
#include "support/headless_game.h"
#include "touch/collision_script.h"

namespace hh {
namespace {

using test::HeadlessGame;

// The pixel's colour where a world point is drawn, in a picture the software renderer takes.
Color drawnAt(HeadlessGame& g, Vec3 world, const std::string& name) {
    static const std::string dir = [] {
        const char* keep = std::getenv("HH_SCREENSHOT_DIR");
        std::string d = keep ? keep : test::makeTempDir("hh-pots");
        std::filesystem::create_directories(d);
        return d;
    }();
    Vec2 size = g->screenSize();
    SdlScreenshots shots(HH_SOURCE_DIR "/assets", g.log(), static_cast<int>(size.x),
                         static_cast<int>(size.y));
    std::string path = dir + "/" + name + ".png";
    EXPECT_TRUE(shots.save(g.engine(), g->ads().screen(), path));
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (!raw) return {};
    SDL_Surface* s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(raw);
    Vec2 at = g->mainCamera()->worldToScreen(world, size);
    int x = static_cast<int>(at.x), y = s->h - 1 - static_cast<int>(at.y);
    const Uint8* p = static_cast<const Uint8*>(s->pixels) + y * s->pitch + x * 4;
    Color c{p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, 1};
    SDL_FreeSurface(s);
    return c;
}

void expectNear(Color got, Color want, const std::string& what) {
    EXPECT_NEAR(got.r, want.r, 0.05f) << what << ": " << colourText(got) << " for " << colourText(want);
    EXPECT_NEAR(got.g, want.g, 0.05f) << what << ": " << colourText(got) << " for " << colourText(want);
    EXPECT_NEAR(got.b, want.b, 0.05f) << what << ": " << colourText(got) << " for " << colourText(want);
}

Color potColour(HeadlessGame& g, int k) {
    Color c = g.find("Bucket" + std::to_string(k))->getComponent<ToolkitSprite>()->color;
    c.a = 1;
    return c;
}

Color rgbOf(HeadlessGame& g, const char* name) {
    Color c = g.find(name)->getComponent<ToolkitSprite>()->color;
    c.a = 1;
    return c;
}

// Autoplay with this seed until `done` holds, then a second and a half more without input.
void playUntil(HeadlessGame& g, uint32_t seed, const std::function<bool()>& done) {
    CollisionScript::ArrowCheck = 1;
    Autoplay::Settings s;
    s.seed = seed;
    Autoplay a(g.engine(), s);
    std::vector<InputEvent> events;
    for (int f = 0; f < 60 * 120 && !done(); ++f) {
        events.clear();
        ASSERT_EQ(a.step(events), Autoplay::Status::playing) << a.failure();
        g.engine().frame(1 / 60.f, events);
    }
    ASSERT_TRUE(done());
    g.run(1.5f);
}

// Seeds 0 to 3 pick each pot once in each scene.
TEST(PaintPots, EachPotPaintsTheHouseAndTheWallsInItsColour) {
    struct Case {
        int pot;
        const char* front;  // the pot's colour in the painting scene
        const char* walls;  // in the finale
    };
    const Case table[] = {
        {1, "#ff9f1c", "#3a86ff"},  // today's colours
        {2, "#5cc85a", "#ffd23f"},
        {3, "#9b5de5", "#ff5a4e"},
        {4, "#ff5fa2", "#2ec4b6"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE("pot " + std::to_string(c.pot));
        {
            HeadlessGame g;
            ASSERT_TRUE(g.load("Scene4"));
            EXPECT_EQ(colourText(potColour(g, c.pot)), c.front);
            playUntil(g, static_cast<uint32_t>(c.pot - 1),
                      [&] { return g.find("house")->getComponent<ToolkitSprite>()->color.a > 1; });
            EXPECT_EQ(colourText(rgbOf(g, "house")), c.front);
            EXPECT_EQ(colourText(HouseInHand::house.front), c.front);
            Vec3 h = g.find("house")->transform().position();
            expectNear(drawnAt(g, {h.x, h.y + 1.05f, 0}, "Scene4-pot" + std::to_string(c.pot)),
                       potColour(g, c.pot), "the painted house");
        }
        {
            HeadlessGame g;
            GameManager::Instance()->a1 = GameManager::Instance()->a2 =
                false;  // the last case's, until the scene starts
            ASSERT_TRUE(g.load("Scene6"));
            EXPECT_EQ(colourText(potColour(g, c.pot)), c.walls);
            // The same seed picks another pot in the finale than in the painting scene.
            playUntil(g, static_cast<uint32_t>((c.pot - 1 + 1) % 4),
                      [] { return GameManager::Instance()->a1 && GameManager::Instance()->a2; });
            for (const char* wall : {"wall1", "wall2"})
                EXPECT_EQ(colourText(rgbOf(g, wall)), c.walls) << wall;
            EXPECT_EQ(colourText(HouseInHand::house.walls), c.walls);
            Vec3 w = g.find("wall1")->transform().position();
            expectNear(drawnAt(g, {w.x - 0.3f, w.y + 0.4f, 0}, "Scene6-pot" + std::to_string(c.pot)),
                       potColour(g, c.pot), "the painted wall");
        }
    }
}

// On the dipping leg the hint arrow stands over the pot nearest the brush.
TEST(PaintPots, TheArrowPointsAtTheNearestPot) {
    HeadlessGame g;
    ASSERT_TRUE(g.load("Scene4"));
    g.run(6);
    ASSERT_EQ(s4::PaintCounter, 1);
    GameObject* brush = g.find("paint");
    for (int k = 1; k <= 4; ++k) {
        Vec3 pot = g.find("Bucket" + std::to_string(k))->transform().position();
        brush->transform().setPosition({pot.x + 0.2f, pot.y - 1, 0});
        g.frames(1);
        EXPECT_FLOAT_EQ(g.find("Arrow1")->transform().position().x, pot.x) << k;
    }
}

}  // namespace
}  // namespace hh
