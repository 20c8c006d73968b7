// Frames drawn by the software renderer, as a headless machine sees the game.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "platform/backend/sdl/sdl_backend.h"
#include "support/headless_game.h"


namespace hh {
namespace {

using test::HeadlessGame;

std::string shotDir() {
    const char* keep = std::getenv("HH_SCREENSHOT_DIR");
    std::string dir = keep ? keep : (std::filesystem::temp_directory_path() / "hh-shots").string();
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(Screenshots, EveryMainSceneDraws) {
    for (const char* scene : {"Scene1", "Minigame", "Scene2", "Scene3", "Scene5", "Scene4", "Scene6", "Scene7"}) {
        HeadlessGame g;
        ASSERT_TRUE(g.load(scene)) << scene;
        g.run(5);
        SdlScreenshots shots(HH_SOURCE_DIR "/assets", g.log());
        std::string path = shotDir() + "/" + scene + ".png";
        ASSERT_TRUE(shots.save(g.engine(), g->ads().screen(), path)) << scene;
    }
}

}  // namespace
}  // namespace hh
