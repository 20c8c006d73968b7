// The texts of the engine's own panels (parental gate, rating popup, ad
// labels), by key: the game's strings in the player's language, else this
// table's English (for keys the strings files do not hold yet).
#pragma once
#include <string>
#include <string_view>

namespace hh {

class Strings;

/// The text of `key` ("gate.title", "number.7", ...); the key itself when unknown.
std::string overlayText(const Strings& strings, std::string_view key);

}  // namespace hh
