// What the browser program asks of the page around the canvas: its status
// line, opening an address, the address's query and the browser's languages.
// No emscripten type appears here, so the program itself needs none.
#pragma once
#include <string>
#include <vector>

/// Marks a function the page calls by name (through ccall); it must be
/// `extern "C"` and is kept by the link.
#define HH_PAGE_EXPORT extern "C" __attribute__((used))

namespace hh::web {

/// Shows `text` in the page's status line; "" clears it.
void pageStatus(const std::string& text);
/// Opens a web address in a new tab without a handle back to this page;
/// any other address is refused with a console line.
void pageOpen(const std::string& address);
/// The page address's query without its "?".
std::string pageQuery();
/// The browser's languages in its order of preference.
std::vector<std::string> browserLanguages();

}  // namespace hh::web
