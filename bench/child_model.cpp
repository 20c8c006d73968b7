// The README's child model table: autoplay's child model (--mistakes P)
// through the runner minigame, 100 seeded runs per P, headless.
//   child_model [--runs N] [--limit SECONDS] [P ...]   (defaults: 100 runs, 900 s, P = 0 0.1 0.25 0.5)
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/child_runs.h"
#include "app/game.h"
#include "app/options.h"

// Arguments are read left to right, and whatever is not a flag with a value after it goes through
// strtof as a P, so "--runs 20 0.1 0.5" gives runs = 20 and ps = {0.1, 0.5}. The i + 1 < argc test
// keeps ++i inside argv.
int main(int argc, char** argv) {
    int runs = 100;
    double limit = 900;
    std::vector<float> ps;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (a == "--limit" && i + 1 < argc)
            limit = std::strtod(argv[++i], nullptr);
        else
            ps.push_back(std::strtof(argv[i], nullptr));
    }
    // The defaults stand in only when no P was given; a single P on the command line replaces all
    // four.
    if (ps.empty()) ps = {0, 0.1f, 0.25f, 0.5f};
    std::string error;
    auto content = hh::loadContent(hh::resolveAssetsDir(""), error);
    if (!content) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::printf("%d seeded runs per P, at most %.0f s of game time each\n\n", runs, limit);
    std::printf(
        "| P | reach Scene2 | median | max | median (real) | max (real) | runs of the minigame (mean) |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    for (float p : ps) {
        hh::ChildTable t = hh::childTable(content, p, runs, limit);
        std::printf("| %.2g | %d/%d | %.0f s | %.0f s | %.0f s | %.0f s | %.1f |\n", static_cast<double>(p),
                    t.reached, t.runs, t.medianSeconds, t.maxSeconds, t.medianRealSeconds, t.maxRealSeconds,
                    t.meanAttempts);
        // Piped output is block-buffered, so without the flush a finished row could wait unseen
        // while the next P runs.
        std::fflush(stdout);
    }
    return 0;
}
