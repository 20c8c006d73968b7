#include "platform/backend/sdl/sdl_painter.h"

#include <SDL_image.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/overlay/overlay_items.h"

namespace hh {

namespace {
Uint8 byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, std::string assetsDir, Log& log, TextureRegistry::Decode decode)
    : r_(renderer), assets_(std::move(assetsDir)), log_(log), decode_(decode),
      fitToPicture_(decode == TextureRegistry::Decode::inline_) {
#if defined(__GLIBC__)
    // Image buffers come and go with scenes: a fixed threshold keeps each in
    // its own mapping, handed back when freed, instead of letting the heap
    // grow to the largest scene ever seen.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    white_ = SDL_CreateTextureFromSurface(r_, s);
    SDL_FreeSurface(s);
    SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
}

SdlPainter::~SdlPainter() {
    if (watched_) watched_->removeReleaseListener(listener_);
    for (Gpu& g : gpu_)
        if (g.tex) SDL_DestroyTexture(g.tex);
    for (auto& [k, t] : texts_) SDL_DestroyTexture(t.tex);
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
    if (white_) SDL_DestroyTexture(white_);
}

namespace {
// Shrinks a picture to w × h by averaging the block of pixels under each new
// one (weighted by alpha, so transparent pixels lend no colour to the edges).
void shrink(Image& img, int w, int h) {
    std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    const size_t stride = static_cast<size_t>(img.width) * 4;
    for (int y = 0; y < h; ++y) {
        int y0 = y * img.height / h, y1 = std::max(y0 + 1, (y + 1) * img.height / h);
        for (int x = 0; x < w; ++x) {
            int x0 = x * img.width / w, x1 = std::max(x0 + 1, (x + 1) * img.width / w);
            uint64_t a = 0, c[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const uint8_t* p = &img.rgba[static_cast<size_t>(sy) * stride + static_cast<size_t>(sx) * 4];
                    a += p[3];
                    for (int k = 0; k < 3; ++k) c[k] += static_cast<uint64_t>(p[k]) * p[3];
                }
            auto n = static_cast<uint64_t>(y1 - y0) * static_cast<uint64_t>(x1 - x0);
            uint8_t* o = &out[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            for (int k = 0; k < 3; ++k) o[k] = static_cast<uint8_t>(a ? (c[k] + a / 2) / a : 0);
            o[3] = static_cast<uint8_t>((a + n / 2) / n);
        }
    }
    img.width = w;
    img.height = h;
    img.rgba = std::move(out);
}
}  // namespace

SDL_Texture* SdlPainter::texture(TextureRegistry& reg, TextureId id, float shownW, float shownH) {
    if (id == 0) return white_;
    if (gpu_.size() <= id) gpu_.resize(id + 1);
    Gpu& g = gpu_[id];
    if (g.version != reg.version(id)) {  // the image was let go since
        if (g.tex) SDL_DestroyTexture(g.tex);
        g = {nullptr, reg.version(id), false};
    }
    if (g.tex) return g.tex;
    if (g.missing) return white_;
    Image img;
    if (!reg.takeImage(id, img)) {
        if (reg.state(id) != TextureRegistry::State::missing) return nullptr;
        g.missing = true;
        log_.error("cannot read image " + reg.path(id) + "; drawn in its colour");
        return white_;
    }
    // Pictures keep no more pixels than they cover (a window keeps every pixel of the art).
    if (fitToPicture_) {
        int w = std::max(1, static_cast<int>(std::ceil(shownW))), h = std::max(1, static_cast<int>(std::ceil(shownH)));
        if (w < img.width && h < img.height) shrink(img, w, h);
    }
    SDL_Texture* t = SDL_CreateTexture(r_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
    if (!t || SDL_UpdateTexture(t, nullptr, img.rgba.data(), img.width * 4) != 0) {
        if (t) SDL_DestroyTexture(t);
        g.missing = true;
        log_.error("cannot show image " + reg.path(id) + ": " + SDL_GetError());
        return white_;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    g.tex = t;
    return t;
}

void SdlPainter::watch(TextureRegistry& reg) {
    if (watched_ == &reg) return;
    if (watched_) watched_->removeReleaseListener(listener_);
    for (Gpu& g : gpu_)
        if (g.tex) SDL_DestroyTexture(g.tex);
    gpu_.clear();
    watched_ = &reg;
    // The copy goes with the image, not at the next picture (screenshots paint seldom).
    listener_ = reg.addReleaseListener([this](TextureId id) {
        if (id >= gpu_.size() || !gpu_[id].tex) return;
        SDL_DestroyTexture(gpu_[id].tex);
        gpu_[id].tex = nullptr;
    });
}

size_t SdlPainter::textureCount() const {
    return static_cast<size_t>(std::count_if(gpu_.begin(), gpu_.end(), [](const Gpu& g) { return g.tex != nullptr; }));
}

SDL_Texture* SdlPainter::textTexture(std::string_view text, int px, int& tw, int& th) {
    px = std::clamp(px, 6, 256);
    auto it = texts_.find(TextProbe{text, px});
    if (it != texts_.end()) {
        tw = it->second.w;
        th = it->second.h;
        return it->second.tex;
    }
    if (fontFailed_) return nullptr;
    TTF_Font*& font = fonts_[px];
    if (!font) {
        if (!TTF_WasInit() && TTF_Init() != 0) {
            fontFailed_ = true;
            log_.error(std::string("text is not drawn: ") + TTF_GetError());
            return nullptr;
        }
        font = TTF_OpenFont((assets_ + "/fonts/DejaVuSans-Bold.ttf").c_str(), px);
        if (!font) font = TTF_OpenFont((assets_ + "/fonts/DejaVuSans.ttf").c_str(), px);
        if (!font) {
            fonts_.erase(px);
            fontFailed_ = true;
            log_.error("text is not drawn: no font in " + assets_ + "/fonts");
            return nullptr;
        }
    }
    std::string line(text);
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r_, s);
    tw = s->w;
    th = s->h;
    SDL_FreeSurface(s);
    if (texts_.size() > 256) {  // text that changes every frame must not pile up
        for (auto& [k, v] : texts_) SDL_DestroyTexture(v.tex);
        texts_.clear();
    }
    texts_[{std::move(line), px}] = {t, tw, th};
    return t;
}

void SdlPainter::drawText(std::string_view text, float cx, float cy, int px, SDL_Color c) {
    int tw = 0, th = 0;
    SDL_Texture* t = textTexture(text, px, tw, th);
    if (!t) return;
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    SDL_FRect dst{cx - tw / 2.f, cy - th / 2.f, static_cast<float>(tw), static_cast<float>(th)};
    SDL_RenderCopyF(r_, t, nullptr, &dst);
}

void SdlPainter::drawItem(TextureRegistry& reg, const DrawItem& d, const View& v, int w, int h) {
    float ppu = v.pixelsPerUnit(h);
    Vec2 px = v.toPixels(d.center, w, h);
    float cx = px.x, cy = px.y;
    if (d.kind == DrawItem::Kind::text) {
        SDL_Color c{byte(d.tint.r), byte(d.tint.g), byte(d.tint.b), byte(d.tint.a)};
        drawText(d.text, cx, cy, static_cast<int>(d.size.y * ppu * 0.8f), c);
        return;
    }
    float pw = d.size.x * ppu, ph = d.size.y * ppu;
    if (pw < 0.5f || ph < 0.5f) return;
    SDL_FRect dst{cx - pw / 2, cy - ph / 2, pw, ph};
    SDL_Texture* t = d.tiled ? texture(reg, d.texture, d.tileSize.x * ppu, d.tileSize.y * ppu)
                             : texture(reg, d.texture, pw, ph);
    if (!t) {  // still decoding: shown from the frame it is ready
        waiting_ = true;
        return;
    }
    Color c = t != white_ ? d.tint : Color{d.fill.r * d.tint.r, d.fill.g * d.tint.g, d.fill.b * d.tint.b, d.fill.a * d.tint.a};
    SDL_SetTextureColorMod(t, byte(c.r), byte(c.g), byte(c.b));
    SDL_SetTextureAlphaMod(t, byte(c.a));
    int flip = (d.flipX ? SDL_FLIP_HORIZONTAL : 0) | (d.flipY ? SDL_FLIP_VERTICAL : 0);
    if (d.tiled && t != white_ && d.tileSize.x * ppu >= 1 && d.tileSize.y * ppu >= 1) {
        drawTiled(t, dst, d.tileSize.x * ppu, d.tileSize.y * ppu, d.uvOffset.x, w, h);
        return;
    }
    if (d.sliced && t != white_ && d.rotation == 0) {
        drawSliced(t, dst);
        return;
    }
    SDL_RenderCopyExF(r_, t, nullptr, &dst, -d.rotation, nullptr, static_cast<SDL_RendererFlip>(flip));
}

// Whole copies from the top-left corner, shifted by the offset, cut by a clip
// rectangle so that every copy keeps the same scale (no seam, no jump).
void SdlPainter::drawTiled(SDL_Texture* t, const SDL_FRect& dst, float tw, float th, float offset, int w, int h) {
    SDL_Rect clip{static_cast<int>(std::floor(dst.x)), static_cast<int>(std::floor(dst.y)),
                  static_cast<int>(std::ceil(dst.x + dst.w)) - static_cast<int>(std::floor(dst.x)),
                  static_cast<int>(std::ceil(dst.y + dst.h)) - static_cast<int>(std::floor(dst.y))};
    SDL_RenderSetClipRect(r_, &clip);
    float o = offset - std::floor(offset);
    float left = std::max(dst.x, 0.f), right = std::min(dst.x + dst.w, static_cast<float>(w));
    float top = std::max(dst.y, 0.f), bottom = std::min(dst.y + dst.h, static_cast<float>(h));
    float x0 = dst.x - o * tw;
    // Only the copies that reach the screen.
    float first = x0 + std::floor((left - x0) / tw) * tw;
    float firstY = dst.y + std::floor((top - dst.y) / th) * th;
    // Copies start and end on whole pixels, so neighbours meet without a light seam.
    auto at = [](float from, float size, int k) { return std::round(from + static_cast<float>(k) * size); };
    for (int j = 0; firstY + static_cast<float>(j) * th < bottom; ++j)
        for (int i = 0; first + static_cast<float>(i) * tw < right; ++i) {
            float x = at(first, tw, i), y = at(firstY, th, j);
            SDL_FRect copy{x, y, at(first, tw, i + 1) - x, at(firstY, th, j + 1) - y};
            SDL_RenderCopyF(r_, t, nullptr, &copy);
        }
    SDL_RenderSetClipRect(r_, nullptr);
}

// Nine pieces: the corners keep their size (shrunk only when the box is
// smaller than two corners), the edges and the middle stretch.
void SdlPainter::drawSliced(SDL_Texture* t, const SDL_FRect& dst) {
    int tw = 0, th = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    int b = std::min(tw, th) / 2;  // our bar and panel art has round ends of half its short side
    float scale = dst.h / static_cast<float>(th);
    float bd = std::min({b * scale, dst.w / 2, dst.h / 2});
    const int sx[4] = {0, b, tw - b, tw};
    const int sy[4] = {0, b, th - b, th};
    const float dx[4] = {dst.x, dst.x + bd, dst.x + dst.w - bd, dst.x + dst.w};
    const float dy[4] = {dst.y, dst.y + bd, dst.y + dst.h - bd, dst.y + dst.h};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            SDL_Rect s{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            SDL_FRect o{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
            if (s.w > 0 && s.h > 0 && o.w > 0 && o.h > 0) SDL_RenderCopyF(r_, t, &s, &o);
        }
}

namespace {
bool same(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }
bool same(Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }
bool same(const DrawItem& a, const DrawItem& b) {
    return a.kind == b.kind && a.texture == b.texture && a.flipX == b.flipX && a.flipY == b.flipY &&
           a.tiled == b.tiled && a.sliced == b.sliced && same(a.fill, b.fill) && same(a.tint, b.tint) &&
           same(a.center, b.center) && same(a.size, b.size) && a.rotation == b.rotation &&
           same(a.uvOffset, b.uvOffset) && same(a.tileSize, b.tileSize);
}
}  // namespace

bool SdlPainter::paint(Engine& engine, const ScreenOverlay& overlay, int w, int h, bool onlyIfChanged) {
    TextureRegistry& reg = engine.textures();
    if (reg.decodeMode() == TextureRegistry::Decode::off) reg.setDecoder(fileDecoder(assets_), decode_);
    watch(reg);
    View v = currentView(engine, {static_cast<float>(w), static_cast<float>(h)});
    buildDrawList(engine, items_);
    appendOverlayItems(engine, overlay, v, {static_cast<float>(w), static_cast<float>(h)}, items_);
    // A still frame is not drawn again: an idle scene costs its steps and this list.
    // Texts are compared by a hash: the last frame's may point to text that has changed since.
    texts_now_.clear();
    for (const DrawItem& d : items_)
        if (d.kind == DrawItem::Kind::text) texts_now_.push_back(std::hash<std::string_view>{}(d.text));
    bool changed = waiting_ || w != lastW_ || h != lastH_ || !same(v.background, lastBackground_) ||
                   items_.size() != shown_.size() || texts_now_ != texts_shown_ ||
                   !std::equal(items_.begin(), items_.end(), shown_.begin(),
                               [](const DrawItem& a, const DrawItem& b) { return same(a, b); });
    if (onlyIfChanged && !changed) return false;
    SDL_SetRenderDrawColor(r_, byte(v.background.r), byte(v.background.g), byte(v.background.b), 255);
    SDL_RenderClear(r_);
    waiting_ = false;
    for (const DrawItem& d : items_) drawItem(reg, d, v, w, h);
    shown_ = items_;
    texts_shown_.swap(texts_now_);
    lastW_ = w;
    lastH_ = h;
    lastBackground_ = v.background;
    return true;
}

}  // namespace hh
