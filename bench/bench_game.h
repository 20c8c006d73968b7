// What the scene benchmarks share: the game's files read once, and a game
// started at a scene and run for some frames.
#pragma once
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/game.h"
#include "app/options.h"
#include "content/content.h"

namespace hh::bench {

inline std::shared_ptr<const Content> content() {
    static std::shared_ptr<const Content> c = [] {
        std::string error;
        auto loaded = loadContent(resolveAssetsDir(""), error);
        if (!loaded) std::fprintf(stderr, "%s\n", error.c_str());
        return loaded;
    }();
    return c;
}

inline std::unique_ptr<Game> started(const char* scene, int frames) {
    Options o;
    o.dataDir = (std::filesystem::temp_directory_path() / "hh-bench").string();
    std::filesystem::create_directories(o.dataDir);
    auto g = std::make_unique<Game>(content(), o);
    std::string error;
    if (!g->start(scene, error)) std::fprintf(stderr, "%s\n", error.c_str());
    for (int i = 0; i < frames; ++i) g->engine().frame(1 / 60.f);
    return g;
}

}  // namespace hh::bench
