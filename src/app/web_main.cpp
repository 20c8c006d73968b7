// The browser program: the assets sit in the page's virtual file system
// (/assets), settings in the browser's storage, and the game starts at
// "Scene1" on the web backend. The page address may ask for another first
// scene (?scene=NAME), for autoplay (?autoplay), for info log lines, scene
// changes, ads and parental gate events in the console (?verbose), for a language (?lang=CODE; otherwise
// the browser's languages decide), for the Canvas 2D painter (?canvas2d) and,
// for the browser tests, for N fixed
// 1/60 s frames per display frame (?speed=N, 1 to 64), so autoplay is quick,
// and for holding still at each moment the desktop program takes a picture of
// a scene (?pictures), so they can compare the same frame.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "app/game.h"
#include "app/session.h"
#include "flow/houses.h"
#include "platform/backend/web/web_backend.h"
#include "platform/backend/web/web_page.h"
#include "platform/backend/web/web_storage.h"
#include "platform/audio/audio.h"
#include "platform/audio/sound_file.h"
#include "platform/core/files.h"
#include "platform/core/engine.h"
#include "platform/physics/collider.h"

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

WebGame* running = nullptr;

}  // namespace

// The page keeps its settings in the browser's storage.
std::unique_ptr<KeyValueStore> defaultStore(const Options&, Log& log) {
    return std::make_unique<KeyValueStore>(makeWebStorage("hammerhouse.settings"), &log);
}

std::unique_ptr<RecordStore> defaultHouses(const Options&, Log& log) {
    return std::make_unique<RecordStore>(makeWebStorage("hammerhouse.houses"), &log, houseRules());
}

namespace {

int fail(const std::string& why) {
    std::fprintf(stderr, "hammerhouse: %s\n", why.c_str());
    web::pageStatus("The game cannot start: " + why);
    return 1;
}

}  // namespace
}  // namespace hh

// For the browser tests, which tap what a child would see: where an object
// is on the page, in CSS pixels from the top left, as "x,y,live" (live: it
// takes taps now); "" when it is not there or hidden.
HH_PAGE_EXPORT const char* hh_where(const char* name) {
    using namespace hh;
    static std::string out;
    out.clear();
    if (!running) return out.c_str();
    Engine& e = running->game->engine();
    GameObject* o = e.find(name);
    if (!o || !o->activeInHierarchy()) return out.c_str();
    auto* c = o->getComponent<BoxCollider>();
    bool live = !c || c->enabled();
    Vec3 p = o->transform().position();
    Vec2 screen = running->backend->screenSize(), css = running->backend->cssSize();
    View v = currentView(e, screen);
    Vec2 px = v.toPixels({p.x, p.y}, static_cast<int>(screen.x), static_cast<int>(screen.y));
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.1f,%.1f,%d", px.x * css.x / screen.x, px.y * css.y / screen.y, live ? 1 : 0);
    out = buf;
    return out.c_str();
}

namespace hh {
namespace {
int fixedSteps = 0;  // ?speed=N: N fixed 1/60 s frames per display frame; 0: real time
bool held = false;   // ?pictures: the game waits at a picture's moment (still drawn) until resumed
}  // namespace
}  // namespace hh

/// For the browser tests (?pictures): go on from the moment the page is held at.
HH_PAGE_EXPORT void hh_resume() { hh::held = false; }

/// For the browser tests: another ?speed from now on (0: real time), so a
/// test can hurry to a scene and then watch it at the pace a child plays.
HH_PAGE_EXPORT void hh_set_speed(int steps) { hh::fixedSteps = std::clamp(steps, 0, 64); }

/// The page has written the voices of `code` under /assets/audio/CODE/:
/// they are heard from now on (a language chosen in play brings them late).
HH_PAGE_EXPORT void hh_voices_arrived(const char* code) {
    using namespace hh;
    if (!running) return;
    std::string lang = code, dir = "/assets/audio/" + lang;
    for (const std::string& f : listFiles(dir, ".ogg", false)) {
        AudioClip c{lang + "/" + f.substr(0, f.size() - 4), "audio/" + lang + "/" + f, 1};
        std::string why;
        if (soundLength(dir + "/" + f, c.length, why)) running->game->engine().clips().add(std::move(c));
    }
}

/// The scene that is playing.
HH_PAGE_EXPORT const char* hh_scene() {
    static std::string out;
    out = hh::running ? hh::running->game->engine().activeSceneName() : "";
    return out.c_str();
}

