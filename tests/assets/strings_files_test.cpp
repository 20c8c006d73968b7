// The shipped texts: every language has every text the scenes ask for, the
// shipped font draws every letter of them, and each fits its panel at the
// narrowest and the widest screens, measured with that font as the painters
// draw it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb/stb_truetype.h>

#include "platform/overlay/parental_gate.h"
#include "platform/rating/rating_popup.h"
#include "platform/render/sprites.h"
#include "platform/services/strings.h"
#include "support/headless_game.h"

namespace hh {
namespace {

using Table = std::map<std::string, std::string, std::less<>>;

const std::string kStrings = std::string(HH_SOURCE_DIR) + "/assets/strings";

// Binary mode keeps the bytes as they are, which the font needs. A file that cannot be read gives
// an empty string, and the callers have to notice that.
std::string readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

const std::map<std::string, Table>& tables() {
    // Built once, by the first test that asks, so a parse error is reported there only. The entry
    // for the language exists even then, and later lookups by language still find a table, though
    // perhaps an incomplete one.
    static const std::map<std::string, Table> all = [] {
        std::map<std::string, Table> out;
        for (const std::string& lang : supportedLanguages()) {
            std::string error;
            if (!Strings::parse(readAll(kStrings + "/" + lang + ".json"), out[lang], error))
                ADD_FAILURE() << "strings/" << lang << ".json: " << error;
        }
        return out;
    }();
    return all;
}

// The scenes the game ships (the ad test panel is a developer's tool).
const std::vector<std::string> kScenes = [] {
    std::vector<std::string> out;
    // Empty names in the build list are skipped, since there is no scene to load for them.
    for (const std::string& name : gameBuildList())
        if (!name.empty() && name != "AdTest") out.push_back(name);
    return out;
}();

// There is always at least one line: "" gives one empty line, "a\nb" gives two, and a newline at
// the very end adds an empty one. block() takes its height from this count.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        out.push_back(text.substr(start, nl - start));
    out.push_back(text.substr(start));
    return out;
}

// Decodes UTF-8 and expects well-formed text: continuation bytes are not verified, but a sequence
// cut off at the end does not read past the string.
std::vector<uint32_t> codepoints(const std::string& s) {
    std::vector<uint32_t> out;
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The mask strips the length marker from the lead byte, and each further byte adds six
        // bits. For C3 A9, C3 & 1F leaves 3, and 3 << 6 | 29 gives E9, the letter é.
        uint32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n && i + k < s.size(); ++k) cp = cp << 6 | (static_cast<unsigned char>(s[i + k]) & 0x3F);
        out.push_back(cp);
        i += n;
    }
    return out;
}

// The font the painters draw text with.
class Font {
public:
    Font() : data_(readAll(std::string(HH_SOURCE_DIR) + "/assets/fonts/DejaVuSans-Bold.ttf")) {
        auto* bytes = reinterpret_cast<const unsigned char*>(data_.data());
        // The font info keeps a pointer into data_, so data_ must stay unchanged as long as the
        // object is used, and a copied Font would still point at the bytes of the first. An empty
        // file is refused before any of it is parsed.
        ok_ = !data_.empty() && stbtt_InitFont(&info_, bytes, stbtt_GetFontOffsetForIndex(bytes, 0));
    }
    bool ok() const { return ok_; }
    // Glyph 0 is the font's "missing" glyph, so index 0 means that the letter cannot be drawn.
    bool has(uint32_t cp) const { return stbtt_FindGlyphIndex(&info_, static_cast<int>(cp)) != 0; }
    /// Width in pixels of one line at an em size of `px` pixels, each
    /// advance rounded to a whole pixel as a hinting rasteriser lays it out.
    float width(const std::string& line, int px) const {
        float scale = stbtt_ScaleForMappingEmToPixels(&info_, static_cast<float>(px));
        float w = 0;
        // Expects a single line; block() splits the text at newlines before it gets here.
        std::vector<uint32_t> cps = codepoints(line);
        for (size_t i = 0; i < cps.size(); ++i) {
            int adv, lsb;
            stbtt_GetCodepointHMetrics(&info_, static_cast<int>(cps[i]), &adv, &lsb);
            // Rounding each letter, not the sum, lets the differences add up as they do on screen:
            // ten advances of 12.6 px make 130, not 126. Kerning is added unrounded and only
            // between two letters.
            w += std::round(adv * scale);
            if (i + 1 < cps.size())
                w += scale * stbtt_GetCodepointKernAdvance(&info_, static_cast<int>(cps[i]), static_cast<int>(cps[i + 1]));
        }
        return w;
    }

private:
    std::string data_;
    stbtt_fontinfo info_{};
    bool ok_ = false;
};

