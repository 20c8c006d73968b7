// Draws a frame's draw list with an SDL renderer (window or software).
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string_view>
#include <string>
#include <thread>
#include <vector>

#include "platform/backend/sdl/sdl_backend.h"
#include "platform/backend/sdl/sdl_text.h"
#include "platform/core/engine.h"
#include "platform/render/draw_list.h"

namespace hh {

/// Whether an image shown at shownW × shownH wants its file decoded again
/// for a sharper copy than its copyW × copyH: shown clearly (1.25×) larger
/// on a side where the file (fileW × fileH) has more pixels to give.
bool wantsSharperCopy(float shownW, float shownH, int copyW, int copyH, int fileW, int fileH);

class SdlPainter {
public:
    /// `decode`: how the engine's images are decoded when this painter is
    /// the first to draw them (a window in the background, pictures at once).
    /// Large images are kept at about the size they are shown at, and made
    /// again from the file when they come to be shown clearly larger.
    SdlPainter(SDL_Renderer* renderer, std::string assetsDir, Log& log, TextureRegistry::Decode decode);
    ~SdlPainter();
    SdlPainter(const SdlPainter&) = delete;
    SdlPainter& operator=(const SdlPainter&) = delete;

    /// Clears and draws the whole frame at `w` × `h` pixels. The painter must
    /// go before `engine` does.
    /// With `onlyIfChanged`, a frame that would look the same as the last
    /// one is not drawn; returns whether it drew.
    bool paint(Engine& engine, const ScreenOverlay& overlay, int w, int h, bool onlyIfChanged = false);
    /// The part of the window the last frame drew, when not all of it.
    const SDL_Rect* drawnArea() const { return partial_ ? &dirty_ : nullptr; }
    /// Pictures are still being decoded or made at the size shown: the next
    /// frames will change without anything moving.
    bool busy() const;
    /// Lines of text that were not ready when first drawn (and so showed a frame or more late).
    long textsLate() const { return textsLate_; }
    /// Frames not drawn: all that changed lay under an item that lets nothing through.
    long hiddenFrames() const { return hiddenFrames_; }
    /// Images on the GPU right now.
    size_t textureCount() const;

private:
    struct Gpu {
        SDL_Texture* tex = nullptr;
        uint32_t version = 0;
        bool missing = false;  // unreadable in this version: drawn as its fill colour
        int w = 0, h = 0;      // of the copy
        bool whole = false;    // the copy has every pixel of the art
        bool uniform = false;  // shrunk only as a whole (nine-sliced)
        bool sharper = false;  // a larger copy is being decoded
        float wantW = 0, wantH = 0;  // the largest it was shown at, in pixels
        bool resampling = false;     // its copy is being made on the resampling thread
        int fullW = 0, fullH = 0;    // of the art
        bool flat = false;           // every pixel is `colour`
        bool opaque = false;         // no pixel lets anything through: copied, not blended
        Color colour{};
    };
    // Null while the image is still decoding (the item waits a frame) and
    // `white_` when it is missing.
    SDL_Texture* texture(TextureRegistry& reg, TextureId id, float shownW, float shownH, bool sliced);
    bool resampleTo(const Gpu& g, int fullW, int fullH, int& w, int& h) const;
    bool prepare(TextureId id, Image& img, Gpu& g);
    SDL_Texture* upload(TextureRegistry& reg, TextureId id, Image& img, Gpu& g, int fullW, int fullH);
    void resampleWork();
    void collect(TextureRegistry& reg);
    void watch(TextureRegistry& reg);
    SDL_Texture* textTexture(std::string_view text, int pixelHeight, int& tw, int& th);
    void drawItem(TextureRegistry& reg, const DrawItem& d, const View& v, int w, int h);
    void drawText(std::string_view text, float cx, float cy, int pixelHeight, SDL_Color c);
    SDL_Rect bounds(const DrawItem& d, const View& v, int w, int h) const;
    bool clipsExactly(const DrawItem& d, const View& v, int h) const;
    bool changedArea(const View& v, int w, int h, SDL_Rect& area) const;
    bool drawSoftware(SDL_Texture* t, TextureId id, const Color& c, const SDL_FRect& dst, int w, int h);
    SDL_Surface* directSurface(int w, int h);
    size_t firstChanged() const;
    bool opaqueTexels(TextureId id, const SDL_Rect& src);
    bool covers(const DrawItem& d, const View& v, int w, int h, const SDL_Rect& area);
    std::vector<std::pair<uint64_t, bool>> opaqueAsked_;
    void keepBelow(int w, int h, size_t count);
    size_t reuseBelow(int w, int h);
    bool fillSoftware(const SDL_FRect& dst, const Color& f, int w, int h);
    bool drawTurned(SDL_Texture* t, const Color& c, const SDL_FRect& dst, float rotation, bool flipX, bool flipY, int w,
                    int h);
    void drawSliced(SDL_Texture* t, const SDL_FRect& dst);
    void drawTiled(SDL_Texture* t, const SDL_FRect& dst, float tw, float th, float offset, int w, int h);