int main() {
    using namespace hh;
    std::string query = web::pageQuery();
    Options o;
    bool has = false;
    std::string scene = queryValue(query, "scene", has);
    if (has && !scene.empty()) o.scene = scene;
    queryValue(query, "autoplay", o.autoplay);
    queryValue(query, "verbose", o.verbose);
    std::string speed = queryValue(query, "speed", has);
    fixedSteps = has ? std::clamp(std::atoi(speed.c_str()), 1, 64) : 0;
    o.lang = queryValue(query, "lang", has);
    o.systemLanguages = web::browserLanguages();
    o.systemReducedMotion = web::prefersReducedMotion();

    std::string error;
    auto content = loadContent("/assets", error);
    if (!content) return fail(error);

    // What the browser loop uses lives for ever: main's stack does not.
    auto* web = new WebGame();
    running = web;
    Game::Hooks hooks;
    bool verbose = o.verbose;
    hooks.log = [verbose](LogLevel level, std::string_view text) {
        if (level == LogLevel::error)
            std::fprintf(stderr, "error: %.*s\n", static_cast<int>(text.size()), text.data());
        else if (verbose && level == LogLevel::info)
            std::printf("%.*s\n", static_cast<int>(text.size()), text.data());
    };
    web->game = std::make_unique<Game>(std::move(content), o, std::move(hooks));
    Engine& engine = web->game->engine();
    if (verbose)
        engine.addTraceListener([](std::string_view event) {
            for (const char* kind : {"scene ", "ads ", "gate "})
                if (event.rfind(kind, 0) == 0)
                    std::printf("%.*s\n", static_cast<int>(event.size()), event.data());
        });
    engine.app().opener = [](const std::string& address) { web::pageOpen(address); };
    engine.addTraceListener([](std::string_view event) {
        if (event.rfind("language ", 0) == 0) web::pageVoices(std::string(event.substr(9)));
    });
    engine.setAudioDevice(makeWebAudio("/assets", verbose));
    // A scene's sounds (its plan names them) are decoded while its load waits;
    // the first scene's while the page's cover waits for the first tap.
    engine.addLoadWait([&engine, files = std::vector<std::string>()](const ScenePlan& plan) mutable {
        files.clear();
        for (const ScenePlan::Sound& s : plan.sounds)
            if (const AudioClip* clip = engine.clips().find(s.clip))
                if (std::find(files.begin(), files.end(), clip->file) == files.end()) files.push_back(clip->file);
        return webAudioReady(files);
    });
    bool canvas2d = false;
    queryValue(query, "canvas2d", canvas2d);
    web->backend = std::make_unique<WebBackend>("#canvas", "/assets", engine.log(), !canvas2d);
    if (!web->backend->canDraw()) return fail("this browser can draw neither with WebGL 2 nor with a 2D canvas.");
    engine.setScreenSize(web->backend->screenSize());
    if (!web->game->start(o.scene, error)) return fail(error);
    web->session = std::make_unique<SessionLoop>(*web->game);
    bool pictures = false;
    queryValue(query, "pictures", pictures);
    if (pictures)
        web->session->onPicture = [](const std::string& name) {
            held = true;
            web::pagePicture(name);
        };
    web->hooks = web->session->hooks();
    web::pageStatus("");

    // One turn of runGameLoop per browser frame (or `fixedSteps` fixed turns).
    WebBackend::runForever([web] {
        // Fixed steps (tests) keep their game time a display frame: they never rest.
        if (fixedSteps == 0 && !web->backend->frameDue()) return;
        static std::vector<InputEvent> events;
        int steps = fixedSteps;
        Engine& e = web->game->engine();
        static bool over = false;
        for (int i = 0; i < std::max(steps, 1) && !over && !held; ++i) {
            events.clear();
            web->backend->pollEvents(events);
            if (web->hooks.input) web->hooks.input(events);
            e.setScreenSize(web->backend->screenSize());
            float dt = web->backend->frameTime();
            e.frame(steps > 0 ? 1.f / 60.f : dt, events);
            // Autoplay's end is no goodbye: the closing scene stays on screen
            // (and plays on by touch); only leaving the game, or a failed run, ends the page.
            bool finished = web->hooks.done && web->hooks.done();
            over = e.app().quitRequested() || (finished && web->session->exitCode() != 0);
        }
        static bool awake = false;
        if (e.app().neverSleep() != awake) web::pageKeepAwake(awake = e.app().neverSleep());
        web->backend->draw(e);
        web->backend->present();
        // A page cannot close itself: the game stops, and the page offers to play again
        // (held at the last scene's picture, only once the tests go on).
        if (over && !held) {
            WebBackend::stopLoop();
            web::pageLeft();
        }
    });
    return 0;
}
