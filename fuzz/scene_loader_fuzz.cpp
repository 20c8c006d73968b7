// Any bytes as a scene file: the loader answers with an error or a scene
// that builds, never a crash, a hang or a sanitizer report.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "content/content.h"
#include "platform/core/engine.h"

using namespace hh;

namespace {
std::shared_ptr<Content> assets() {
    // Sprites, sounds and the include folder, read once.
    static const std::shared_ptr<Content> base = [] {
        auto c = std::make_shared<Content>();
        std::string error;
        if (!c->loadAssets(HH_ASSETS_DIR, error, /*withScenes*/ false)) __builtin_trap();
        return c;
    }();
    return base;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::shared_ptr<Content> content = assets();
    content->clearScenes();
    std::string error;
    std::string text(reinterpret_cast<const char*>(data), size);
    if (!content->addSceneText(text, "scenes/Fuzz.json", error)) return 0;
    if (content->scenes().empty()) return 0;
    std::string name = content->scenes().begin()->first;
    Engine engine;
    Content::install(engine, content);
    engine.loadSceneNow(name);
    return 0;
}
