// The engine: owns every scene object, runs the frame in the order of the
// design, loads scenes from the build list, and hands out the services
// (time, random, log, input, audio, tweens, routines, physics, ads, store).
//
// Frame order: queued notifications → input → start steps → physics and
// contacts → pointer phases → updates → routines and delayed calls → tweens →
// late updates → removals, destructions and a requested scene load. Drawing
// is the backend's, after frame() returns.
#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/component.h"
#include "platform/core/object.h"
#include "platform/input/input.h"
#include "platform/render/sprites.h"
#include "platform/services/app_services.h"
#include "platform/services/kv_store.h"
#include "platform/services/log.h"
#include "platform/services/random.h"
#include "platform/services/strings.h"
#include "platform/services/time.h"

namespace hh {

class TweenSystem;
class Scheduler;
class Physics2DWorld;
class AdsSdk;
class RatingPopup;
class ParentalGate;
class Camera;
class TriggerContacts;

/// Builds a scene's objects into the engine; returns false (and says why) when it cannot.
using SceneBuilder = std::function<bool(Engine&, const std::string& name, std::string& error)>;
/// The sprite collections a scene's objects draw from, known before it is built.
using SceneCollections = std::function<std::vector<std::string>(const std::string& name)>;

/// What a scene will play and show, known before it is built, so that a
/// backend gets its sounds and texts ready while the load waits.
struct ScenePlan {
    struct Sound {
        std::string clip;  ///< clip name (the language's own where it has one)
        bool music = false;
    };
    struct Text {
        std::string line;  ///< one line, as a text mesh shows it
        float height = 0;  ///< world height of the line
    };
    std::vector<Sound> sounds;
    std::vector<Text> texts;
    float orthographicSize = 5;  ///< of the scene's camera
    float designAspect = 16.f / 9.f;
};
using ScenePlanner = std::function<std::shared_ptr<const ScenePlan>(const std::string& name)>;
/// Called on the frame thread each frame a requested load waits (and once
/// at a load at once); true when its part of the scene is ready.
using LoadWait = std::function<bool(const ScenePlan& plan)>;

class Engine {
public:
    Engine();
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // ---- frame ------------------------------------------------------------
    /// Runs one frame of `realDelta` seconds (clamped to Time::kMaxFrame).
    void frame(float realDelta, const std::vector<InputEvent>& events = {});
    const Time& time() const { return time_; }
    void setTimeScale(float s) { time_.timeScale = s < 0 ? 0 : s; }
    /// Runs `fn` on the frame thread at the start of the next frame; safe from any thread.
    void post(std::function<void()> fn);

    // ---- objects ----------------------------------------------------------
    GameObject* createObject(std::string name, Transform* parent = nullptr);
    /// A name's place in the name index, found once (a scene builder keeps one
    /// per object of its files), so that making an object of it hashes nothing.
    using NameKey = std::vector<GameObject*>*;
    NameKey nameKey(std::string_view name);
    /// As createObject; `key` is nameKey(name) of this engine.
    GameObject* createObject(std::string name, NameKey key, Transform* parent);
    /// Copies an object and its children with their components; references
    /// inside the copy point into the copy. The copy is a root object.
    GameObject* instantiate(const GameObject& original);
    GameObject* instantiate(const GameObject& original, Vec3 worldPosition);
    /// Destroys the object and its children at the end of the frame.
    void destroy(GameObject* obj);
    /// Removes a component at the end of the frame; the rest of the step still runs.
    void removeComponent(Component* c);
    /// Marks a root object (and so its children) to survive scene loads.
    void dontDestroyOnLoad(GameObject* obj);
    /// Marks a root object as a template: kept aside, never found, drawn or stepped.
    void markTemplate(GameObject* obj);
    /// Active object with exactly this name (not pending destruction, not a template).
    GameObject* find(std::string_view name) const;
    /// Any object with this name, active or not (for tools and tests).
    GameObject* findAny(std::string_view name) const;
    const std::vector<GameObject*>& objects() const { return order_; }
    /// Destroyed objects whose memory is still to be handed back: a scene's
    /// unload frees its objects over the next frames, a few each frame, so
    /// that the switch does not pay for them. Their handles dangle at once.
    size_t objectsAwaitingFree() const { return graveyard_.size(); }
    /// Camera tagged "MainCamera", else the first active camera.
    Camera* mainCamera() const;

