/*
 * Finds the words for a panel text: the game's own strings are asked first, then the small English
 * table, and the key comes back if neither holds it.
 */
#include "platform/overlay/overlay_texts.h"

#include <utility>

#include "platform/services/strings.h"

namespace hh {

namespace {
constexpr std::pair<std::string_view, std::string_view> kTexts[] = {
    {"gate.title", "For grown-ups"},
    {"gate.wait", "Try again in"},
    {"number.1", "one"},
    {"number.2", "two"},
    {"number.3", "three"},
    {"number.4", "four"},
    {"number.5", "five"},
    {"number.6", "six"},
    {"number.7", "seven"},
    {"number.8", "eight"},
    {"number.9", "nine"},
    {"rating.question", "Do you like the game?"},
    {"ad.label", "Ad"},
    {"ad.close", "X"},
};
}  // namespace

std::string overlayText(const Strings& strings, std::string_view key) {
    if (strings.has(key)) return strings.text(key);
    // The first entry with the key wins, and the caller gets a copy of its own.
    for (const auto& [k, v] : kTexts)
        if (k == key) return std::string(v);
    return std::string(key);
}

}  // namespace hh
