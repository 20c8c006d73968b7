// The largest size, in pixels, each image is drawn at on the largest screen
// the game supports (2560×1600, where a world unit is the most pixels), over
// the whole game played by itself twice round the chain (through "home" and
// "retry") and the ad test scene. Prints "path width height [sliced]" lines, as
// assets/sprites/shown_sizes.txt holds them (the window decodes each image at
// that size scaled to itself); with --files, the file's own size after them.
//
//   build/release/bench/art_sizes > assets/sprites/shown_sizes.txt   (after art or scenes change)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/game.h"
#include "app/options.h"
#include "content/chain.h"
#include "platform/overlay/overlay_items.h"
#include "platform/render/draw_list.h"

namespace {

// A PNG's width and height, from its header.
bool pngSize(const std::string& path, int& w, int& h) {
    std::ifstream f(path, std::ios::binary);
    unsigned char b[24] = {};
    if (!f.read(reinterpret_cast<char*>(b), 24)) return false;
    auto be = [&](int at) { return (b[at] << 24) | (b[at + 1] << 16) | (b[at + 2] << 8) | b[at + 3]; };
    w = be(16);
    h = be(20);
    return true;
}

struct Seen {
    float w = 0, h = 0;
    bool sliced = false;  // drawn nine-sliced somewhere: shrunk only as a whole
};

void play(const std::shared_ptr<const hh::Content>& content, const char* scene, int rounds, const char* last,
          std::map<std::string, Seen>& seen) {
    hh::Options o;
    o.dataDir = (std::filesystem::temp_directory_path() / "hh-art-sizes").string();
    std::filesystem::remove_all(o.dataDir);
    std::filesystem::create_directories(o.dataDir);
    o.screenWidth = 2560;
    o.screenHeight = 1600;
    hh::Game game(content, o);
    std::string error;
    if (!game.start(scene, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return;
    }
    hh::Engine& e = game.engine();
    hh::Autoplay::Settings s;
    s.rounds = rounds;
    s.finalScene = last;
    hh::Autoplay autoplay(e, s);
    std::vector<hh::InputEvent> events;
    std::vector<hh::DrawItem> items;
    const hh::Vec2 screen = e.screenSize();
    for (long i = 0; i < 60L * 60 * 60; ++i) {
        events.clear();
        hh::Autoplay::Status st = autoplay.step(events);
        e.frame(1 / 60.f, events);
        hh::View v = hh::currentView(e, screen);
        hh::buildDrawList(e, items);
        hh::appendOverlayItems(e, e.ads().screen(), v, screen, items);
        float ppu = v.pixelsPerUnit(static_cast<int>(screen.y));
        for (const hh::DrawItem& d : items) {
            if (d.kind != hh::DrawItem::Kind::sprite || !d.texture) continue;
            hh::Vec2 size = d.tiled ? d.tileSize : d.size;
            Seen& m = seen[e.textures().path(d.texture)];
            m.w = std::max(m.w, std::abs(size.x) * ppu);
            m.h = std::max(m.h, std::abs(size.y) * ppu);
            m.sliced = m.sliced || d.sliced;
        }
        if (st != hh::Autoplay::Status::playing) break;
    }
    std::filesystem::remove_all(o.dataDir);
}

}  // namespace

int main(int argc, char** argv) {
    const bool files = argc > 1 && std::string(argv[1]) == "--files";
    std::string error;
    std::string assets = hh::resolveAssetsDir("");
    auto content = hh::loadContent(assets, error);
    if (!content) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::map<std::string, Seen> seen;
    play(content, hh::SceneChain::game().order().front().c_str(), 2, "", seen);  // "": to the chain's end
    play(content, "AdTest", 1, "AdTest", seen);
    std::printf("# the largest size each image is drawn at on a 2560x1600 screen (bench/art_sizes)\n");
    for (const auto& [path, m] : seen) {
        std::printf("%s %d %d%s", path.c_str(), static_cast<int>(std::ceil(m.w)), static_cast<int>(std::ceil(m.h)),
                    m.sliced ? " sliced" : "");
        int fw = 0, fh = 0;
        if (files && pngSize(assets + "/" + path, fw, fh)) std::printf(" %d %d", fw, fh);
        std::printf("\n");
    }
    return 0;
}
