// The finished houses: kept beside the settings by the settings' rules, read
// again after a restart, twelve at most, and drawn in the closing scene.
#include "flow/houses.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/autoplay.h"
#include "platform/render/sprites.h"
#include "platform/services/kv_store_file.h"
#include "platform/services/log.h"
#include "support/headless_game.h"
#include "touch/collision_script.h"

namespace hh {
namespace {

namespace fs = std::filesystem;
using test::HeadlessGame;

std::string readText(const std::string& path) {
    std::ifstream f(path);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

void writeText(const std::string& path, const std::string& text) { std::ofstream(path) << text; }

bool said(const Log& log, std::string_view part) {
    for (const auto& [level, text] : log.lines())
        if (text.find(part) != std::string::npos) return true;
    return false;
}

House numbered(int n) {
    House h = HouseInHand::house;
    h.front = {n / 20.f, 0.5f, 0.25f, 1};
    return h;
}

std::unique_ptr<RecordStore> houses(const std::string& path, Log& log) {
    return std::make_unique<RecordStore>(makeFileMedium(path, nullptr, "houses file"), &log, houseRules());
}

std::vector<std::string> fronts(const RecordStore& s) {
    std::vector<std::string> out;
    for (const auto& r : s.records()) out.push_back(r["front"].get<std::string>());
    return out;
}

class HouseStore : public ::testing::Test {
protected:
    void SetUp() override {
        dir = test::makeTempDir("hh-houses");
        path = dir + "/houses.json";
    }
    void TearDown() override { fs::remove_all(dir); }
    std::string dir, path;
    Log log;
};

// The 13th house lets the oldest go, in the file as on screen; the order
// holds across a restart even for houses finished within one second.
TEST_F(HouseStore, AThirteenthHouseLetsTheOldestGo) {
    std::vector<std::string> all;
    {
        Engine e;
        e.setRecords(houses(path, log));
        for (int n = 1; n <= 13; ++n) {
            keepHouse(e, numbered(n));
            all.push_back(colourText(numbered(n).front));
        }
        std::vector<House> kept = keptHouses(e);
        ASSERT_EQ(kept.size(), 12u);
        EXPECT_EQ(colourText(kept.front().front), all.back());  // newest first
        // Stamped with the time in UTC, to the second (within the second the test may cross).
        std::time_t now = std::time(nullptr);
        char expect[2][32];
        for (int i = 0; i < 2; ++i) {
            std::time_t t = now - i;
            std::strftime(expect[i], sizeof expect[i], "%Y-%m-%dT%H:%M:%SZ", std::gmtime(&t));
        }
        EXPECT_TRUE(kept.front().when == expect[0] || kept.front().when == expect[1]) << kept.front().when;
        EXPECT_EQ(colourText(kept.back().front), all[1]);
    }
    auto again = houses(path, log);
    EXPECT_EQ(fronts(*again), std::vector<std::string>(all.begin() + 1, all.end()));
    EXPECT_FALSE(said(log, "cannot")) << readText(path);
}

// Whatever is wrong with the file, the game starts with no houses, says so
// once, and keeps the old text aside before the next house replaces it.
TEST_F(HouseStore, ACorruptOrOversizedFileIsKeptAsideAndTheNextHouseIsKept) {
    struct Case {
        const char* what;
        std::string text;
        const char* message;
    };
    const std::string good = "[" + houseRecord(numbered(1)).dump() + "]";
    const Case cases[] = {
        {"not JSON", "[{\"id\": ", "is corrupt"},
        {"not a list", "{\"front\": \"#ffffff\"}", "is corrupt"},
        {"nested too deep", std::string(40, '[') + std::string(40, ']'), "is corrupt"},
        {"larger than the cap", good + std::string(70 * 1024, ' '), "larger than 64 KiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(path);
        fs::remove(path + ".corrupt");
        writeText(path, c.text);
        Log l;
        {
            auto s = houses(path, l);
            EXPECT_TRUE(s->records().empty());
            EXPECT_TRUE(said(l, c.message));
            EXPECT_EQ(readText(path), c.text) << "nothing is written over before a house is kept";
            s->add(houseRecord([] {
                House h = numbered(2);
                h.id = "x";
                h.when = "2027-01-01T00:00:00Z";
                return h;
            }()));
        }
        EXPECT_EQ(readText(path + ".corrupt"), c.text);
        auto after = houses(path, l);
        EXPECT_EQ(after->records().size(), 1u);
    }
}

// One record the game cannot draw (a colour that is no colour, eight
// decorations, a place out of reach, no id) drops alone.
TEST_F(HouseStore, ABadRecordDropsOnlyItself) {
    nlohmann::json good = houseRecord([] {
        House h = numbered(3);
        h.id = "good";
        h.when = "2027-01-02T00:00:00Z";
        return h;
    }());
    std::vector<nlohmann::json> bad(4, good);
    bad[0]["front"] = "orange";
    bad[1]["decorations"].erase(0);
    bad[2]["decorations"][4] = {1e9, 0};
    bad[3].erase("id");
    nlohmann::json all = nlohmann::json::array();
    for (auto& b : bad) {
        if (b.contains("id")) b["id"] = "bad" + std::to_string(all.size());
        all.push_back(b);
    }
    all.push_back(good);
    writeText(path, all.dump());
    auto s = houses(path, log);
    ASSERT_EQ(s->records().size(), 1u);
    EXPECT_EQ(s->records()[0]["id"], "good");
    EXPECT_TRUE(said(log, "4 records are not whole"));
}

// Two copies of the game on one data folder, each finishing houses at once
// from its own writer thread: none is lost.
TEST_F(HouseStore, TwoCopiesFinishingHousesAtOnceLoseNone) {
    {
        Engine a, b;
        a.setRecords(houses(path, log));
        b.setRecords(houses(path, log));
        std::thread other([&] {
            for (int n = 1; n <= 6; ++n) keepHouse(b, numbered(n));
        });
        for (int n = 7; n <= 12; ++n) keepHouse(a, numbered(n));
        other.join();
    }
    auto s = houses(path, log);
    std::vector<std::string> got = fronts(*s), want;
    for (int n = 1; n <= 12; ++n) want.push_back(colourText(numbered(n).front));
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
    EXPECT_FALSE(said(log, "cannot")) << readText(path);
}

// Plays "Scene6" to its end the way a child does.
bool finishScene6(HeadlessGame& g) {
    CollisionScript::ArrowCheck = 1;
    Autoplay::Settings s;
    s.finalScene = "Scene7";
    Autoplay a(g.engine(), s);
    std::vector<InputEvent> events;
    for (int f = 0; f < 60 * 300; ++f) {
        events.clear();
        Autoplay::Status st = a.step(events);
        if (st == Autoplay::Status::failed) {
            ADD_FAILURE() << a.failure();
            return false;
        }
        if (st == Autoplay::Status::finished) return true;
        g.engine().frame(1 / 60.f, events);
    }
    return false;
}

// The closing scene draws the newest house from its record: the colours as
// painted, each decoration where it was placed, and no stock house.
void expectOwnHouse(HeadlessGame& g, const House& h) {
    GameObject* front = g.find("house front");
    ASSERT_NE(front, nullptr);
    EXPECT_EQ(colourText(front->getComponent<ToolkitSprite>()->color), colourText(h.front));
    EXPECT_EQ(colourText(g.find("left wall")->getComponent<ToolkitSprite>()->color), colourText(h.walls));
    EXPECT_EQ(g.find("house"), nullptr) << "the stock house gives way";
    Vec3 c = front->transform().position();
    float s = front->transform().lossyScale().y;  // the picture's scale against the finale's layout
    for (int k = 1; k <= 9; ++k) {
        GameObject* d = g.find("decoration" + std::to_string(k));
        ASSERT_NE(d, nullptr);
        Vec3 p = d->transform().position();
        Vec2 want = h.decorations[static_cast<size_t>(k - 1)];
        EXPECT_NEAR((p.x - c.x) / s, want.x, 0.02f) << k;
        EXPECT_NEAR((p.y - c.y) / s, want.y, 0.02f) << k;
    }
}

TEST(Houses, AFinishedHouseIsKeptAndShownAgainAfterARestart) {
    std::string dir = test::makeTempDir("hh-houses-game");
    HouseInHand::reset();
    HouseInHand::house.front = {0.36f, 0.78f, 0.35f, 1};
    {
        HeadlessGame g({.dataDir = dir});
        ASSERT_TRUE(g.load("Scene6"));
        ASSERT_TRUE(finishScene6(g));
        ASSERT_EQ(keptHouses(g.engine()).size(), 1u);
        // The house as painted here: the front as chosen before, the walls from the pot the brush was dipped
        // in.
        const std::string walls = colourText(HouseInHand::house.walls);
        EXPECT_TRUE(walls == "#3a86ff" || walls == "#ffd23f" || walls == "#ff5a4e" || walls == "#2ec4b6")
            << walls;
        EXPECT_TRUE(g.log().contains("house kept: front #5cc759, walls " + walls));
        ASSERT_TRUE(g.runUntilScene("Scene7", 5));
        g.run(0.5f);
        expectOwnHouse(g, keptHouses(g.engine())[0]);
    }
    HeadlessGame g({.dataDir = dir});
    std::vector<House> kept = keptHouses(g.engine());
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(colourText(kept[0].front), "#5cc759");
    EXPECT_EQ(colourText(kept[0].walls), colourText(HouseInHand::house.walls));
    ASSERT_TRUE(g.load("Scene7"));
    g.run(0.5f);
    expectOwnHouse(g, kept[0]);
    fs::remove_all(dir);
}

// Before any house the closing scene keeps its stock house.
TEST(Houses, WithNoHouseTheClosingSceneShowsTheStockHouse) {
    HeadlessGame g;
    ASSERT_TRUE(g.load("Scene7"));
    g.run(0.5f);
    EXPECT_NE(g.find("house"), nullptr);
    EXPECT_EQ(g.find("house front"), nullptr);
}

// A broken houses file costs the houses in it, not the game: the menu starts
// as on a first start and the next house is kept beside the old file.
TEST(Houses, WithACorruptHousesFileTheGamePlaysAndKeepsTheNextHouse) {
    std::string dir = test::makeTempDir("hh-houses-corrupt");
    writeText(dir + "/houses.json", "[{\"front\": \"#ff");
    {
        HeadlessGame g({.dataDir = dir});
        EXPECT_TRUE(said(g.log(), "houses.json is corrupt"));
        ASSERT_TRUE(g.load("Scene1"));
        g.run(1);
        EXPECT_EQ(g.find("Keepsake1"), nullptr);
        ASSERT_TRUE(g.load("Scene6"));
        ASSERT_TRUE(finishScene6(g));
    }
    EXPECT_EQ(readText(dir + "/houses.json.corrupt"), "[{\"front\": \"#ff");
    HeadlessGame g({.dataDir = dir});
    EXPECT_EQ(keptHouses(g.engine()).size(), 1u);
    fs::remove_all(dir);
}

}  // namespace
}  // namespace hh