    /// Calls a method by name on every script of `target` that defines it, in
    /// script order. An argument reaches a method without a parameter too.
    /// Returns whether any script ran it. A non-empty method nothing defines
    /// passes quietly (with `reportMissing`, one info line) but in strict
    /// mode writes one error line naming the method and the object.
    bool sendMessage(GameObject* target, std::string_view method,
                     std::optional<int32_t> arg = std::nullopt, bool reportMissing = false);
    /// Whether a script of `target` defines `method` (a probe, silent in every mode).
    bool receives(const GameObject* target, std::string_view method) const;
    /// Strict mode (tests, autoplay, the monkey): a method called by name that
    /// nothing defines (a message, a completion method, a delayed call) is an
    /// error line at once rather than a silent slip. Off in play.
    void setStrictMessages(bool on) { strictMessages_ = on; }
    bool strictMessages() const { return strictMessages_; }
    /// The line for a method called by name that `target` lacks (see above).
    void noReceiver(const GameObject& target, std::string_view method, bool reportMissing);

    /// Between beginBuild and endBuild, creation steps wait, so a whole scene
    /// is built before any of it wakes.
    void beginBuild();
    void endBuild();

    // ---- scenes -----------------------------------------------------------
    void setBuildList(std::vector<std::string> scenes) { buildList_ = std::move(scenes); }
    const std::vector<std::string>& buildList() const { return buildList_; }
    int buildIndexOf(std::string_view name) const;
    /// The order the scenes are played in (the game's chain list).
    void setPlayOrder(std::vector<std::string> scenes) { playOrder_ = std::move(scenes); }
    const std::vector<std::string>& playOrder() const { return playOrder_; }
    /// The scene played after `name`; "" after the last one or one not in the order.
    const std::string& sceneAfter(std::string_view name) const;
    void setSceneBuilder(SceneBuilder b) { builder_ = std::move(b); }
    /// With this, a requested load first has the next scene's images decoded
    /// (on the worker when decoding runs in the background) while the current
    /// scene plays on, then switches.
    void setSceneCollections(SceneCollections c);
    /// With this, a requested load also waits until the audio device has the
    /// scene's sounds and every load wait its part (a painter its texts).
    void setScenePlanner(ScenePlanner p) { planner_ = std::move(p); }
    /// A further wait of a requested load, asked with the next scene's plan
    /// each frame until it says true (a painter's texts, the browser's sound
    /// buffers); returns the token that takes it away.
    int addLoadWait(LoadWait w);
    void removeLoadWait(int token);
    /// Sees each requested load (not loads at once) and names the scene to
    /// load in its place: a rest screen can take the next scene's turn.
    struct LoadFilter {
        virtual std::string redirect(const std::string& requested) = 0;

    protected:
        ~LoadFilter() = default;
    };
    /// Null: none. The filter outlives its place here or takes itself away.
    void setLoadFilter(LoadFilter* f) { loadFilter_ = f; }
    /// Requests a load at the end of this frame.
    void loadScene(std::string_view name);
    void loadScene(int buildIndex);
    /// Background load: switches when loaded (the end of the next frame).
    void loadSceneAsync(std::string_view name);
    /// Loads at once (start-up and tests); false with the reason in the log.
    bool loadSceneNow(std::string_view name);
    const std::string& activeSceneName() const { return sceneName_; }
    int activeBuildIndex() const { return sceneIndex_; }
    /// Scenes loaded so far; tells a reload under the same name from no load.
    unsigned long sceneLoads() const { return sceneLoads_; }

    // ---- services ---------------------------------------------------------
    Log& log() { return log_; }
    Random& random() { return random_; }
    Input& input() { return input_; }
    const Input& input() const { return input_; }
    AppServices& app() { return app_; }
    KeyValueStore& store() { return *store_; }
    void setStore(std::unique_ptr<KeyValueStore> s);
    /// Every image by id, with who holds it: the loaded scene, what survives loads.
    TextureRegistry& textures() { return textures_; }
    const TextureRegistry& textures() const { return textures_; }
    SpriteLibrary& sprites() { return sprites_; }
    const SpriteLibrary& sprites() const { return sprites_; }
    /// The texts shown, in the chosen language.
    Strings& strings() { return strings_; }
    const Strings& strings() const { return strings_; }
    MaterialLibrary& materials() { return materials_; }
    const MaterialLibrary& materials() const { return materials_; }
    AudioLibrary& clips() { return clips_; }
    const AudioLibrary& clips() const { return clips_; }
    AudioDevice& audio() { return *audio_; }
    void setAudioDevice(std::unique_ptr<AudioDevice> d) { audio_ = std::move(d); }
    uint64_t nextVoiceId() { return ++voiceIds_; }
    /// The player's sounds switch: off, every audio source but the music is silent.
    bool soundsOn() const { return soundsOn_; }
    /// Off silences what plays now as well.
    void setSoundsOn(bool on);
    TweenSystem& tweens() { return *tweens_; }
    Scheduler& scheduler() { return *scheduler_; }
    Physics2DWorld& physics2d() { return *physics2d_; }
    AdsSdk& ads() { return *ads_; }
    void setAds(std::unique_ptr<AdsSdk> ads);
    RatingPopup& rating() { return *rating_; }
    const RatingPopup& rating() const { return *rating_; }
    /// The grown-ups' check in front of every way out of the game.
    ParentalGate& gate() { return *gate_; }
    const ParentalGate& gate() const { return *gate_; }
    /// Screen size in pixels, as the backend reports it.
    Vec2 screenSize() const { return screen_; }
    void setScreenSize(Vec2 s) { screen_ = s; }

