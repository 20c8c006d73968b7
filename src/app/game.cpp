/*
 * Lists what a scene needs before it is built, wires an engine to its content, stores and
 * language, and loads the first scene. The constructor works in a fixed order because later steps
 * read what earlier ones set: listeners before stores, stores before the language choice, strings
 * before the session set-up. The planner it installs calls scenePlan later, on demand, for the
 * screen size and language the engine has at that moment.
 */
#include "app/game.h"

#include "app/session.h"
#include "effects/calm_motion.h"
#include "flow/houses.h"
#include "platform/overlay/overlay_items.h"
#include "platform/overlay/parental_gate.h"
#include "platform/render/sprites.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace hh {

// An unknown scene gives an empty list, not an error.
std::vector<std::string> sceneCollections(const Content& content, const std::string& scene) {
    const SceneData* s = content.scene(scene);
    return s ? s->collections : std::vector<std::string>{};
}

namespace {
// Walks the object tree depth first. scaleY is the product of the vertical scales above, taken
// without sign so that a mirrored object still has a positive height: scales 2 and -0.5 give 1,
// and a text with no characterSize is then planned at 0.5.
void planObjects(const std::vector<ObjectData>& objects, float scaleY, const Content& content, const Engine& engine,
                 ScenePlan& plan) {
    for (const ObjectData& o : objects) {
        float sy = scaleY * std::fabs(o.scale.y);
        for (const ComponentData& c : o.components) {
            auto music = c.fields.find("music");
            bool isMusic = music != c.fields.end() && music->is_boolean() && music->get<bool>();
            // Any text field that names a clip: an audio source's, a button's sounds.
            for (const auto& [field, value] : c.fields.items()) {
                if (!value.is_string()) continue;
                const std::string& name = value.get_ref<const std::string&>();
                // Component fields carry no mark for sounds, so the clip list decides: text that
                // names no known clip is passed over.
                if (name.empty() || !engine.clips().find(name)) continue;
                // A clip is listed once, and its first mention settles the music flag.
                bool already = std::any_of(plan.sounds.begin(), plan.sounds.end(),
                                           [&](const ScenePlan::Sound& s) { return s.clip == name; });
                if (!already) plan.sounds.push_back({name, isMusic && field == "clip"});
            }
            if (c.type != "TextMesh") continue;
            auto key = c.fields.find("key");
            auto text = c.fields.find("text");
            auto size = c.fields.find("characterSize");
            // A non-empty key wins over literal text. With neither, the string stays empty and the
            // loop below adds nothing.
            std::string shown = key != c.fields.end() && key->is_string() && !key->get_ref<const std::string&>().empty()
                                    ? engine.strings().text(key->get_ref<const std::string&>())
                                : text != c.fields.end() && text->is_string() ? text->get<std::string>()
                                                                              : std::string();
            float height = (size != c.fields.end() && size->is_number() ? size->get<float>() : 0.5f) * sy;
            // Splits at line breaks and drops empty lines. For "a\n\nb" start goes 0, 2, 3 and
            // then 5, past the size of 4, and only "a" and "b" are planned. The min turns a failed
            // find into the end of the text.
            for (size_t start = 0; start <= shown.size();) {
                size_t nl = std::min(shown.find('\n', start), shown.size());
                if (nl > start) plan.texts.push_back({shown.substr(start, nl - start), height});
                start = nl + 1;
            }
        }
        planObjects(o.children, sy, content, engine, plan);
    }
}
}  // namespace

// An unknown scene still gets a plan, holding the panels' lines and the voice below.
ScenePlan scenePlan(const Content& content, const Engine& engine, const std::string& scene) {
    ScenePlan plan;
    if (const SceneData* s = content.scene(scene)) {
        plan.orthographicSize = s->camera.orthographicSize;
        plan.designAspect = s->camera.designAspect;
        for (const auto& inc : s->includes) {
            planObjects(inc->objects, 1, content, engine, plan);
            planObjects(inc->templates, 1, content, engine, plan);
        }
        planObjects(s->objects, 1, content, engine, plan);
        planObjects(s->templates, 1, content, engine, plan);
    }
    // The engine's panels open over any scene: their lines at the heights this
    // screen shows them, in the scene's world units as a painter reads them.
    Vec2 screen = engine.screenSize();
    if (screen.y > 0) {
        // Pixels per world unit: a screen 720 pixels high with a half height of 5 units gives 72.
        // A panel line of 36 pixels is then planned at 36 / 0.8 / 72 = 0.625. The guard above
        // keeps a zero height from making this a division by zero.
        float ppu = screen.y / (2.f * viewHalfExtents(plan.orthographicSize, plan.designAspect, screen).y);
        for (auto& [line, px] : overlayFixedLines(engine, screen)) plan.texts.push_back({std::move(line), px / 0.8f / ppu});
    }
    // ... and the voice every question for a grown-up opens with.
    if (engine.clips().find(kAskGrownUpVoice) &&
        std::none_of(plan.sounds.begin(), plan.sounds.end(), [](const ScenePlan::Sound& s) { return s.clip == kAskGrownUpVoice; }))
        plan.sounds.push_back({kAskGrownUpVoice, false});
    return plan;
}

