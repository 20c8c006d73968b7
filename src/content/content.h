// Content: scene files, sprite collections and sounds read from the assets
// folder, checked once at start-up, and the scene builder the engine calls.
//
// A scene is parsed and checked completely (types, fields, kinds and
// references) before anything is built, so a load never leaves a
// half-built scene behind. Once a Content has accepted a scene, building it
// cannot fail.
#pragma once
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "content/registry.h"
#include "platform/audio/audio.h"
#include "platform/core/math.h"
#include "platform/render/sprites.h"

namespace hh {

class Engine;

struct ComponentData {
    std::string type;
    bool enabled = true;
    nlohmann::json fields;  ///< the component's keys, already checked against its field list
};

struct ObjectData {
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    Vec3 position{};
    float rotation = 0;  ///< degrees about z
    Vec3 scale{1, 1, 1};
    std::vector<ComponentData> components;
    std::vector<ObjectData> children;
    std::string file;  ///< the file the object came from (a scene or an include)
};

struct CameraData {
    float orthographicSize = 5;
    Vec3 position{0, 0, -10};
    Color background{0.5f, 0.8f, 1, 1};
    float designAspect = 16.f / 9.f;
};

struct SceneData {
    std::string name;
    int buildIndex = -1;
    CameraData camera;
    std::vector<ObjectData> objects;
    std::vector<ObjectData> templates;
    std::string file;
};

/// The fixed build list: index → scene name.
const std::vector<std::string>& gameBuildList();

class Content {
public:
    explicit Content(const ComponentRegistry& registry = ComponentRegistry::game());

    /// Reads assets/sprites/*.json, assets/audio/**/*.ogg (and .wav) and every
    /// assets/scenes/*.json. False with one message naming the file, the
    /// object path and the field. Without `withScenes` only sprites and sounds
    /// are read (scenes then come from addSceneText; includes still resolve).
    bool loadAssets(const std::string& assetsDir, std::string& error, bool withScenes = true);

    /// Parses and checks one scene given as text; `file` names it in errors.
    /// Includes are read from the assets folder's scenes/ (when one was loaded).
    /// A scene with the same name replaces the earlier one.
    bool addSceneText(const std::string& text, const std::string& file, std::string& error);

    const SceneData* scene(std::string_view name) const;
    const std::map<std::string, SceneData, std::less<>>& scenes() const { return scenes_; }
    const SpriteLibrary& sprites() const { return sprites_; }
    const AudioLibrary& clips() const { return clips_; }
    const ComponentRegistry& registry() const { return *registry_; }
    const std::string& assetsDir() const { return assetsDir_; }

    /// Creates the scene's objects in `engine` (call between beginBuild and
    /// endBuild, as the engine's scene load does).
    void build(Engine& engine, const SceneData& scene) const;

    /// Gives the engine the build list, sprites, clips and a scene builder
    /// that reads from `content` (kept alive by the builder).
    static void install(Engine& engine, std::shared_ptr<const Content> content);

private:
    bool parseScene(const std::string& text, const std::string& file, SceneData& out,
                    std::string& error) const;

    const ComponentRegistry* registry_;
    std::string assetsDir_;
    std::map<std::string, SceneData, std::less<>> scenes_;
    SpriteLibrary sprites_;
    AudioLibrary clips_;
};

}  // namespace hh
