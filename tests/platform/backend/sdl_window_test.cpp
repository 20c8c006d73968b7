// The window hands the system's "going to the background" to the game at
// once, so settings changed just before are on disk when the call returns.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/services/kv_store.h"
#include "platform/services/log.h"
#include "support/headless_game.h"

namespace hh {
namespace {

TEST(SdlWindow, GoingToTheBackgroundStoresTheSettingsBeforeTheCallReturns) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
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
    unsetenv("SDL_VIDEODRIVER");
}

}  // namespace
}  // namespace hh
