#include "platform/overlay/overlay_items.h"

#include <algorithm>
#include <climits>
#include <deque>
#include <string>

#include "platform/core/engine.h"
#include "platform/overlay/overlay_texts.h"
#include "platform/overlay/parental_gate.h"
#include "platform/rating/rating_popup.h"

namespace hh {

namespace {
// The height of a line's letters fitted into a rectangle, narrowed for long lines.
float fittedPixels(std::string_view line, const ScreenRect& r) {
    float px = 2 * r.half.y * 0.8f;
    // Bold sans letters average about 0.62 of their height in width.
    float wide = 0.62f * px * static_cast<float>(line.size());
    if (wide > 2 * r.half.x) px *= 2 * r.half.x / wide;
    return px;
}

ScreenRect keyDigit(const ScreenRect& key) { return {key.center, {key.half.x * 0.5f, key.half.y * 0.62f}}; }

constexpr Color kInk{0.17f, 0.14f, 0.25f, 1};
constexpr Color kCream{1, 0.96f, 0.84f, 1};

// Screen pixels (origin bottom left) to the view's world units.
class Builder {
public:
    Builder(TextureRegistry& textures, const View& v, Vec2 screen, std::vector<DrawItem>& out)
        : textures_(textures), v_(v), screen_(screen), ppu_(v.pixelsPerUnit(static_cast<int>(screen.y))), out_(out) {
        texts().clear();
    }

    Vec2 world(Vec2 px) const {
        return {v_.center.x + (px.x - screen_.x / 2) / ppu_, v_.center.y + (px.y - screen_.y / 2) / ppu_};
    }

    /// A rectangle: an image (with `fill` where it is missing) or a plain colour.
    void box(const ScreenRect& r, Color fill, const char* image = "") {
        DrawItem d;
        d.texture = textures_.intern(image);
        d.fill = fill;
        d.center = world(r.center);
        d.size = {2 * r.half.x / ppu_, 2 * r.half.y / ppu_};
        push(d);
    }

    /// One line of text whose letters are about `px` pixels tall, centred at `at`.
    void text(std::string line, Vec2 at, float px, Color colour) {
        DrawItem d;
        d.kind = DrawItem::Kind::text;
        d.text = texts().emplace_back(std::move(line));
        d.tint = colour;
        d.center = world(at);
        d.size = {0, px / 0.8f / ppu_};  // painters draw text at 0.8 of the line height
        push(d);
    }

    /// Text fitted into a rectangle: its height, narrowed for long lines.
    void textIn(std::string line, const ScreenRect& r, Color colour) {
        float px = fittedPixels(line, r);
        text(std::move(line), r.center, px, colour);
    }

private:
    void push(DrawItem& d) {
        d.key = drawKey(INT_MAX, 0);
        out_.push_back(d);
    }
    // The items' texts live here until the next frame's panels (a deque keeps them in place).
    static std::deque<std::string>& texts() {
        thread_local std::deque<std::string> t;
        return t;
    }

