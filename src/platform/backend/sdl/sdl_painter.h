// Draws a frame's draw list with an SDL renderer (window or software).
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/render/draw_list.h"

namespace hh {

class SdlPainter {
public:
    SdlPainter(SDL_Renderer* renderer, std::string assetsDir, Log& log);
    ~SdlPainter();
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    /// Clears and draws the whole frame at `w` × `h` pixels.
    void paint(const Engine& engine, const ScreenOverlay& overlay, int w, int h);

private:
    SDL_Texture* texture(const std::string& image);
    SDL_Texture* textTexture(const std::string& text, int pixelHeight, int& tw, int& th);
    void drawItem(const DrawItem& d, const View& v, int w, int h);
    void drawText(const std::string& text, float cx, float cy, int pixelHeight, SDL_Color c);
    void drawSliced(SDL_Texture* t, const SDL_FRect& dst);
    void drawTiled(SDL_Texture* t, const SDL_FRect& dst, float tw, float th, float offset, int w, int h);

    SDL_Renderer* r_;
    std::string assets_;
    Log& log_;
    SDL_Texture* white_ = nullptr;
    std::map<std::string, SDL_Texture*> textures_;
    std::set<std::string> missing_;
    struct TextKey {
        std::string text;
        int px;
        bool operator<(const TextKey& o) const { return px != o.px ? px < o.px : text < o.text; }
    };
    struct TextTex {
        SDL_Texture* tex;
        int w, h;
    };
    std::map<TextKey, TextTex> texts_;
    std::map<int, TTF_Font*> fonts_;
    bool fontFailed_ = false;
    std::vector<DrawItem> items_;
};

}  // namespace hh