    // ---- trace ------------------------------------------------------------
    using TraceListener = std::function<void(std::string_view event)>;
    /// Events as the headless runner prints them: "scene ...", "log ...",
    /// "sound ...", "url ...", "quit", "ads ...".
    void addTraceListener(TraceListener l) { traceListeners_.push_back(std::move(l)); }
    void trace(std::string_view event);

private:
    friend class GameObject;
    friend class Component;
    void onAttached(Component* c);
    void wake(Component* c);
    void activationChanged(GameObject* obj, bool nowActive);
    void componentEnabledChanged(Component* c);
    void indexName(GameObject* obj, NameKey key = nullptr);
    void unindexName(GameObject* obj);

    void runStarts();
    void runPointer();
    void flushDestroyed();
    void destroyNow(const std::vector<GameObject*>& roots);
    void unloadScene();
    bool buildScene(const std::string& name);
    bool nextSceneImagesReady(const std::string& name);
    bool nextSceneReady(const std::string& name);
    const ScenePlan* planFor(const std::string& name);
    std::vector<TextureId> imagesOf(const std::vector<std::string>& collections) const;
    const std::vector<TextureId>& plannedImages(const std::string& name);
    void freeSome(size_t n);
    std::vector<TextureId> imagesDrawnBy(bool persistentOnly) const;

    Time time_;
    // Before the store and everything else that may still write a line as it
    // goes: the log's listener traces.
    std::vector<TraceListener> traceListeners_;
    Log log_;
    Random random_;
    Input input_;
    AppServices app_;
    std::unique_ptr<KeyValueStore> store_;
    TextureRegistry textures_;  // before sprites_, which names its images in it
    SpriteLibrary sprites_{&textures_};
    MaterialLibrary materials_;
    Strings strings_;
    AudioLibrary clips_;
    std::unique_ptr<AudioDevice> audio_;
    uint64_t voiceIds_ = 0;
    bool soundsOn_ = true;
    std::unique_ptr<TweenSystem> tweens_;
    std::unique_ptr<Scheduler> scheduler_;
    std::unique_ptr<Physics2DWorld> physics2d_;
    std::unique_ptr<AdsSdk> ads_;
    std::unique_ptr<RatingPopup> rating_;
    std::unique_ptr<ParentalGate> gate_;
    std::unique_ptr<TriggerContacts> triggers_;
    Vec2 screen_{1280, 720};

    std::vector<std::unique_ptr<GameObject>> owned_;
    std::vector<std::unique_ptr<GameObject>> graveyard_;  // destroyed, memory not yet handed back
    std::vector<GameObject*> order_;  // creation order
    // Looked up by a view, without making a string of it.
    struct NameHash {
        using is_transparent = void;
        size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, std::vector<GameObject*>, NameHash, std::equal_to<>> byName_;
    std::vector<Component*> pendingStart_;
    std::vector<Component*> pendingRemove_;
    std::vector<GameObject*> pendingDestroy_;
    int building_ = 0;
    std::vector<Component*> pendingWake_;

    ObjectRef pointerTarget_;

    std::vector<std::string> buildList_;
    std::vector<std::string> playOrder_;
    bool strictMessages_ = false;
    SceneBuilder builder_;
    SceneCollections sceneCollections_;
    ScenePlanner planner_;
    std::optional<std::string> planned_;  // the scene `plan_` is for
    std::shared_ptr<const ScenePlan> plan_;
    std::vector<std::pair<int, LoadWait>> loadWaits_;
    int nextLoadWait_ = 1;
    // The images each scene's collections name, worked out once (again when
    // the sprite library changes).
    std::unordered_map<std::string, std::vector<TextureId>> sceneImages_;
    uint32_t sceneImagesGeneration_ = 0;
    std::string sceneName_;
    int sceneIndex_ = -1;
    unsigned long sceneLoads_ = 0;
    std::optional<std::string> pendingLoad_;
    LoadFilter* loadFilter_ = nullptr;
    int asyncDelay_ = 0;

    std::mutex queueMutex_;
    std::vector<std::function<void()>> queue_;
};

}  // namespace hh
