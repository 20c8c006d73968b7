// The texts of the engine's own panels (parental gate, rating popup, ad
// labels), by key, in English. One table, so that they can move into the
// game's strings files as they stand.
#pragma once
#include <string>
#include <string_view>

namespace hh {

/// The text of `key` ("gate.title", "number.7", ...); the key itself when unknown.
std::string overlayText(std::string_view key);

}  // namespace hh
