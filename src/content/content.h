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
#include <unordered_map>
#include <vector>

#include "content/chain.h"
#include "content/registry.h"
#include "platform/core/lookups.h"
#include "platform/audio/audio.h"
#include "platform/core/math.h"
#include "platform/render/sprites.h"

namespace hh {

class Engine;

// The implicit moves are noexcept; the analysis cannot see through the JSON
// value's own invariant check.
struct ComponentData {  // NOLINT(bugprone-exception-escape)
    std::string type;
    bool enabled = true;
    nlohmann::json fields;  ///< the component's keys, already checked against its field list
    /// The component with its fields set from `fields`, references still empty;
    /// a build copies it.
    std::shared_ptr<const Component> prototype;
    /// Each reference field in visiting order: whether the file gives it and
    /// the name paths it names ("" for none). Each scene resolves them.
    struct RefSlot {
        const char* field = "";
        bool given = false;
        std::vector<std::string> paths;
    };
    std::vector<RefSlot> refs;
    bool hasRefs = false;  ///< any slot given
    const LookupList* lookups = nullptr;  ///< what the type declares it looks up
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

/// An included file's objects, read and checked once and shared by every
/// scene that includes it.
struct IncludedFile {
    std::string file;
    std::vector<ObjectData> objects, templates;
};

struct SceneData {
    std::string name;
    int buildIndex = -1;
    CameraData camera;
    /// The scene's own objects; those of its includes come before them.
    std::vector<ObjectData> objects;
    std::vector<ObjectData> templates;
    std::vector<std::shared_ptr<const IncludedFile>> includes;  ///< in the order listed
    std::string file;

    /// Every object of `objects` then `templates`, parents before children, in
    /// the order a build creates them; references are indices into this list.
    struct Built {
        const ObjectData* data;
        int parent;  ///< index of the parent, -1 for a root
    };
    std::vector<Built> built;
    std::vector<int> templateRoots;  ///< indices into `built`
    static constexpr int kCamera = -2;
    /// For each component with references: per reference field, the objects
    /// it points to (indices into `built`, -1 none, kCamera).
    std::unordered_map<const ComponentData*, std::vector<std::vector<int>>> refTargets;
    /// The sprite collections its components name (templates and includes
    /// too), worked out once when the scene is read, so a load names its
    /// images without walking the scene.
    std::vector<std::string> collections;

    SceneData() = default;
    // `built` points into the object trees, so a scene moves but is not copied.
    SceneData(SceneData&&) = default;
    SceneData& operator=(SceneData&&) = default;
    SceneData(const SceneData&) = delete;
    SceneData& operator=(const SceneData&) = delete;
};

/// The game's build list: index → scene name (from the chain list).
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

    /// Whether scenes are refused when a placed script's declared lookups
    /// find nothing (default on; tests of steps meeting missing objects turn it off).
    void setLookupCheck(bool on) { checkLookups_ = on; }

    /// Drops every scene (sprites, sounds and includes read stay).
    void clearScenes() { scenes_.clear(); }

    /// The scenes and their order (default: the game's chain list). Set
    /// before scenes are read: their build indices are checked against it.
    void setChain(SceneChain chain);
    const SceneChain& chain() const { return chain_ ? *chain_ : SceneChain::game(); }
    const std::vector<std::string>& buildList() const { return chain().buildList(); }

    const SceneData* scene(std::string_view name) const;
    const std::map<std::string, SceneData, std::less<>>& scenes() const { return scenes_; }
    const SpriteLibrary& sprites() const { return sprites_; }
    const AudioLibrary& clips() const { return clips_; }
    const ComponentRegistry& registry() const { return *registry_; }
    const std::string& assetsDir() const { return assetsDir_; }

    /// Creates the scene's objects in `engine` (call between beginBuild and
    /// endBuild, as the engine's scene load does).
    void build(Engine& engine, const SceneData& scene) const;
    /// The same, with each object's nameKey in `engine` (as `scene.built`).
    void build(Engine& engine, const SceneData& scene, const std::vector<std::vector<GameObject*>*>& keys) const;

    /// Gives the engine the build list, sprites, clips and a scene builder
    /// that reads from `content` (kept alive by the builder).
    static void install(Engine& engine, const std::shared_ptr<const Content>& content);

private:
    struct IncludeFile;
    struct ObjectIndex;
    struct Segment {
        const ObjectIndex* index;
        int offset;  ///< of its first object in SceneData::built
        bool templ;
    };
    const IncludeFile& include(const std::string& rel) const;
    static int findPath(const std::vector<Segment>& segments, const std::string& path);
    static bool resolveRefs(SceneData& s, const std::vector<Segment>& segments, std::string& error);
    bool checkLookups(const SceneData& s, const std::vector<Segment>& segments, std::string& error) const;
    bool parseScene(const std::string& text, const std::string& file, SceneData& out,
                    std::string& error) const;

    const ComponentRegistry* registry_;
    const SceneChain* chain_ = nullptr;  // null: the game's
    std::shared_ptr<const SceneChain> ownChain_;  // one given by setChain
    bool checkLookups_ = true;
    std::string assetsDir_;
    std::map<std::string, SceneData, std::less<>> scenes_;
    mutable std::map<std::string, std::shared_ptr<const IncludeFile>, std::less<>> includes_;
    SpriteLibrary sprites_;
    AudioLibrary clips_;
};

}  // namespace hh
