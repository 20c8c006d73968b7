/*
 * Carries the program's requests out to the page's JavaScript and reads browser settings back in.
 * Status, goodbye, wake lock and voices go to hooks on Module, looked up at each call, so a page
 * without a hook ignores the request. Strings are decoded during the call, so the c_str() pointers
 * need not outlive it.
 */
#include "platform/backend/web/web_page.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, hh_page_status, (const char* text), {
    if (Module.hhStatus) Module.hhStatus(UTF8ToString(text));
});

EM_JS(void, hh_page_left, (), {
    if (Module.hhLeft) Module.hhLeft();
});

// The flag crosses as an int; `!!` gives the hook a real boolean.
EM_JS(void, hh_page_keep_awake, (int on), {
    if (Module.hhKeepAwake) Module.hhKeepAwake(!!on);
});

EM_JS(void, hh_page_voices, (const char* code), {
    if (Module.hhVoices) Module.hhVoices(UTF8ToString(code));
});

/* Quoted: the tests read it, and the minifier must keep its name. */
EM_JS(void, hh_page_picture, (const char* name), {
    window['hhPicture'] = UTF8ToString(name);
});

/* Only web addresses, in a new tab without a handle back to this page. */
EM_JS(void, hh_page_open, (const char* address), {
    var a = UTF8ToString(address);
    var low = a.toLowerCase();
    if (low.indexOf('https:') === 0 || low.indexOf('http:') === 0) window.open(a, '_blank', 'noopener');
    else console.error('not opened: ' + a);
});
// clang-format on

namespace hh::web {

void pageStatus(const std::string& text) { hh_page_status(text.c_str()); }

void pageLeft() { hh_page_left(); }

void pageKeepAwake(bool on) { hh_page_keep_awake(on ? 1 : 0); }

void pagePicture(const std::string& name) { hh_page_picture(name.c_str()); }

void pageVoices(const std::string& code) { hh_page_voices(code.c_str()); }

void pageOpen(const std::string& address) { hh_page_open(address.c_str()); }

std::string pageQuery() {
    // The script's result sits in a buffer that the next such call reuses, so it is copied into a
    // std::string at once.
    const char* search = emscripten_run_script_string("location.search.slice(1)");
    return search ? search : "";
}

// Without matchMedia the script yields false, so motion stays on.
bool prefersReducedMotion() {
    return emscripten_run_script_int(
               "!!(window.matchMedia && matchMedia('(prefers-reduced-motion: reduce)').matches)") != 0;
}

std::vector<std::string> browserLanguages() {
    const char* langs = emscripten_run_script_string(
        "(navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || "
        "'']).join(',')");
    std::vector<std::string> out;
    // "de-CH,de" gives "de-CH", then "de"; with no comma left, substr takes the whole rest and the
    // loop ends. An empty answer gives an empty list.
    for (std::string rest = langs ? langs : ""; !rest.empty();) {
        size_t comma = rest.find(',');
        out.push_back(rest.substr(0, comma));
        rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
    }
    return out;
}

}  // namespace hh::web
