// The shipped art and sound: everything the scene files name must be there,
// load, and fit what the collections and the voice cues promise.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

#include "content/content.h"
#include "platform/services/strings.h"

// Last: its one-letter macros would clash with the headers above.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-value"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_vorbis.h>
#pragma GCC diagnostic pop

namespace hh {
namespace {

// Loads the shipped content once through content(), then uses() walks the object trees of the
// loaded scenes into flat lists of sprite and clip names. The sprite tests look those names up and
// decode the PNG files themselves, and the sound tests decode each file to samples with
// readPcm16() and measure them. Tests gather their findings in a list and report it at the end
// where they can, so one run shows all the broken files. The loaded content and the lists are
// shared and read-only.
const std::string kAssets = std::string(HH_SOURCE_DIR) + "/assets";

const Content& content() {
    static Content c;
    // The static makes the load run once, in whichever test asks first. A failed load is therefore
    // reported against that test only, and later tests go on with whatever was loaded.
    static bool loaded = [] {
        std::string err;
        bool ok = c.loadAssets(kAssets, err);
        if (!ok) ADD_FAILURE() << "assets do not load: " << err;
        return ok;
    }();
    (void)loaded;
    return c;
}

// A missing key and a value that is not a string both give an empty string, so callers test for
// empty instead of catching a type error.
std::string str(const nlohmann::json& f, const char* key) {
    auto it = f.find(key);
    return it != f.end() && it->is_string() ? it->get<std::string>() : std::string();
}

struct SpriteUse {
    std::string where, collection, sprite;
};

// Every sprite and clip a scene object names, with the object path for messages.
void collect(const ObjectData& o, const std::string& path, std::vector<SpriteUse>& sprites,
             std::vector<std::pair<std::string, std::string>>& clips) {
    // The path grows on the way down: a root "car" with a child "wheel" gives "car/wheel".
    std::string here = path.empty() ? o.name : path + "/" + o.name;
    std::string collection;  // of the object's toolkit sprite, for frames and button sprites
    // A pass of its own, because the toolkit sprite may stand after the component that borrows its
    // collection.
    for (const ComponentData& c : o.components)
        if (c.type == "ToolkitSprite") collection = str(c.fields, "collection");
    for (const ComponentData& c : o.components) {
        const std::string where = o.file + ": " + here + " (" + c.type + ")";
        if (c.type == "ToolkitSprite" || c.type == "SpriteRenderer") {
            // Pushed even when a name is empty, so a sprite component that names nothing is looked
            // up like the others. The optional button and audio fields below are dropped when
            // empty.
            sprites.push_back({where, str(c.fields, "collection"), str(c.fields, "sprite")});
        } else if (c.type == "AnimatedSprite") {
            // Frames carry only sprite names; their collection is the one found in the first pass.
            // Entries that are not strings are passed over.
            if (auto it = c.fields.find("frames"); it != c.fields.end() && it->is_array())
                for (const auto& f : *it)
                    if (f.is_string()) sprites.push_back({where, collection, f.get<std::string>()});
        } else if (c.type == "PressButton") {
            for (const char* k : {"buttonDownSprite", "buttonUpSprite", "buttonPressedSprite"})
                if (std::string s = str(c.fields, k); !s.empty()) sprites.push_back({where, collection, s});
            for (const char* k : {"buttonDownSound", "buttonUpSound", "buttonPressedSound"})
                if (std::string s = str(c.fields, k); !s.empty()) clips.emplace_back(where, s);
        } else if (c.type == "AudioSource") {
            if (std::string s = str(c.fields, "clip"); !s.empty()) clips.emplace_back(where, s);
        }
    }
    for (const ObjectData& ch : o.children) collect(ch, here, sprites, clips);
}

struct Uses {
    std::vector<SpriteUse> sprites;
    std::vector<std::pair<std::string, std::string>> clips;
};

// An include shared by two scenes is walked once for each of them, so the lists can hold
// duplicates. That costs repeated lookups and perhaps a repeated message, nothing more.
const Uses& uses() {
    static const Uses u = [] {
        Uses r;
        for (const auto& [name, scene] : content().scenes()) {
            for (const ObjectData& o : scene.objects) collect(o, "", r.sprites, r.clips);
            for (const ObjectData& o : scene.templates) collect(o, "", r.sprites, r.clips);
            for (const auto& inc : scene.includes)
                for (const auto* list : {&inc->objects, &inc->templates})
                    for (const ObjectData& o : *list) collect(o, "", r.sprites, r.clips);
        }
        return r;
    }();
    return u;
}

// An explicit image path wins and is relative to the assets folder. Without one, sprite "play" of
// collection "menu" gives "sprites/menu/play.png".
std::string imagePath(const std::string& collection, const SpriteDef& def) {
    return def.image.empty() ? "sprites/" + collection + "/" + def.name + ".png" : def.image;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += "\n  " + l;
    return s;
}

// ---- sprites

TEST(AssetSprites, EverySpriteASceneNamesIsInItsCollection) {
    // With no scenes there would be no uses to check, and the loop below would pass without having
    // looked at anything.
    ASSERT_FALSE(content().scenes().empty());
    std::vector<std::string> missing;
    for (const SpriteUse& u : uses().sprites) {
        const SpriteCollection* c = content().sprites().find(u.collection);
        if (!c)
            missing.push_back(u.where + ": no collection \"" + u.collection + "\"");
        else if (c->find(u.sprite) < 0)
            missing.push_back(u.where + ": no sprite \"" + u.sprite + "\" in \"" + u.collection + "\"");
    }
    EXPECT_TRUE(missing.empty()) << missing.size() << " missing:" << joined(missing);
}

// Scripts switch sprites by name at run time, so every sprite of every
// collection needs its image, not only the ones a scene shows at load.
TEST(AssetSprites, EveryCollectionSpriteHasAPngOfItsStatedAspect) {
    ASSERT_FALSE(content().sprites().all().empty());
    std::vector<std::string> bad;
    int checked = 0;
    for (const auto& [cname, coll] : content().sprites().all()) {
        for (const SpriteDef& def : coll.sprites) {
            const std::string rel = imagePath(cname, def);
            int w = 0, h = 0, n = 0;
            // The last argument asks for four channels whatever the file holds, so alpha is always
            // the fourth byte of a pixel; n only receives the file's own channel count.
            unsigned char* px = stbi_load((kAssets + "/" + rel).c_str(), &w, &h, &n, 4);
            if (!px) {
                bad.push_back(rel + ": does not load as a PNG");
                continue;
            }
            // a picture that is fully transparent shows nothing where the sprite should be
            bool anyVisible = false;
            // Alpha up to 8 of 255 counts as invisible, so a faint haze does not save an empty
            // picture. The scan stops at the first visible pixel.
            for (int i = 0; i < w * h && !anyVisible; ++i) anyVisible = px[i * 4 + 3] > 8;
            stbi_image_free(px);
            ++checked;
            if (!anyVisible) bad.push_back(rel + ": fully transparent");
            const double want = def.size.x / def.size.y, got = static_cast<double>(w) / h;
            // The tolerance is relative, so it treats wide and tall sprites alike. For a 2 x 1
            // sprite, 203x100 px is off by 1.5 % and passes, while 205x100 px is off by 2.5 % and
            // is listed.
            if (std::abs(got / want - 1) > 0.02) {
                std::ostringstream m;
                m << rel << ": " << w << "x" << h << " px for a " << def.size.x << " x " << def.size.y << " sprite";
                bad.push_back(m.str());
            }
        }
    }
    // Collections without any sprites would otherwise leave the list empty and the test green.
    EXPECT_GT(checked, 0);
    EXPECT_TRUE(bad.empty()) << bad.size() << " wrong:" << joined(bad);
}

// A round button's picture holds the whole disc: its darker lower rim used to
// run past the picture's bottom, which cut every such button flat there.
TEST(AssetSprites, RoundButtonsAreNotCutFlatAtTheBottom) {
    const char* const buttons[] = {"menu/play",          "menu/rate",          "menu/privacy",      "minigame/singletap",
                                   "minigame/doubletap", "minigame/replay",    "minigame/next",     "scene2/arrow left",
                                   "scene5/arrow up",    "scene5/arrow down",  "scene5/pad centre", "scene6/home",
                                   "scene6/retry",       "scene6/ad icon",     "ui/music_on",       "ui/music_off",
                                   "ui/sounds_on",       "ui/sounds_off",      "ui/settings",       "ui/close"};
    std::vector<std::string> flat;
    for (const char* b : buttons) {
        const std::string path = kAssets + "/sprites/" + b + ".png";
        int w = 0, h = 0, n = 0;
        unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, 4);
        if (!px) {
            flat.push_back(std::string(b) + ": does not load");
            continue;
        }
        // Counts the nearly solid pixels (alpha above 200) of one row, which leaves out the soft
        // edge of the outline. It reads px, so it must run before the picture is freed.
        auto opaque = [&](int y) {
            int k = 0;
            for (int x = 0; x < w; ++x) k += px[(y * w + x) * 4 + 3] > 200;
            return k;
        };
        // Only the bottom row is judged; the top row is there for comparison in the message. The
        // limit below is 15 % of the width, so a picture 200 px wide may have 30 solid pixels
        // there.
        int top = opaque(0), bottom = opaque(h - 1);
        stbi_image_free(px);
        // A disc whose outline touches the edge shows a short run there (at
        // most a tenth of the width); one cut flat shows a quarter.
        if (bottom > w * 3 / 20)
            flat.push_back(std::string(b) + ": " + std::to_string(bottom) + " of " + std::to_string(w) +
                           " pixels of the bottom row opaque (top row " + std::to_string(top) + ")");
    }
    EXPECT_TRUE(flat.empty()) << flat.size() << " cut flat:" << joined(flat);
}

// ---- sounds

struct Pcm {
    int rate = 0, channels = 0;
    // Channels are interleaved, so the size is frames times channels, and a duration must divide
    // by both channels and rate.
    std::vector<int16_t> samples;
};

// What a player hears: the decoded samples of an Ogg Vorbis or a PCM WAV file.
bool readPcm16(const std::string& path, Pcm& out) {
    // The size test comes first because the offset size() - 4 would wrap round for a shorter path.
    // Any other ending is read as WAV.
    if (path.size() > 4 && path.compare(path.size() - 4, 4, ".ogg") == 0) {
        short* data = nullptr;
        int n = stb_vorbis_decode_filename(path.c_str(), &out.channels, &out.rate, &data);
        if (n <= 0 || !data) return false;
        // The decoder returns samples per channel, while the buffer holds all channels: 1000
        // stereo samples mean 2000 values to copy.
        out.samples.assign(data, data + static_cast<size_t>(n) * out.channels);
        // The decoder allocates the buffer with malloc and leaves it to the caller, so it goes
        // back with free, not delete.
        std::free(data);
        return out.rate > 0 && out.channels > 0;
    }
    std::ifstream f(path, std::ios::binary);
    // A file that cannot be opened gives an empty buffer, which the header check below turns into
    // false.
    std::vector<char> d((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    // WAV numbers are little-endian. Each byte goes through unsigned char first, or one of 0x80
    // and above would spread its sign over the higher bits. Neither reader checks bounds; the
    // caller must.
    auto u32 = [&](size_t i) {
        return static_cast<uint32_t>(static_cast<unsigned char>(d[i])) |
               static_cast<uint32_t>(static_cast<unsigned char>(d[i + 1])) << 8 |
               static_cast<uint32_t>(static_cast<unsigned char>(d[i + 2])) << 16 |
               static_cast<uint32_t>(static_cast<unsigned char>(d[i + 3])) << 24;
    };
    auto u16 = [&](size_t i) {
        return static_cast<uint16_t>(static_cast<unsigned char>(d[i]) | static_cast<unsigned char>(d[i + 1]) << 8);
    };
    if (d.size() < 12 || std::string(d.data(), 4) != "RIFF" || std::string(d.data() + 8, 4) != "WAVE") return false;
    int bits = 0;
    // Walks the chunks after the 12-byte header. Each has a 4-byte id, a 4-byte length and its
    // body, so the loop needs 8 readable bytes to go on.
    for (size_t i = 12; i + 8 <= d.size();) {
        std::string id(d.data() + i, 4);
        size_t len = u32(i + 4);
        // A chunk that claims more than the file holds is cut to what is there, which keeps the
        // reads below inside the buffer.
        if (i + 8 + len > d.size()) len = d.size() - i - 8;
        // The body starts at i + 8, with channels at its byte 2, rate at 4 and bits at 14; hence
        // the offsets 10, 12 and 22. The length test covers them all.
        if (id == "fmt " && len >= 16) {
            out.channels = u16(i + 10);
            out.rate = static_cast<int>(u32(i + 12));
            bits = u16(i + 22);
        } else if (id == "data") {
            // bits is still 0 if no format chunk came first, so this also refuses sound data whose
            // format is unknown.
            if (bits != 16) return false;
            out.samples.resize(len / 2);
            for (size_t k = 0; k < out.samples.size(); ++k) out.samples[k] = static_cast<int16_t>(u16(i + 8 + 2 * k));
            return out.rate > 0 && out.channels > 0;
        }
        // Chunks are padded to an even length: one of 5 bytes moves on by 8 + 5 + 1 = 14.
        i += 8 + len + (len & 1);
    }
    return false;
}

double peakDb(const Pcm& p) {
    // Starting at 1 keeps the logarithm finite: pure silence gives about -90 dB. A sample of
    // -32768 is full scale, 0 dB, and 16384 is about -6 dB.
    int peak = 1;
    for (int16_t s : p.samples) peak = std::max(peak, std::abs(static_cast<int>(s)));
    return 20 * std::log10(peak / 32768.0);
}

double rmsDb(const Pcm& p) {
    double sum = 0;
    for (int16_t s : p.samples) sum += static_cast<double>(s) * s;
    // Ten times the logarithm of the mean square equals twenty times that of its root, so no root
    // is taken. The two floors keep silence and an empty sample list finite, at about -210 dB.
    return 10 * std::log10(std::max(1e-12, sum / std::max<size_t>(1, p.samples.size())) / (32768.0 * 32768.0));
}

TEST(AssetSounds, EveryClipASceneNamesIsASoundThatDecodes) {
    ASSERT_FALSE(uses().clips.empty());
    std::vector<std::string> bad;
    std::set<std::string> seen;
    for (const auto& [where, clip] : uses().clips) {
        // A clip used in many places is decoded once, so a message names only the first place that
        // uses it.
        if (!seen.insert(clip).second) continue;
        const AudioClip* c = content().clips().find(clip);
        Pcm pcm;
        // The order matters: the clip must be found before its file is read, and decoded before
        // its length means anything.
        if (!c)
            bad.push_back(where + ": no clip \"" + clip + "\"");
        else if (!readPcm16(kAssets + "/" + c->file, pcm) || pcm.samples.empty())
            bad.push_back(where + ": \"" + c->file + "\" does not decode to sound");
        else if (c->length <= 0)
            bad.push_back(where + ": \"" + clip + "\" has no length");
    }
    EXPECT_TRUE(bad.empty()) << joined(bad);
}

// Every language speaks every cue (its own folder; English is the base).
TEST(AssetSounds, VoiceCuesAreShortAudibleAndOverTheMusicInEveryLanguage) {
    Pcm music;
    const AudioClip* bg = content().clips().find("bgmusic");
    ASSERT_NE(bg, nullptr);
    ASSERT_TRUE(readPcm16(kAssets + "/" + bg->file, music));
    std::vector<std::string> cues = {"draghere", "presshere", "askgrownup", "resttime", "youbuiltthis"};
    for (int n = 1; n <= 14; ++n) cues.push_back("random" + std::to_string(n));
    for (const std::string& lang : supportedLanguages()) {
        double voiceRms = 0;
        for (const std::string& cue : cues) {
            // English cues have bare names, such as "random3"; other languages put their code and
            // a slash in front.
            const std::string name = lang == "en" ? cue : lang + "/" + cue;
            const AudioClip* c = content().clips().find(name);
            ASSERT_NE(c, nullptr) << name;
            Pcm pcm;
            ASSERT_TRUE(readPcm16(kAssets + "/" + c->file, pcm)) << name;
            // 44100 values at a rate of 22050 last 2 s in mono but 1 s in stereo.
            const double seconds = static_cast<double>(pcm.samples.size()) / pcm.channels / pcm.rate;
            EXPECT_GE(seconds, 0.3) << name;
            EXPECT_LE(seconds, 2.5) << name;
            // The length the loaded clip states has to agree with the decoded samples to within 10
            // ms.
            EXPECT_NEAR(c->length, seconds, 0.01) << name << ": header length";
            // A peak of -30 dB is a sample value of about 1036 out of 32768.
            EXPECT_GT(peakDb(pcm), -30) << name << " is silent";
            // Each cue adds an equal share, so this ends as the plain average of the decibel
            // values, and a long cue weighs no more than a short one.
            voiceRms += rmsDb(pcm) / static_cast<double>(cues.size());
        }
        // the music sits well under the voices so they stay clear over it
        EXPECT_LT(rmsDb(music), voiceRms - 5) << lang;
    }
}

// A loop whose end does not meet its start clicks every time round.
TEST(AssetSounds, LoopsJoinWithoutAJump) {
    for (const char* name : {"bgmusic", "trucksound"}) {
        const AudioClip* c = content().clips().find(name);
        ASSERT_NE(c, nullptr) << name;
        Pcm p;
        ASSERT_TRUE(readPcm16(kAssets + "/" + c->file, p)) << name;
        ASSERT_GT(p.samples.size(), 100u) << name;
        // The largest step between neighbouring values inside the sound is the measure for the
        // seam. With steps up to 900, an end at 200 and a start at -500 pass, as the jump is 700.
        int maxStep = 0;
        for (size_t i = 1; i < p.samples.size(); ++i)
            maxStep = std::max(maxStep, std::abs(p.samples[i] - p.samples[i - 1]));
        const int seam = std::abs(p.samples.front() - p.samples.back());
        EXPECT_LE(seam, maxStep) << name << ": the loop point jumps by " << seam;
    }
}

}  // namespace
}  // namespace hh