// The content is shared and const, so runMonkey can build one Game after another on the same
// assets.
std::shared_ptr<const Content> loadContent(const std::string& assetsDir, std::string& error) {
    auto c = std::make_shared<Content>();
    if (!c->loadAssets(assetsDir, error)) return nullptr;
    return c;
}

Game::Game(std::shared_ptr<const Content> content, const Options& options, Hooks hooks)
    : content_(std::move(content)), options_(options), engine_(std::make_unique<Engine>()) {
    Engine& e = *engine_;
    // Listeners go in first, so that they hear what is logged while the stores open and the texts
    // load.
    if (hooks.trace) e.addTraceListener(std::move(hooks.trace));
    if (hooks.log) e.log().addListener(std::move(hooks.log));
    e.random().seed(options_.seed);
    // A run played by a script, autoplay or the monkey is strict even when the strict option is
    // off.
    e.setStrictMessages(options_.strict || options_.autoplay || options_.monkey > 0 || !options_.script.empty());
    e.setScreenSize({static_cast<float>(options_.screenWidth), static_cast<float>(options_.screenHeight)});
    Content::install(e, content_);
    // The callback holds its own share of the content, so the content lives as long as the
    // callback does.
    e.setSceneCollections([c = content_](const std::string& name) { return sceneCollections(*c, name); });
    // Content stays as it is for the session: a scene's plan is made once for
    // each screen size (the panels' lines are sized by it) and language.
    e.setScenePlanner([c = content_, &e, plans = std::map<std::string, std::shared_ptr<const ScenePlan>>()](
                          const std::string& name) mutable {
        Vec2 screen = e.screenSize();
        // A key looks like "Scene1@1280x720@en". Size and language are read at each call, since
        // the strings are loaded only further down.
        auto& p = plans[name + "@" + std::to_string(static_cast<int>(screen.x)) + "x" +
                        std::to_string(static_cast<int>(screen.y)) + "@" + e.strings().language()];
        if (!p) p = std::make_shared<const ScenePlan>(scenePlan(*c, e, name));
        return p;
    });
    if (hooks.services) hooks.services(e);
    if (options_.fullscreen) e.app().setFullScreen(true);
    if (hooks.store) {
        e.setStore(hooks.store(e.log()));  // and the houses stay in memory beside it
    } else {
        // A null store is not installed: the engine keeps the one it has, and the game runs on.
        if (auto store = defaultStore(options_, e.log())) e.setStore(std::move(store));
        if (auto houses = defaultHouses(options_, e.log())) e.setRecords(std::move(houses));
    }
    // Must follow the choice of store, or the writer would be started on one that is then
    // replaced.
    e.store().startWriter();
    // The system's wish is the default; a grown-up's own choice, once stored, wins.
    if (options_.systemReducedMotion && !e.store().hasKey(kReducedMotionKey)) e.store().setInt(kReducedMotionKey, 1);
    // The command line's language first, then the one a grown-up chose, then the system's.
    std::string note;
    std::string requested = options_.lang;
    if (requested.empty()) {
        // The stored number counts from 1, with 0 for no choice: 1 picks the first supported
        // language. A number past the list is ignored, which leaves the system's languages to
        // decide.
        int n = e.store().getInt("Language", 0);
        const auto& langs = supportedLanguages();
        if (n >= 1 && n <= static_cast<int>(langs.size())) requested = langs[static_cast<size_t>(n - 1)];
    }
    std::string lang = chooseLanguage(requested, options_.systemLanguages, &note);
    if (!note.empty()) e.log().error(note);
    std::string why;
    if (!e.strings().load(content_->assetsDir() + "/strings", lang, why)) e.log().error("texts: " + why);
    // Voices follow the language the strings report after loading, not the one asked for, so that
    // speech and text agree.
    e.clips().setLanguage(e.strings().language());
    setUpSession(*this);
}

// An unknown scene is refused before anything is loaded.
bool Game::start(const std::string& scene, std::string& error) {
    Engine& e = *engine_;
    if (!content_->scene(scene)) {
        error = "no scene \"" + scene + "\" (no file scenes/" + scene + ".json)";
        return false;
    }
    // Needs at least one played scene in the chain, as front() of an empty list is undefined. Only
    // the load of the named scene decides the result.
    const std::string& first = content_->chain().played.front().name;
    if (scene != first && content_->scene(first)) e.loadSceneNow(first);
    if (!e.loadSceneNow(scene)) {
        error = "cannot load scene \"" + scene + "\"";
        return false;
    }
    return true;
}

}  // namespace hh
