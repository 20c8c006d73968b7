#include "platform/backend/sdl/sdl_painter.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/overlay/overlay_items.h"

namespace hh {

namespace {
Uint8 byte(float v) { return static_cast<Uint8>(std::clamp(v, 0.f, 1.f) * 255.f + 0.5f); }
}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, std::string assetsDir, Log& log)
    : r_(renderer), assets_(std::move(assetsDir)), log_(log) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1, 1, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 255, 255, 255, 255));
    white_ = SDL_CreateTextureFromSurface(r_, s);
    SDL_FreeSurface(s);
    SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
}

SdlPainter::~SdlPainter() {
    for (auto& [k, t] : textures_) SDL_DestroyTexture(t);
    for (auto& [k, t] : texts_) SDL_DestroyTexture(t.tex);
    for (auto& [k, f] : fonts_) TTF_CloseFont(f);
    if (white_) SDL_DestroyTexture(white_);
}

SDL_Texture* SdlPainter::texture(const std::string& image) {
    if (image.empty()) return nullptr;
    auto it = textures_.find(image);
    if (it != textures_.end()) return it->second;
    if (missing_.count(image)) return nullptr;
    SDL_Texture* t = IMG_LoadTexture(r_, (assets_ + "/" + image).c_str());
    if (!t) {
        missing_.insert(image);  // drawn as its fill colour from now on
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    textures_[image] = t;
    return t;
}

SDL_Texture* SdlPainter::textTexture(const std::string& text, int px, int& tw, int& th) {
    px = std::clamp(px, 6, 256);
    auto it = texts_.find({text, px});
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
    SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(r_, s);
    tw = s->w;
    th = s->h;
    SDL_FreeSurface(s);
    if (texts_.size() > 256) {  // text that changes every frame must not pile up
        for (auto& [k, v] : texts_) SDL_DestroyTexture(v.tex);
        texts_.clear();
    }
    texts_[{text, px}] = {t, tw, th};
    return t;
}

void SdlPainter::drawText(const std::string& text, float cx, float cy, int px, SDL_Color c) {
    int tw = 0, th = 0;
    SDL_Texture* t = textTexture(text, px, tw, th);
    if (!t) return;
    SDL_SetTextureColorMod(t, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(t, c.a);
    SDL_FRect dst{cx - tw / 2.f, cy - th / 2.f, static_cast<float>(tw), static_cast<float>(th)};
    SDL_RenderCopyF(r_, t, nullptr, &dst);
}

void SdlPainter::drawItem(const DrawItem& d, const View& v, int w, int h) {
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
    SDL_Texture* t = texture(d.image);
    Color c = t ? d.tint : Color{d.fill.r * d.tint.r, d.fill.g * d.tint.g, d.fill.b * d.tint.b, d.fill.a * d.tint.a};
    if (!t) t = white_;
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
    for (int j = 0; firstY + static_cast<float>(j) * th < bottom; ++j)
        for (int i = 0; first + static_cast<float>(i) * tw < right; ++i) {
            SDL_FRect at{first + static_cast<float>(i) * tw, firstY + static_cast<float>(j) * th, tw, th};
            SDL_RenderCopyF(r_, t, nullptr, &at);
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

void SdlPainter::paint(const Engine& engine, const ScreenOverlay& overlay, int w, int h) {
    View v = currentView(engine, {static_cast<float>(w), static_cast<float>(h)});
    SDL_SetRenderDrawColor(r_, byte(v.background.r), byte(v.background.g), byte(v.background.b), 255);
    SDL_RenderClear(r_);
    buildDrawList(engine, items_);
    appendOverlayItems(engine, overlay, v, {static_cast<float>(w), static_cast<float>(h)}, items_);
    for (const DrawItem& d : items_) drawItem(d, v, w, h);
}

}  // namespace hh