    TextureRegistry& textures_;
    const View& v_;
    Vec2 screen_;
    float ppu_;
    std::vector<DrawItem>& out_;
};

void rating(const RatingPopup& popup, const Strings& strings, Builder& b, Vec2 screen) {
    if (!popup.visible()) return;
    RatingPopup::Layout l = RatingPopup::layout(screen);
    b.box(l.card, kCream, "sprites/ui/rating_card.png");
    b.textIn(overlayText(strings, "rating.question"), l.title, kInk);
    for (const ScreenRect& s : l.stars) b.box(s, {1, 0.82f, 0.25f, 1}, "sprites/ui/star.png");
    b.box(l.close, {1, 0.35f, 0.31f, 1}, "sprites/ui/close.png");
}

void gate(const ParentalGate& g, const Strings& strings, Builder& b, Vec2 screen) {
    if (!g.isOpen()) return;
    ParentalGate::Layout l = ParentalGate::layout(screen);
    b.box(l.dim, {0, 0, 0, 0.55f});
    b.box(l.card, kCream, "sprites/ui/gate_card.png");
    b.textIn(overlayText(strings, "gate.title"), l.title, kInk);
    if (g.showsCountdown()) {
        // Locked after a wrong answer: the time left where the keys would be, and no keys.
        b.textIn(overlayText(strings, "gate.wait"), l.prompt, kInk);
        ScreenRect grid{{l.keys[4].center}, {l.keys[5].center.x + l.keys[5].half.x - l.keys[4].center.x,
                                              l.keys[4].half.y * 1.2f}};
        b.textIn(g.countdown(), grid, kInk);
        b.box(l.close, {1, 0.35f, 0.31f, 1}, "sprites/ui/close.png");
        return;
    }
    b.textIn(g.prompt(), l.prompt, kInk);
    for (size_t i = 0; i < 9; ++i) {
        int digit = g.keys()[i];
        bool done = false;
        for (int k = 0; k < g.answered(); ++k) done = done || g.wanted()[static_cast<size_t>(k)] == digit;
        b.box(l.keys[i], done ? Color{0.36f, 0.78f, 0.35f, 1} : Color{1, 1, 1, 1},
              done ? "sprites/ui/key_done.png" : "sprites/ui/key.png");
        b.textIn(std::to_string(digit), keyDigit(l.keys[i]), kInk);
    }
    b.box(l.close, {1, 0.35f, 0.31f, 1}, "sprites/ui/close.png");
}

void ads(const AdsScreen& o, const Strings& strings, Builder& b, Vec2 screen) {
    const float w = screen.x, h = screen.y;
    if (o.banner) {
        ScreenRect strip{{w / 2, h * (1 - o.bannerHeight / 2)}, {w * 0.25f, h * o.bannerHeight / 2}};
        b.box(strip, {40 / 255.f, 40 / 255.f, 60 / 255.f, 230 / 255.f});
        b.text(overlayText(strings, "ad.label"), strip.center, strip.half.y * 2 * 0.6f * 0.8f, {1, 1, 1, 1});
    }
    if (o.fullScreen == AdsScreen::FullScreen::none) return;
    b.box({{w / 2, h / 2}, {w / 2, h / 2}}, {30 / 255.f, 30 / 255.f, 50 / 255.f, 245 / 255.f});
    b.text(overlayText(strings, "ad.label"), {w / 2, h / 2}, h / 6 * 0.8f, {1, 1, 1, 1});
    // The "Ad" label is there from the first frame, in the corner opposite the close button.
    float cm = screenCentimetre(screen);
    ScreenRect label{{0.2f * cm + 0.7f * cm, h - 0.2f * cm - 0.35f * cm}, {0.7f * cm, 0.35f * cm}};
    b.box(label, {1, 0.82f, 0.25f, 1});
    b.textIn(overlayText(strings, "ad.label"), {label.center, {label.half.x * 0.8f, label.half.y * 0.75f}}, kInk);
    if (!o.closeShown) return;
    // The close button's place is the SDK's (fractions, origin bottom left).
    ScreenRect close{{o.closeCenter.x * w, o.closeCenter.y * h}, {o.closeHalfSize.x * w, o.closeHalfSize.y * h}};
    b.box(close, {230 / 255.f, 230 / 255.f, 230 / 255.f, 1});
    b.text(overlayText(strings, "ad.close"), close.center, close.half.y * 2 * 0.55f, {30 / 255.f, 30 / 255.f, 50 / 255.f, 1});
}

}  // namespace

void appendOverlayItems(Engine& engine, const AdsScreen& adsScreen, const View& view, Vec2 screen,
                        std::vector<DrawItem>& out) {
    if (screen.x <= 0 || screen.y <= 0) return;
    Builder b(engine.textures(), view, screen, out);
    // The gate lies over everything but a full-screen ad; the banner under the panels.
    AdsScreen banner = adsScreen, fullScreen = adsScreen;
    banner.fullScreen = AdsScreen::FullScreen::none;
    fullScreen.banner = false;
    ads(banner, engine.strings(), b, screen);
    rating(engine.rating(), engine.strings(), b, screen);
    gate(engine.gate(), engine.strings(), b, screen);
    ads(fullScreen, engine.strings(), b, screen);
}

std::optional<Vec2> overlayButton(const Engine& engine, std::string_view name, Vec2 screen) {
    const ParentalGate& g = engine.gate();
    if (name == "gate-next") {
        if (!g.isOpen()) return std::nullopt;
        return g.button("gate-" + std::to_string(g.wanted()[static_cast<size_t>(g.answered())]), screen);
    }
    if (auto p = g.button(name, screen)) return p;
    return engine.rating().button(name, screen);
}

std::vector<std::pair<std::string, float>> overlayFixedLines(const Engine& engine, Vec2 screen) {
    std::vector<std::pair<std::string, float>> lines;
    if (screen.x <= 0 || screen.y <= 0) return lines;
    auto add = [&](std::string line, const ScreenRect& r) {
        float px = fittedPixels(line, r);
        lines.emplace_back(std::move(line), px);
    };
    const Strings& strings = engine.strings();
    ParentalGate::Layout g = ParentalGate::layout(screen);
    add(overlayText(strings, "gate.title"), g.title);
    add(overlayText(strings, "gate.wait"), g.prompt);
    // Any digit may land on any key.
    for (size_t k = 0; k < g.keys.size(); ++k)
        for (int digit = 1; digit <= 9; ++digit) {
            std::string d = std::to_string(digit);
            float px = fittedPixels(d, keyDigit(g.keys[k]));
            if (std::none_of(lines.begin(), lines.end(), [&](const auto& l) { return l.first == d && l.second == px; }))
                lines.emplace_back(d, px);
        }
    add(overlayText(strings, "rating.question"), RatingPopup::layout(screen).title);
    return lines;
}

}  // namespace hh
