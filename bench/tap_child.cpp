// The Easy touch page's table (docs/easy-touch.md): autoplay's child who only
// taps (--tap-only) through each construction scene, seeded runs per scene and
// screen shape, beside the dragging autoplay's time for the same scene.
//   tap_child [--runs N] [WxH ...]   (defaults: 30 runs, 1024x768 and 2520x1080)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "app/child_runs.h"
#include "app/game.h"
#include "app/options.h"

int main(int argc, char** argv) {
    int runs = 30;
    std::vector<std::pair<int, int>> shapes;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        int w = 0, h = 0;
        if (a == "--runs" && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (std::sscanf(a.c_str(), "%dx%d", &w, &h) == 2)
            shapes.push_back({w, h});
    }
    if (shapes.empty()) shapes = {{1024, 768}, {2520, 1080}};
    std::string error;
    auto content = hh::loadContent(hh::resolveAssetsDir(""), error);
    if (!content) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%d seeded runs per scene and shape; game seconds from the scene's start to the next scene\n\n", runs);
    std::printf("| scene | screen | finished | median | max | taps (median) | dragging autoplay |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (const auto& [scene, next] : hh::workScenes())
        for (auto [w, h] : shapes) {
            hh::SceneSetup s{.scene = scene, .next = next, .width = w, .height = h};
            hh::SceneTable t = hh::sceneTable(content, s, runs);
            s.tapOnly = false;
            hh::SceneRun drag = hh::playScene(content, s, 1);
            std::printf("| %s | %dx%d | %d/%d | %.0f s | %.0f s | %.0f | %.0f s |\n", scene.c_str(), w, h, t.finished, t.runs,
                        t.medianSeconds, t.maxSeconds, t.medianTaps, drag.gameSeconds);
            std::fflush(stdout);
        }
    return 0;
}
