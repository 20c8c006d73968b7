// The browser program: the assets sit in the page's virtual file system
// (/assets), settings in the browser's storage, and the game starts at
// "Scene1" on the web backend. The page address may ask for another first
// scene (?scene=NAME), for autoplay (?autoplay), for info log lines (?verbose)
// and for a language (?lang=CODE; otherwise the browser's languages decide).
#include <emscripten.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/game.h"
#include "app/session.h"
#include "platform/backend/web/web_backend.h"
#include "platform/backend/web/web_storage.h"

EM_JS(void, hh_page_status, (const char* text), {
    if (Module.hhStatus) Module.hhStatus(UTF8ToString(text));
});

/* Only web addresses, in a new tab without a handle back to this page. */
EM_JS(void, hh_page_open, (const char* address), {
    var a = UTF8ToString(address);
    var low = a.toLowerCase();
    if (low.indexOf('https:') === 0 || low.indexOf('http:') === 0) window.open(a, '_blank', 'noopener');
    else console.error('not opened: ' + a);
});

namespace hh {
namespace {

std::string queryValue(const std::string& query, const std::string& key, bool& present) {
    present = false;
    size_t pos = 0;
    while (pos <= query.size()) {
        size_t end = query.find('&', pos);
        if (end == std::string::npos) end = query.size();
        std::string part = query.substr(pos, end - pos);
        size_t eq = part.find('=');
        if (part.substr(0, eq) == key) {
            present = true;
            return eq == std::string::npos ? "" : part.substr(eq + 1);
        }
        pos = end + 1;
    }
    return "";
}

struct WebGame {
    std::unique_ptr<Game> game;
    std::unique_ptr<WebBackend> backend;
    std::unique_ptr<SessionLoop> session;
    LoopHooks hooks;
};

int fail(const std::string& why) {
    std::fprintf(stderr, "hammerhouse: %s\n", why.c_str());
    hh_page_status(("The game cannot start: " + why).c_str());
    return 1;
}

}  // namespace
}  // namespace hh

int main() {
    using namespace hh;
    const char* search = emscripten_run_script_string("location.search.slice(1)");
    std::string query = search ? search : "";
    Options o;
    bool has = false;
    std::string scene = queryValue(query, "scene", has);
    if (has && !scene.empty()) o.scene = scene;
    queryValue(query, "autoplay", o.autoplay);
    queryValue(query, "verbose", o.verbose);
    o.lang = queryValue(query, "lang", has);
    const char* langs = emscripten_run_script_string(
        "(navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || '']).join(',')");
    for (std::string rest = langs ? langs : ""; !rest.empty();) {
        size_t comma = rest.find(',');
        o.systemLanguages.push_back(rest.substr(0, comma));
        rest = comma == std::string::npos ? "" : rest.substr(comma + 1);
    }

    std::string error;
    auto content = loadContent("/assets", error);
    if (!content) return fail(error);

    // What the browser loop uses lives for ever: main's stack does not.
    auto* web = new WebGame();
    Game::Hooks hooks;
    bool verbose = o.verbose;
    hooks.store = [](Log& log) {
        return std::make_unique<KeyValueStore>(makeWebStorage("hammerhouse.settings"), &log);
    };
    hooks.log = [verbose](LogLevel level, std::string_view text) {
        if (level == LogLevel::error)
            std::fprintf(stderr, "error: %.*s\n", static_cast<int>(text.size()), text.data());
        else if (verbose)
            std::printf("%.*s\n", static_cast<int>(text.size()), text.data());
    };
    web->game = std::make_unique<Game>(std::move(content), o, std::move(hooks));
    Engine& engine = web->game->engine();
    engine.app().opener = [](const std::string& address) { hh_page_open(address.c_str()); };
    engine.setAudioDevice(makeWebAudio("/assets"));
    web->backend = std::make_unique<WebBackend>("#canvas", "/assets", engine.log());
    engine.setScreenSize(web->backend->screenSize());
    if (!web->game->start(o.scene, error)) return fail(error);
    web->session = std::make_unique<SessionLoop>(*web->game);
    web->hooks = web->session->hooks();
    hh_page_status("");

    // One turn of runGameLoop per browser frame.
    WebBackend::runForever([web] {
        static std::vector<InputEvent> events;
        Engine& e = web->game->engine();
        events.clear();
        web->backend->pollEvents(events);
        if (web->hooks.input) web->hooks.input(events);
        e.setScreenSize(web->backend->screenSize());
        e.frame(web->backend->frameTime(), events);
        web->backend->draw(e);
        web->backend->present();
        bool over = web->hooks.done && web->hooks.done();
        // A page cannot close itself: the game stops and says so.
        if (e.app().quitRequested() || over) {
            WebBackend::stopLoop();
            hh_page_status("Thanks for playing! Reload the page to play again.");
        }
    });
    return 0;
}