    SDL_Renderer* r_;
    std::string assets_;
    Log& log_;
    TextureRegistry::Decode decode_;
    bool software_ = false;  // SDL's own drawing, on whole pixels
    Uint32 format_ = SDL_PIXELFORMAT_RGBA32;  // of our copies: the window's where it has one
    Uint32 opaqueFormat_ = 0;  // of opaque copies: the window's own, alpha and all (0: as format_)
    SDL_Texture* white_ = nullptr;
    std::vector<Gpu> gpu_;  // by TextureId
    TextureRegistry* watched_ = nullptr;  // the engine's, which outlives its painters
    TextureRegistry* decoderOf_ = nullptr;  // the registry whose decoder this painter set
    int listener_ = 0;
    std::unique_ptr<SdlTexts> text_;
    bool prepareTexts(Engine& engine, const ScenePlan& plan);
    Engine* engine_ = nullptr;  // whose loads wait for this painter's texts
    int loadWait_ = 0;
    long textsLate_ = 0;
    long hiddenFrames_ = 0;
    std::vector<DrawItem> items_;
    std::vector<size_t> lastUse_;  // by TextureId: the item that draws it last this frame
    std::vector<DrawItem> shown_;  // what the last drawn frame held (its texts: never read)
    std::vector<size_t> texts_now_, texts_shown_;
    int lastW_ = 0, lastH_ = 0;
    View lastView_{};
    bool waiting_ = false;  // an image was still decoding: draw again
    bool partial_ = false;  // this frame draws only `dirty_`
    bool unready_ = false;  // an item waited for its first copy this frame
    int held_ = 0;          // frames not shown for that, in a row
    struct Job {
        TextureId id;
        uint32_t version;
        int w, h;
        Image img;
    };
    mutable std::mutex jobsMutex_;  // guards jobs_, done_, stopping_
    std::condition_variable jobsWake_;
    std::deque<Job> jobs_, done_;
    bool stopping_ = false;
    std::thread resampler_;
    SDL_Rect dirty_{};
    struct Below {
        SDL_Rect area{};
        size_t count = 0;  // items it holds drawn (0: nothing kept)
        std::vector<DrawItem> items;
        std::vector<uint32_t> px;  // the window's pixels of `area`, rows top first
    } below_;
    // Decoding in the background, an image is decoded at the largest size it
    // is ever shown at (measured on a 2560-wide screen, assets/sprites/
    // shown_sizes.txt) scaled to this window, or larger where the painter
    // has since asked for a sharper copy. Read by the decode workers.
    bool backgroundFit(TextureId id, const std::string& path, int fw, int fh, int& w, int& h);
    struct Shown {
        int w = 0, h = 0;
        bool sliced = false;
    };
    std::map<std::string, Shown, std::less<>> shownSizes_;  // set before decoding starts
    std::mutex fitMutex_;  // guards screenScale_ and atLeast_
    float screenScale_ = 1;
    std::map<TextureId, std::pair<int, int>> atLeast_;
};

}  // namespace hh
