/*
 * Runs the real game inside a test and gives the test simple calls to play it. The constructor
 * turns a Setup into Options, makes the Game on a data folder, then puts an InputDriver on that
 * game's engine; every later frame goes through that driver. Trace events and opened addresses
 * land in two shared vectors, written by hooks and read by the accessors. Calls that take object
 * names look up a world position first and then go through the calls that take points.
 */
#include "support/headless_game.h"
#include "platform/overlay/parental_gate.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace hh::test {

namespace fs = std::filesystem;

std::string repoAssets() { return std::string(HH_SOURCE_DIR) + "/assets"; }

// The tag, the process id and a counter make the name, so test programs running side by side do
// not meet. When a folder of that name is left from an earlier process with the same id,
// create_directory returns false without an error and the loop tries the next number.
std::string makeTempDir(const std::string& tag) {
    static std::atomic<int> counter{0};
    fs::path base = fs::temp_directory_path();
    for (;;) {
        fs::path p = base / (tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::error_code ec;
        if (fs::create_directory(p, ec)) return p.string();
        if (ec) return p.string();  // create_directory reports a real failure; let the test see it
    }
}

// The static is filled on the first call and shared by every later one. A failed load is reported
// once, in the test that asked first, and an empty Content is kept so that callers still get a
// non-null pointer.
std::shared_ptr<const Content> HeadlessGame::repoContent() {
    static std::shared_ptr<const Content> content = [] {
        std::string error;
        auto c = loadContent(repoAssets(), error);
        if (!c) ADD_FAILURE() << "repository content does not load: " << error;
        return c ? c : std::make_shared<const Content>();
    }();
    return content;
}

namespace {
std::shared_ptr<Content> fromText(const std::vector<std::string>& sceneTexts, std::string& error,
                                  const ComponentRegistry& registry, bool checkLookups) {
    auto c = std::make_shared<Content>(registry);
    c->setLookupCheck(checkLookups);
    if (!c->loadAssets(repoAssets(), error, false)) return nullptr;
    for (size_t i = 0; i < sceneTexts.size(); ++i) {
        // The label names the scene when the text has a name, for clear errors.
        std::string label = "inline" + std::to_string(i) + ".json";
        // Parsing here serves only to find the label. With exceptions off, broken text gives a
        // value that is no object, so the label stays "inline0.json" or the like and addSceneText
        // still receives the text.
        auto j = nlohmann::json::parse(sceneTexts[i], nullptr, false);
        if (j.is_object() && j.contains("name") && j["name"].is_string())
            label = j["name"].get<std::string>() + ".json";
        if (!c->addSceneText(sceneTexts[i], label, error)) return nullptr;
    }
    return c;
}
}  // namespace

std::shared_ptr<Content> contentFromText(const std::vector<std::string>& sceneTexts, std::string& error,
                                         const ComponentRegistry& registry) {
    return fromText(sceneTexts, error, registry, true);
}

std::shared_ptr<Content> contentFromTextUnchecked(const std::vector<std::string>& sceneTexts, std::string& error) {
    return fromText(sceneTexts, error, ComponentRegistry::game(), false);
}

HeadlessGame::HeadlessGame() : HeadlessGame(Setup{}) {}

HeadlessGame::HeadlessGame(Setup setup) {
    dataDir_ = setup.dataDir;
    // Only a folder made here is marked as owned. One named by the caller outlives this object, so
    // a second HeadlessGame can be opened on the same data.
    if (dataDir_.empty()) {
        dataDir_ = makeTempDir("hh-test");
        ownDataDir_ = true;
    }
    Options o;
    o.seed = setup.seed;
    o.dt = setup.dt;
    o.dataDir = dataDir_;
    o.lang = setup.lang;
    o.systemLanguages = setup.systemLanguages;
    o.screenWidth = setup.screenWidth;
    o.screenHeight = setup.screenHeight;
    o.strict = true;  // a method called by name that nothing defines fails the test at once
    // The hooks capture a copy of the shared pointer instead of `this`, so the vector lives as
    // long as any hook that writes to it.
    auto trace = trace_;
    Game::Hooks hooks;
    hooks.trace = [trace](std::string_view e) { trace->emplace_back(e); };
    game_ = std::make_unique<Game>(setup.content ? setup.content : repoContent(), o, std::move(hooks));
    auto urls = urls_;
    game_->engine().app().opener = [urls](const std::string& a) { urls->push_back(a); };
    // The driver gets the same frame time as the game, so that seconds turned into frames agree
    // with the game's clock.
    driver_ = std::make_unique<InputDriver>(game_->engine(), o.dt);
}

// The driver works on the game's engine and so goes first; the folder goes last, when no game is
// left to use it. The error code keeps a failed removal from throwing out of the destructor.
HeadlessGame::~HeadlessGame() {
    driver_.reset();
    game_.reset();
    if (ownDataDir_) {
        std::error_code ec;
        fs::remove_all(dataDir_, ec);
    }
}

// EXPECT records the failure but does not leave the test; a caller that cannot go on without the
// scene wraps this in ASSERT_TRUE.
bool HeadlessGame::load(const std::string& sceneName) {
    std::string error;
    bool ok = game_->start(sceneName, error);
    EXPECT_TRUE(ok) << error;
    return ok;
}

bool HeadlessGame::loadOnly(const std::string& sceneName) {
    bool ok = engine().loadSceneNow(sceneName);
    EXPECT_TRUE(ok) << "cannot load " << sceneName;
    return ok;
}

// The name is compared before each frame, so no frame runs when the scene is already active, and
// once more at the end, so an arrival on the last frame counts.
bool HeadlessGame::runUntilScene(const std::string& name, float maxSeconds) {
    int limit = driver_->framesFor(maxSeconds);
    for (int i = 0; i < limit && scene() != name; ++i) driver_->frame();
    return scene() == name;
}

void HeadlessGame::down(float x, float y) {
    EXPECT_TRUE(driver_->down({x, y})) << "no main camera";
    driver_->frame();
}
void HeadlessGame::move(float x, float y) {
    EXPECT_TRUE(driver_->move({x, y})) << "no main camera";
    driver_->frame();
}
void HeadlessGame::up() {
    driver_->up();
    driver_->frame();
}
void HeadlessGame::backKey() {
    driver_->backKey();
    driver_->frame();
}
void HeadlessGame::tap(float x, float y) {
    EXPECT_TRUE(driver_->tap({x, y})) << "no main camera";
    driver_->frame();
}
// Without `release` the finger stays down at the end point, so a test can look at the held item
// and then call up() itself.
void HeadlessGame::drag(float x1, float y1, float x2, float y2, float seconds, bool release) {
    EXPECT_TRUE(driver_->drag({x1, y1}, {x2, y2}, seconds)) << "no main camera";
    if (release) up();
}

// A missing object fails the test but does not stop it: the default-made Vec3 is returned, and
// press() and the drags carry on with that point.
Vec3 HeadlessGame::where(std::string_view name) {
    Vec3 p;
    EXPECT_TRUE(driver_->positionOf(name, p)) << "no active object \"" << name << "\"";
    return p;
}

void HeadlessGame::press(std::string_view objectName) {
    Vec3 p = where(objectName);
    tap(p.x, p.y);
}

// press() looks the key up afresh for each digit, so "gate-next" may be at a different place every
// time.
void HeadlessGame::answerGate() {
    for (int k = 0; k < ParentalGate::kDigits; ++k) {
        press("gate-next");
        frames(1);
    }
}

void HeadlessGame::dragOnto(std::string_view objectName, std::string_view targetName, float seconds,
                            bool release) {
    // Both places are read before the finger goes down. A target that moves during the drag is
    // aimed at where it was at the start.
    Vec3 a = where(objectName), b = where(targetName);
    drag(a.x, a.y, b.x, b.y, seconds, release);
}

void HeadlessGame::dragTo(std::string_view objectName, float x, float y, float seconds, bool release) {
    Vec3 a = where(objectName);
    drag(a.x, a.y, x, y, seconds, release);
}

std::vector<std::string> HeadlessGame::sounds() const {
    std::vector<std::string> out;
    for (const auto& e : *trace_)
        if (e.rfind("sound ", 0) == 0) out.push_back(e.substr(6));
    return out;
}

// The vectors are emptied in place because the hooks hold the same ones; putting new vectors in
// the members would cut the hooks off.
void HeadlessGame::clearRecords() {
    trace_->clear();
    urls_->clear();
    engine().log().clear();
}

}  // namespace hh::test
