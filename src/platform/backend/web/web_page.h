// What the browser program asks of the page around the canvas: its status
// line, the goodbye screen, the screen's wake lock, the tests' picture moments,
// opening an address, the address's query and the browser's languages.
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
/// The game has ended (the exit dialog's yes): the page says goodbye and
/// offers to play again.
void pageLeft();
/// The game asks the screen to stay on (or no longer); the page holds a wake
/// lock while it plays in view.
void pageKeepAwake(bool on);
/// ?pictures: the page is held at the picture moment `name` (read by the tests).
void pagePicture(const std::string& name);
/// Opens a web address in a new tab without a handle back to this page;
/// any other address is refused with a console line.
void pageOpen(const std::string& address);
/// The game speaks `code` from now on: the page fetches that language's
/// voices (once) and hands them over through hh_voices_arrived.
void pageVoices(const std::string& code);
/// The page address's query without its "?".
std::string pageQuery();
/// The browser's languages in its order of preference.
std::vector<std::string> browserLanguages();
/// The browser asks for less motion (prefers-reduced-motion: reduce).
bool prefersReducedMotion();

}  // namespace hh::web
