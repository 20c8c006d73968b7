// One game session: an engine with the content installed, the key-value
// store, the app services and the seeded random source set up from the
// options, and the start-up rule for the first scene.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/options.h"
#include "content/content.h"
#include "platform/core/engine.h"
#include "platform/services/record_file.h"

namespace hh {

/// Reads and checks every asset; null with one message when something is wrong.
std::shared_ptr<const Content> loadContent(const std::string& assetsDir, std::string& error);
/// The sprite collections a scene's components name, so its images can be
/// decoded before it is built.
std::vector<std::string> sceneCollections(const Content& content, const std::string& scene);

/// The sounds a scene's components name and the lines its text meshes show
/// (in the engine's language), so that a backend gets them ready before it
/// is built.
ScenePlan scenePlan(const Content& content, const Engine& engine, const std::string& scene);

/// The settings store of a game whose caller names none: the data folder's
/// file on the desktop (desktop_services.cpp), the browser's storage in the
/// page (web_main.cpp). Each program links its own, so the page carries no
/// file store. Null, with the reason logged, when there is nowhere to keep it.
std::unique_ptr<KeyValueStore> defaultStore(const Options& options, Log& log);
/// The finished houses beside the settings: "houses.json" in the data
/// folder, the browser's storage in the page. Null when there is nowhere.
std::unique_ptr<RecordStore> defaultHouses(const Options& options, Log& log);
/// The desktop's opener (xdg-open) and route probe (Hooks::services).
void useDesktopServices(Engine& engine);

class Game {
public:
    struct Hooks {
        /// Sees every trace event, including what the store reports when it opens.
        std::function<void(std::string_view event)> trace;
        /// Sees every log line from the start.
        Log::Listener log;
        /// Sets the real opener and route probe (useDesktopServices);
        /// without it addresses are only traced and the network counts as reachable.
        void (*services)(Engine&) = nullptr;
        /// Where settings live instead of defaultStore's.
        std::function<std::unique_ptr<KeyValueStore>(Log&)> store;
    };
    Game(std::shared_ptr<const Content> content, const Options& options, Hooks hooks);
    Game(std::shared_ptr<const Content> content, const Options& options)
        : Game(std::move(content), options, Hooks()) {}

    Engine& engine() { return *engine_; }
    const Content& content() const { return *content_; }
    const Options& options() const { return options_; }

    /// Loads the first scene. A start elsewhere than "Scene1" still loads
    /// "Scene1" first so its surviving objects (music, ad manager) exist,
    /// then the named scene at once. False with the reason.
    bool start(const std::string& scene, std::string& error);

private:
    std::shared_ptr<const Content> content_;
    Options options_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace hh
