// Test fixture: the game on the headless backend with the repository's
// content, a fresh data folder, a fixed frame time of 1/60 s and a fixed
// seed. Input is given in world coordinates; each input call below runs
// the frames it needs, so its effect is visible when it returns.
//
//   HeadlessGame g;
//   g.load("Scene3");
//   g.run(2);
//   g.dragOnto("sandspoon", "tub", 0.5f);
//   EXPECT_TRUE(g.log().contains("..."));
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/driver.h"
#include "app/game.h"
#include "content/content.h"
#include "platform/core/engine.h"

namespace hh::test {

class HeadlessGame {
public:
    struct Setup {
        uint32_t seed = 1;
        float dt = 1.f / 60.f;
        std::string dataDir;  ///< "" = a fresh temporary folder, removed at the end
        /// Content to use instead of the repository's (see contentFromText).
        std::shared_ptr<const Content> content;
        std::string lang;                          ///< as --lang
        std::vector<std::string> systemLanguages;  ///< as the locale or the browser gives them
        /// The view in pixels, as `--screen WxH` gives it.
        int screenWidth = 1280, screenHeight = 720;
    };
    HeadlessGame();
    explicit HeadlessGame(Setup setup);
    ~HeadlessGame();
    HeadlessGame(const HeadlessGame&) = delete;
    HeadlessGame& operator=(const HeadlessGame&) = delete;

    Engine& engine() { return game_->engine(); }
    Engine* operator->() { return &game_->engine(); }
    InputDriver& driver() { return *driver_; }
    const std::string& dataDir() const { return dataDir_; }

    /// Loads a scene at once, as the game starts there: "Scene1" first for
    /// its surviving objects, then `sceneName`. Fails the test when it cannot.
    bool load(const std::string& sceneName);
    /// Loads only this scene (no "Scene1" first), at once.
    bool loadOnly(const std::string& sceneName);
    const std::string& scene() { return engine().activeSceneName(); }

    void run(float seconds) { driver_->run(seconds); }
    void frames(int n) { driver_->frames(n); }
    /// Runs frames until the scene is loaded or `maxSeconds` pass; false on timeout.
    bool runUntilScene(const std::string& name, float maxSeconds = 120);

    // Pointer input (world coordinates); each runs one frame.
    void down(float x, float y);
    void move(float x, float y);
    void up();
    void backKey();
    /// Down, one frame, up, one frame.
    void tap(float x, float y);
    /// Down, straight moves over `seconds`, then (with `release`) up and one frame.
    void drag(float x1, float y1, float x2, float y2, float seconds, bool release = true);
    /// Taps the active object's world position; fails the test when it is missing.
    void press(std::string_view objectName);
    /// Gives the open parental gate its keys, as a grown-up does; fails the test without one.
    void answerGate();
    void dragOnto(std::string_view objectName, std::string_view targetName, float seconds,
                  bool release = true);
    void dragTo(std::string_view objectName, float x, float y, float seconds, bool release = true);

    GameObject* find(std::string_view name) { return engine().find(name); }
    Log& log() { return engine().log(); }
    /// Every trace event so far ("scene Scene3 2", "sound task5", ...).
    const std::vector<std::string>& trace() const { return *trace_; }
    /// Names of the objects whose audio started, in order.
    std::vector<std::string> sounds() const;
    /// Addresses opened, in order.
    const std::vector<std::string>& urls() const { return *urls_; }
    void clearRecords();

    /// The repository's content, read once per test program.
    static std::shared_ptr<const Content> repoContent();

private:
    Vec3 where(std::string_view name);
    std::string dataDir_;
    bool ownDataDir_ = false;
    std::shared_ptr<std::vector<std::string>> trace_ = std::make_shared<std::vector<std::string>>();
    std::shared_ptr<std::vector<std::string>> urls_ = std::make_shared<std::vector<std::string>>();
    std::unique_ptr<Game> game_;
    std::unique_ptr<InputDriver> driver_;
};

/// Content made of the repository's sprites and sounds plus scenes given as
/// JSON text (file label "<name>.json"); includes read from the repository.
/// `registry` may add test-only component types. Fails with the message.
std::shared_ptr<Content> contentFromText(const std::vector<std::string>& sceneTexts, std::string& error,
                                         const ComponentRegistry& registry = ComponentRegistry::game());
/// The same without checking what the placed scripts look up: for tests of
/// steps that meet objects gone missing in play.
std::shared_ptr<Content> contentFromTextUnchecked(const std::vector<std::string>& sceneTexts, std::string& error);

/// The repository's assets folder.
std::string repoAssets();

/// A fresh empty folder under the system's temporary folder.
std::string makeTempDir(const std::string& tag = "hh");

}  // namespace hh::test
