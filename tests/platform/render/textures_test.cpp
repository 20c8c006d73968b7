// Images live while a loaded scene (or what survives loads) uses them, are
// shared between scenes, and a load in the background switches only once the
// next scene's images are decoded.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/textures.h"
#include "platform/render/sprites.h"

namespace hh {
namespace {

// An engine with two scenes that each show just the sky but declare a whole collection. Sand and
// door therefore count as used by their scenes although no object draws them.
struct Fixture {
    Engine e;
    std::mutex m;
    // Guarded by m, because in background mode the decoder runs on worker threads.
    std::map<std::string, int> decodes;
    Fixture() {
        // "yard" and "house" share the sky image; each has one of its own.
        SpriteCollection yard{"yard", {{"sky", {1, 1}, "shared/sky.png", {}}, {"sand", {1, 1}, "", {}}}};
        SpriteCollection house{"house", {{"sky", {1, 1}, "shared/sky.png", {}}, {"door", {1, 1}, "", {}}}};
        SpriteCollection hud{"hud", {{"star", {1, 1}, "", {}}}};
        e.sprites().add(yard);
        e.sprites().add(house);
        e.sprites().add(hud);
        e.setBuildList({"Yard", "House"});
        e.setSceneBuilder([](Engine& en, const std::string& name, std::string&) {
            GameObject* o = en.createObject("thing");
            auto* s = o->addComponent<ToolkitSprite>();
            s->collection = name == "Yard" ? "yard" : "house";
            s->sprite = "sky";
            s->color = {1, 1, 1, 1};
            return true;
        });
        e.setSceneCollections([](const std::string& name) {
            return std::vector<std::string>{name == "Yard" ? "yard" : "house"};
        });
    }
    // Without a gate each decode finishes at once. With one, a decode spins until the gate is
    // true, which lets a test hold a load halfway.
    void decodeWith(TextureRegistry::Decode mode, std::atomic<bool>* gate = nullptr) {
        e.textures().setDecoder(
            [this, gate](const std::string& path, Image& out) {
                while (gate && !gate->load()) std::this_thread::yield();
                std::lock_guard<std::mutex> lock(m);
                ++decodes[path];
                out.width = out.height = 1;
                out.rgba.assign(4, 255);
                // The false return alone marks the failure; the pixels filled in above do not make
                // the image usable.
                return path != "sprites/house/door.png";  // one unreadable file
            },
            mode);
    }
    // Interning gives a path its number without holding the image: door has an id below while
    // liveCount() is still 2.
    TextureId id(const char* path) { return e.textures().intern(path); }
};

TEST(Textures, AnUnloadedScenesImagesAreFreedAndSharedOnesKept) {
    Fixture f;
    f.decodeWith(TextureRegistry::Decode::inline_);
    ASSERT_TRUE(f.e.loadSceneNow("Yard"));
    TextureRegistry& t = f.e.textures();
    const TextureId sky = f.id("shared/sky.png"), sand = f.id("sprites/yard/sand.png"),
                    door = f.id("sprites/house/door.png");
    EXPECT_EQ(t.liveCount(), 2u);  // sky, sand
    EXPECT_EQ(t.decodedBytes(), 0u);  // decoded when first drawn
    std::vector<TextureId> released;
    int token = t.addReleaseListener([&](TextureId id) { released.push_back(id); });
    // A painter takes the pixels once; the registry keeps none of them.
    Image img;
    EXPECT_TRUE(t.takeImage(sky, img));
    EXPECT_EQ(img.width, 1);
    EXPECT_TRUE(t.takeImage(sand, img));
    EXPECT_EQ(t.decodedBytes(), 0u);
    // A painter can tell from the version whether the copy it took is still good, so these are
    // compared after the switch.
    uint32_t skyVersion = t.version(sky), sandVersion = t.version(sand);

    // loadScene() only asks for the change; the next frame carries it out, unlike loadSceneNow()
    // above.
    f.e.loadScene("House");
    f.e.frame(1 / 60.f);
    ASSERT_EQ(f.e.activeSceneName(), "House");
    EXPECT_EQ(t.liveCount(), 2u);  // sky, door
    EXPECT_FALSE(t.live(sand));
    EXPECT_NE(t.version(sand), sandVersion);
    EXPECT_EQ(t.version(sky), skyVersion);  // shared: the painter's copy stays good
    // Sky is not reported even briefly, so an image both scenes use has to stay held across the
    // switch.
    EXPECT_EQ(released, std::vector<TextureId>{sand});
    EXPECT_FALSE(t.takeImage(door, img));  // unreadable: drawn in its colour
    EXPECT_EQ(t.state(door), TextureRegistry::State::missing);
    // Two scenes have used the sky by now, yet it was decoded once.
    EXPECT_EQ(f.decodes["shared/sky.png"], 1);

    f.e.loadScene("Yard");
    f.e.frame(1 / 60.f);
    EXPECT_FALSE(t.live(door));
    EXPECT_EQ(released.back(), door);
    // The listener refers to a local vector that is destroyed before the engine, so it has to come
    // off first.
    t.removeReleaseListener(token);
}

TEST(Textures, WhatSurvivesALoadKeepsItsImages) {
    Fixture f;
    ASSERT_TRUE(f.e.loadSceneNow("Yard"));
    GameObject* hud = f.e.createObject("hud");
    auto* s = hud->addComponent<ToolkitSprite>();
    // Neither scene declares this collection, so the star stays live solely through the object
    // that survives the load.
    s->collection = "hud";
    s->sprite = "star";
    f.e.dontDestroyOnLoad(hud);
    f.e.loadScene("House");
    f.e.frame(1 / 60.f);
    EXPECT_TRUE(f.e.textures().live(f.id("sprites/hud/star.png")));
    EXPECT_FALSE(f.e.textures().live(f.id("sprites/yard/sand.png")));
}

TEST(Textures, ABackgroundLoadSwitchesOnceTheNextScenesImagesAreDecoded) {
    Fixture f;
    std::atomic<bool> gate{true};
    f.decodeWith(TextureRegistry::Decode::background, &gate);
    ASSERT_TRUE(f.e.loadSceneNow("Yard"));
    while (!f.e.textures().ready({f.id("sprites/yard/sand.png"), f.id("shared/sky.png")})) std::this_thread::yield();
    // Closed after Yard's images are ready. The sky is shared and already decoded, so the door is
    // the one image House still waits for.
    gate = false;
    f.e.loadScene("House");
    for (int i = 0; i < 5; ++i) f.e.frame(1 / 60.f);
    EXPECT_EQ(f.e.activeSceneName(), "Yard");  // the old scene plays on meanwhile
    gate = true;
    // The bound turns a switch that never comes into a failed check instead of a hang.
    for (int i = 0; i < 1000000 && f.e.activeSceneName() != "House"; ++i) {
        f.e.frame(1 / 60.f);
        std::this_thread::yield();
    }
    // The door cannot be decoded, yet the switch happens: a failed image counts as finished, or
    // one bad file would block the scene for good.
    EXPECT_EQ(f.e.activeSceneName(), "House");
    EXPECT_EQ(f.e.textures().liveCount(), 2u);
}

// An image let go while a worker decodes it keeps no pixels once that decode
// ends: what the worker brings back belongs to no one.
TEST(Textures, AnImageLetGoWhileItIsDecodedHoldsNoPixelsOnceTheDecodeEnds) {
    TextureRegistry t;
    std::atomic<bool> entered{false}, release{false};
    t.setDecoder(
        [&](const std::string& path, Image& out) {
            if (path == "big.png") {
                entered = true;
                while (!release) std::this_thread::yield();
                out.width = out.height = 64;
            } else {
                out.width = out.height = 1;
            }
            // 64 * 64 * 4 = 16384 bytes for the big image against 4 for the small one, so leftover
            // pixels would be plain in the total.
            out.rgba.assign(static_cast<size_t>(out.width * out.height * 4), 255);
            return true;
        },
        TextureRegistry::Decode::background);
    const TextureId big = t.intern("big.png"), small = t.intern("small.png");
    t.hold("scene", {big});
    while (!entered) std::this_thread::yield();
    // The wait above makes sure the worker is already inside the decoder; dropped earlier, the
    // image might not be decoded at all.
    t.drop("scene");
    release = true;
    // Asked for after the big one's decode has ended; ready once it is decoded too.
    t.hold("next", {small});
    // With several workers the small image can be ready while the big one is still decoding, so
    // both conditions are awaited.
    for (int i = 0; i < 10000000 && (!t.ready({small}) || t.decoding() > 0); ++i) std::this_thread::yield();
    ASSERT_TRUE(t.ready({small}));
    ASSERT_EQ(t.decoding(), 0u);
    EXPECT_FALSE(t.live(big));
    EXPECT_EQ(t.state(big), TextureRegistry::State::idle);
    EXPECT_EQ(t.decodedBytes(), 4u);  // the small image's pixels only
}

// The same rule in an engine's own registry, with a single image held through holdOne().
TEST(Textures, AnImageLetGoWhileDecodingHoldsNoPixelsOnceTheDecodeEnds) {
    Fixture f;
    std::atomic<bool> gate{false}, entered{false};
    f.e.textures().setDecoder(
        [&](const std::string&, Image& out) {
            entered = true;
            while (!gate) std::this_thread::yield();
            out.width = out.height = 64;
            out.rgba.assign(64 * 64 * 4, 255);
            return true;
        },
        TextureRegistry::Decode::background);
    TextureRegistry& t = f.e.textures();
    EXPECT_GE(t.workers(), 1u);
    EXPECT_LE(t.workers(), 4u);
    const TextureId sky = f.id("shared/sky.png");
    t.holdOne("someone", sky);
    while (!entered) std::this_thread::yield();
    t.drop("someone");  // while the worker is inside the decoder
    EXPECT_FALSE(t.live(sky));
    gate = true;
    for (int i = 0; i < 1000000 && t.decoding() > 0; ++i) std::this_thread::yield();
    ASSERT_EQ(t.decoding(), 0u);
    EXPECT_EQ(t.decodedBytes(), 0u);
    EXPECT_EQ(t.state(sky), TextureRegistry::State::idle);
}

TEST(Textures, ImagesHeldTogetherAreDecodedSideBySide) {
    Fixture f;
    // How many decoders are running now, and the highest number seen so far.
    std::atomic<int> inside{0}, most{0};
    f.e.textures().setDecoder(
        [&](const std::string&, Image& out) {
            int now = ++inside;
            // Raises the maximum without a lock. A failed exchange reloads m, so the loop ends
            // once this count is stored or another thread has stored one as high.
            for (int m = most.load(); now > m && !most.compare_exchange_weak(m, now);) {
            }
            // Each decoder lingers up to about 200 ms for a second to join it. If none comes it
            // goes on, so a lone worker still finishes.
            for (int i = 0; i < 200 && most.load() < 2; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
            --inside;
            out.width = out.height = 1;
            out.rgba.assign(4, 255);
            return true;
        },
        TextureRegistry::Decode::background);
    TextureRegistry& t = f.e.textures();
    std::vector<TextureId> ids;
    for (int i = 0; i < 8; ++i) ids.push_back(t.intern("img" + std::to_string(i) + ".png"));
    t.hold("scene", ids);
    for (int i = 0; i < 1000000 && !t.ready(ids); ++i) std::this_thread::sleep_for(std::chrono::microseconds(50));
    ASSERT_TRUE(t.ready(ids));
    // With one hardware thread, or an unknown number reported as 0, overlap is not demanded.
    if (std::thread::hardware_concurrency() > 1) {
        EXPECT_GE(most.load(), 2);
    }
    EXPECT_EQ(t.decodedBytes(), 8u * 4u);  // each the decoder's own buffer, kept
}

}  // namespace
}  // namespace hh
