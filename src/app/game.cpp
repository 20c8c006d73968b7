#include "app/game.h"

#include "app/session.h"

#include <algorithm>

namespace hh {

std::vector<std::string> sceneCollections(const Content& content, const std::string& scene) {
    const SceneData* s = content.scene(scene);
    return s ? s->collections : std::vector<std::string>{};
}

std::shared_ptr<const Content> loadContent(const std::string& assetsDir, std::string& error) {
    auto c = std::make_shared<Content>();
    if (!c->loadAssets(assetsDir, error)) return nullptr;
    return c;
}

Game::Game(std::shared_ptr<const Content> content, const Options& options, Hooks hooks)
    : content_(std::move(content)), options_(options), engine_(std::make_unique<Engine>()) {
    Engine& e = *engine_;
    if (hooks.trace) e.addTraceListener(std::move(hooks.trace));
    if (hooks.log) e.log().addListener(std::move(hooks.log));
    bool desktop = hooks.desktop;
    e.random().seed(options_.seed);
    e.setScreenSize({static_cast<float>(options_.screenWidth), static_cast<float>(options_.screenHeight)});
    Content::install(e, content_);
    e.setSceneCollections([c = content_](const std::string& name) { return sceneCollections(*c, name); });
    std::string note;
    std::string lang = chooseLanguage(options_.lang, options_.systemLanguages, &note);
    if (!note.empty()) e.log().error(note);
    std::string why;
    if (!e.strings().load(content_->assetsDir() + "/strings", lang, why)) e.log().error("texts: " + why);
    e.clips().setLanguage(e.strings().language());
    if (desktop) {
        e.app().opener = [&e](const std::string& address) {
            if (!desktopOpen(address)) e.log().error("cannot open " + address);
        };
        e.app().reachabilityProbe = [] { return defaultRouteExists(); };
    }
    if (options_.fullscreen) e.app().setFullScreen(true);
    std::string dir = hooks.store ? "" : resolveDataDir(options_.dataDir);
    if (hooks.store)
        e.setStore(hooks.store(e.log()));
    else if (!dir.empty())
        e.setStore(std::make_unique<KeyValueStore>(dir + "/settings.json", &e.log()));
    else
        e.log().error("no data folder (set HOME or --data-dir); settings are not kept");
    setUpSession(*this);
}

bool Game::start(const std::string& scene, std::string& error) {
    Engine& e = *engine_;
    if (!content_->scene(scene)) {
        error = "no scene \"" + scene + "\" (no file scenes/" + scene + ".json)";
        return false;
    }
    const std::string& first = gameBuildList().front();
    if (scene != first && content_->scene(first)) e.loadSceneNow(first);
    if (!e.loadSceneNow(scene)) {
        error = "cannot load scene \"" + scene + "\"";
        return false;
    }
    return true;
}

}  // namespace hh
