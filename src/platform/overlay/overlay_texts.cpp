#include "platform/overlay/overlay_texts.h"

#include <utility>

namespace hh {

namespace {
constexpr std::pair<std::string_view, std::string_view> kTexts[] = {
    {"gate.title", "For grown-ups"},
    {"gate.prompt", "Press in this order:"},
    {"number.1", "one"},
    {"number.2", "two"},
    {"number.3", "three"},
    {"number.4", "four"},
    {"number.5", "five"},
    {"number.6", "six"},
    {"number.7", "seven"},
    {"number.8", "eight"},
    {"number.9", "nine"},
    {"rating.title", "Do you like the game?"},
    {"ad.label", "Ad"},
    {"ad.close", "X"},
};
}  // namespace

std::string overlayText(std::string_view key) {
    for (const auto& [k, v] : kTexts)
        if (k == key) return std::string(v);
    return std::string(key);
}

}  // namespace hh