// World units with y upwards, so y0 is the bottom edge. A point on the edge is contained, but two
// rectangles that merely touch do not overlap; texts may therefore sit edge to edge.
struct Rect {
    float x0, y0, x1, y1;
    bool contains(float x, float y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
    bool overlaps(const Rect& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    float w() const { return x1 - x0; }
    float h() const { return y1 - y0; }
};

// Gives the world rectangle of an object's sprite, the toolkit sprite before the plain renderer.
// Without a resolved sprite, or with no area, it returns false and leaves r untouched. Rotation is
// not taken into account.
bool spriteRect(const GameObject& o, Rect& r, int& order) {
    Vec3 p = o.transform().position(), s = o.transform().lossyScale();
    Vec2 size, pivot{0.5f, 0.5f};
    if (const auto* ts = o.getComponent<ToolkitSprite>(); ts && ts->def()) {
        size = ts->def()->size;
        order = ts->sortingOrder;
    } else if (const auto* sr = o.getComponent<SpriteRenderer>(); sr && sr->def()) {
        // In simple mode the picture's own size counts; in the other modes the renderer is
        // stretched to the size it states itself.
        size = sr->mode() == DrawMode::simple ? sr->def()->size : sr->size;
        pivot = sr->pivot;
        order = sr->sortingOrder;
    } else {
        return false;
    }
    // A mirrored object has a negative scale, which would turn the rectangle inside out without
    // the absolute value.
    float w = size.x * std::fabs(s.x), h = size.y * std::fabs(s.y);
    if (w <= 0 || h <= 0) return false;
    // The pivot is the fraction of the sprite left of and below the position. A sprite 4 wide with
    // pivot 0.25 at x = 10 reaches from 9 to 13.
    r = {p.x - w * pivot.x, p.y - h * pivot.y, p.x + w * (1 - pivot.x), p.y + h * (1 - pivot.y)};
    return true;
}

// The text pointers are borrowed from the loaded scene, so a list of these has to be used up
// before the next scene is loaded.
struct Shown {
    std::string scene, path, key;
    const TextMesh* text;
    Rect panel;            // the sprite the text sits on (the design view when none)
    std::string panelName;
    std::vector<std::pair<std::string, Rect>> others;  // sprites on that panel the text must not cover
    std::vector<const TextMesh*> otherTexts;          // texts on the same panel
};

std::string pathOf(const GameObject& o) {
    std::string p = o.name();
    for (Transform* t = o.transform().parent(); t; t = t->parent()) p = t->gameObject().name() + "/" + p;
    return p;
}

// The object itself comes first, then each child with its whole subtree.
void collectDescendants(GameObject& o, std::vector<GameObject*>& out) {
    out.push_back(&o);
    for (int i = 0; i < o.transform().childCount(); ++i) collectDescendants(o.transform().child(i)->gameObject(), out);
}

// Each keyed text with the panel under it: the smallest sprite, among its
// ancestors and their children, that covers the text's centre.
std::vector<Shown> keyedTexts(test::HeadlessGame& g, const std::string& scene) {
    std::vector<Shown> out;
    for (GameObject* o : g.engine().objects()) {
        const auto* tm = o->getComponent<TextMesh>();
        if (!tm || tm->key.empty()) continue;
        Shown s{scene, pathOf(*o), tm->key, tm, {}, "", {}, {}};
        Vec3 c = o->transform().position();
        Vec2 view = {10 * 16.f / 9, 10};
        // The orthographic size is half the height of the view, hence the doubling. Without a
        // camera the view is taken as 10 units high at 16:9.
        if (auto* cam = g.engine().mainCamera()) view = {2 * cam->orthographicSize * cam->designAspect, 2 * cam->orthographicSize};
        s.panel = {-view.x / 2, -view.y / 2, view.x / 2, view.y / 2};
        GameObject* root = o;
        float best = 1e30f;
        // Climbs one ancestor at a time and stops at the first level that yields a panel, so a
        // near panel wins over a smaller one higher up. Size decides only within a level.
        for (Transform* t = o->transform().parent(); t && s.panelName.empty(); t = t->parent()) {
            std::vector<GameObject*> near = {&t->gameObject()};
            for (int i = 0; i < t->childCount(); ++i) near.push_back(&t->child(i)->gameObject());
            for (GameObject* n : near) {
                Rect r;
                int order;
                if (n != o && spriteRect(*n, r, order) && r.contains(c.x, c.y) && r.w() * r.h() < best) {
                    best = r.w() * r.h();
                    s.panel = r;
                    s.panelName = n->name();
                    // Remembers the ancestor whose level held the panel, not the panel itself, so
                    // that the panel's siblings are searched for neighbours too.
                    root = &t->gameObject();
                }
            }
        }
        if (s.panelName.empty()) s.panelName = "the view";
        std::vector<GameObject*> family;
        // Without a panel root is still the text itself, the family stays empty, and the text is
        // measured against the view alone.
        if (root != o) collectDescendants(*root, family);
        for (GameObject* n : family) {
            if (n == o || n->name() == s.panelName) continue;
            Rect r;
            int order;
            bool ancestor = false;
            // The text lies on its ancestors' sprites by design, so these do not count as covered.
            for (Transform* t = o->transform().parent(); t; t = t->parent()) ancestor |= &t->gameObject() == n;
            // best still holds the panel's area here. Sprites as large as the panel or larger are
            // taken for backdrops and left out.
            if (!ancestor && spriteRect(*n, r, order) && s.panel.overlaps(r) && r.w() * r.h() < best)
                s.others.emplace_back(n->name(), r);
            // Only keyed texts with the same parent are compared; those deeper in the tree or
            // elsewhere are not.
            if (const auto* other = n->getComponent<TextMesh>(); other && !other->key.empty() && n->transform().parent() == o->transform().parent())
                s.otherTexts.push_back(other);
        }
        out.push_back(std::move(s));
    }
    return out;
}

// The rectangle of a whole text, centred on its object. Widths are measured in pixels at em size
// px and divided by ppu, the pixels per world unit: 120 px at 60 per unit are 2 units. The height
// comes from the line height alone.
Rect block(const TextMesh& tm, const Font& font, const std::string& text, int px, float ppu) {
    Vec3 c = tm.gameObject().transform().position();
    float lineH = tm.characterSize * std::fabs(tm.gameObject().transform().lossyScale().y);
    std::vector<std::string> ls = lines(text);
    float w = 0;
    for (const auto& l : ls) w = std::max(w, font.width(l, px) / ppu);
    float h = lineH * static_cast<float>(ls.size());
    return {c.x - w / 2, c.y - h / 2, c.x + w / 2, c.y + h / 2};
}

TEST(Strings, EveryLanguageHasEveryTextAndNoStrayOnes) {
    const Table& en = tables().at("en");
    ASSERT_FALSE(en.empty());
    for (const auto& [lang, t] : tables()) {
        // Checked both ways: each English text must exist and not be empty in the other language,
        // and the loop after it catches keys that English does not know.
        for (const auto& [key, text] : en) {
            auto it = t.find(key);
            EXPECT_TRUE(it != t.end() && !it->second.empty()) << lang << " lacks \"" << key << "\"";
        }
        for (const auto& [key, text] : t) EXPECT_TRUE(en.count(key)) << lang << " has \"" << key << "\", English has not";
    }
    // These keys are built from a number at run time, so no search for used keys in the scenes
    // would turn them up. The prompt test below reads them with at().
    for (int n = 1; n <= 9; ++n) EXPECT_TRUE(en.count("number." + std::to_string(n)));
}

TEST(Strings, EveryKeyTheScenesNameExistsAndTheFontDrawsEveryLetter) {
    Font font;
    ASSERT_TRUE(font.ok());
    test::HeadlessGame g;
    for (const std::string& scene : kScenes) {
        ASSERT_TRUE(g.loadOnly(scene));
        for (GameObject* o : g.engine().objects()) {
            const auto* tm = o->getComponent<TextMesh>();
            if (tm && !tm->key.empty()) {
                EXPECT_TRUE(tables().at("en").count(tm->key)) << scene << ": " << pathOf(*o) << " names \"" << tm->key << "\"";
            }
        }
    }
    for (const auto& [lang, t] : tables())
        for (const auto& [key, text] : t)
            for (uint32_t cp : codepoints(text)) {
                // A newline only splits lines and is never drawn, so it needs no glyph.
                if (cp != '\n') { EXPECT_TRUE(font.has(cp)) << lang << " " << key << ": no glyph for U+" << std::hex << cp; }
            }
}

TEST(Strings, EveryTextFitsItsPanelAtFourThirdsAndTwentyOneNinths) {
    Font font;
    ASSERT_TRUE(font.ok());
    const Vec2 screens[] = {{1024, 768}, {2520, 1080}, {1280, 720}};
    test::HeadlessGame g;
    for (const std::string& scene : kScenes) {
        ASSERT_TRUE(g.loadOnly(scene));
        Camera* cam = g.engine().mainCamera();
        ASSERT_NE(cam, nullptr);
        for (const Shown& s : keyedTexts(g, scene)) {
            for (Vec2 screen : screens) {
                // Screen height over view height: a view 10 units high on 768 px has 76.8 px per
                // unit. It is taken for each screen because the camera may show a different extent
                // at another shape.
                float ppu = screen.y / (2 * cam->halfExtents(screen).y);
                for (const auto& [lang, t] : tables()) {
                    // A text the language lacks is measured in English. A key that English lacks
                    // as well makes at() throw.
                    const std::string& text = t.count(s.key) ? t.at(s.key) : tables().at("en").at(s.key);
                    float lineH = s.text->characterSize * std::fabs(s.text->gameObject().transform().lossyScale().y);
                    // Letters take 80 % of the line height, cut to whole pixels: a line of 0.5
                    // units at 76.8 px per unit gives 30.72, so 30.
                    int px = static_cast<int>(lineH * ppu * 0.8f);
                    Rect b = block(*s.text, font, text, px, ppu);
                    std::string where = scene + " " + s.path + " (" + lang + ", " + std::to_string(int(screen.x)) +
                                        "x" + std::to_string(int(screen.y)) + ")";
                    // A little room at the panel's rounded edges.
                    float margin = std::min(0.15f, s.panel.w() * 0.05f);
                    // The width check catches a text that is too long, and the two edge checks
                    // after it one that fits but sits off centre. Their factor 0.99 keeps float
                    // rounding from failing a text that just fills its room.
                    EXPECT_LE(b.w(), s.panel.w() - 2 * margin) << where << " is wider than " << s.panelName;
                    EXPECT_GE(b.x0, s.panel.x0 + margin * 0.99f) << where << " sticks out of " << s.panelName;
                    EXPECT_LE(b.x1, s.panel.x1 - margin * 0.99f) << where << " sticks out of " << s.panelName;
                    // No margin is asked for above and below, only at the sides.
                    EXPECT_GE(b.y0, s.panel.y0) << where << " sticks out below " << s.panelName;
                    EXPECT_LE(b.y1, s.panel.y1) << where << " sticks out above " << s.panelName;
                    for (const auto& [name, r] : s.others) EXPECT_FALSE(b.overlaps(r)) << where << " covers " << name;
                    for (const TextMesh* other : s.otherTexts) {
                        // Texts in the same place take turns (the ad break's two lines).
                        Vec3 d = other->gameObject().transform().position() - s.text->gameObject().transform().position();
                        // Positions are compared with a small tolerance because they come out of
                        // float transforms. Without this test, two texts shown in turn at one spot
                        // would always run into each other.
                        if (other == s.text || (std::fabs(d.x) < 1e-4f && std::fabs(d.y) < 1e-4f)) continue;
                        const std::string& ot = t.count(other->key) ? t.at(other->key) : "";
                        float olh = other->characterSize * std::fabs(other->gameObject().transform().lossyScale().y);
                        // The other text gets its own pixel size, since its characters may be
                        // larger or smaller.
                        Rect ob = block(*other, font, ot, static_cast<int>(olh * ppu * 0.8f), ppu);
                        EXPECT_FALSE(b.overlaps(ob)) << where << " runs into " << other->gameObject().name();
                    }
                }
            }
        }
    }
}

// The engine's own panels fit a line into a box by an estimate of letter
// widths; the real font must agree for every language, longest prompt too.
TEST(Strings, PanelTextsOfGateAndRatingFitTheirBoxesWithTheRealFont) {
    Font font;
    ASSERT_TRUE(font.ok());
    // Repeats the estimate: 80 % of the box height, then shrunk if 0.62 em per byte comes out too
    // wide. In a box 200 x 40 a line of 20 bytes starts at 32 px, is guessed at 396.8 px wide, and
    // drops to 16. size() counts bytes, so an accented letter counts more than once.
    auto fitted = [](const std::string& line, const ScreenRect& r) {
        float px = 2 * r.half.y * 0.8f;
        float wide = 0.62f * px * static_cast<float>(line.size());
        if (wide > 2 * r.half.x) px *= 2 * r.half.x / wide;
        return static_cast<int>(std::lround(px));
    };
    for (Vec2 screen : {Vec2{1024, 768}, Vec2{2520, 1080}, Vec2{2340, 1080}}) {
        ParentalGate::Layout gate = ParentalGate::layout(screen);
        RatingPopup::Layout rating = RatingPopup::layout(screen);
        for (const auto& [lang, t] : tables()) {
            // The three longest number words make the longest prompt.
            std::vector<std::string> words;
            for (int n = 1; n <= 9; ++n) words.push_back(t.at("number." + std::to_string(n)));
            // Sorted by drawn width, widest first, not by number of letters. The 100 px are just a
            // common scale for comparing.
            std::sort(words.begin(), words.end(), [&](const std::string& a, const std::string& b) {
                return font.width(a, 100) > font.width(b, 100);
            });
            std::string prompt = words[0] + ", " + words[1] + ", " + words[2];
            struct Line {
                std::string text;
                ScreenRect box;
            } lines[] = {{t.at("gate.title"), gate.title}, {prompt, gate.prompt}, {t.at("rating.question"), rating.title}};
            // The name lines means the local array here and hides the function of that name. Each
            // text is measured at the size the estimate chose, against the full box width, twice
            // half.x.
            for (const Line& l : lines)
                EXPECT_LE(font.width(l.text, fitted(l.text, l.box)), 2 * l.box.half.x)
                    << lang << " \"" << l.text << "\" at " << screen.x << "x" << screen.y;
        }
    }
}

}  // namespace
}  // namespace hh
