#include "platform/backend/sdl/sdl_painter.h"

#include <SDL_image.h>
#include <png.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <deque>
#include <numbers>

#include "platform/core/engine.h"
#include "platform/overlay/overlay_items.h"

namespace hh {

namespace {
// Rows of a PNG read one at a time into the averaging of `shrinkImage`, so
// that a picture made smaller never exists at its file's size. Only POD
// lives across libpng's long jump.
struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    FILE* file = nullptr;
};

bool readShrunk(PngRead& r, int W, int H, int w, int h, uint8_t* out, uint8_t* row, uint64_t* acc) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    const size_t stride = static_cast<size_t>(W) * 4;
    int y = 0;
    int y1 = std::max(1, h ? 1 * H / h : 1);
    std::fill(acc, acc + static_cast<size_t>(w) * 4, 0);
    for (int sy = 0; sy < H; ++sy) {
        png_read_row(r.png, row, nullptr);
        for (int x = 0; x < w; ++x) {
            int x0 = x * W / w, x1 = std::max(x0 + 1, (x + 1) * W / w);
            uint64_t* a = &acc[static_cast<size_t>(x) * 4];
            for (int sx = x0; sx < x1; ++sx) {
                const uint8_t* p = &row[static_cast<size_t>(sx) * 4];
                a[3] += p[3];
                for (int k = 0; k < 3; ++k) a[k] += static_cast<uint64_t>(p[k]) * p[3];
            }
        }
        if (sy + 1 < y1) continue;
        // Made taller than the file, a row is repeated as shrinkImage repeats it:
        // every new row whose block is this one row.
        do {
            const int y0 = y * H / h;
            for (int x = 0; x < w; ++x) {
                int x0 = x * W / w, x1 = std::max(x0 + 1, (x + 1) * W / w);
                auto cnt = static_cast<uint64_t>(y1 - y0) * static_cast<uint64_t>(x1 - x0);
                uint64_t* a = &acc[static_cast<size_t>(x) * 4];
                uint8_t* o = &out[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
                for (int k = 0; k < 3; ++k) o[k] = static_cast<uint8_t>(a[3] ? (a[k] + a[3] / 2) / a[3] : 0);
                o[3] = static_cast<uint8_t>((a[3] + cnt / 2) / cnt);
            }
            if (++y == h) break;
            y1 = std::max(y * H / h + 1, (y + 1) * H / h);
        } while (y * H / h == sy);
        if (y == h) break;
        std::fill(acc, acc + static_cast<size_t>(w) * 4, 0);
    }
    (void)stride;
    return y == h;
}

bool readHeader(PngRead& r, int& W, int& H, int& interlace) {
    if (setjmp(png_jmpbuf(r.png))) return false;
    png_init_io(r.png, r.file);
    png_read_info(r.png, r.info);
    W = static_cast<int>(png_get_image_width(r.png, r.info));
    H = static_cast<int>(png_get_image_height(r.png, r.info));
    interlace = png_get_interlace_type(r.png, r.info);
    // Whatever the file holds, rows arrive as 8-bit RGBA.
    png_set_expand(r.png);
    png_set_strip_16(r.png);
    png_set_gray_to_rgb(r.png);
    png_set_add_alpha(r.png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(r.png, r.info);
    return png_get_rowbytes(r.png, r.info) == static_cast<size_t>(W) * 4;
}

// A PNG decoded straight at the size asked for when that is smaller on a
// side (the same pixels as decoding it whole and shrinkImage making it that
// size: a strip shown taller than its rows never exists at its file's
// width); anything else as a whole picture.
}  // namespace

TextureRegistry::SizedDecoder pngFileDecoder(const std::string& dir) {
    return [dir, whole = fileDecoder(dir)](const std::string& path, Image& out, const SizeFor& fit) {
        if (!fit) return whole(path, out, fit);
        PngRead r;
        r.file = std::fopen((dir + "/" + path).c_str(), "rb");
        if (!r.file) return false;
        r.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        r.info = r.png ? png_create_info_struct(r.png) : nullptr;
        int W = 0, H = 0, interlace = 0, w = 0, h = 0;
        bool streamed = false;
        if (r.info && readHeader(r, W, H, interlace) && interlace == PNG_INTERLACE_NONE && W > 0 && H > 0 &&
            fit(W, H, w, h) && w > 0 && h > 0 && (w < W || h < H)) {
            Pixels px(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
            std::vector<uint8_t> row(static_cast<size_t>(W) * 4);
            std::vector<uint64_t> acc(static_cast<size_t>(w) * 4);
            if (px.data() && readShrunk(r, W, H, w, h, px.data(), row.data(), acc.data())) {
                out.width = w;
                out.height = h;
                out.fileW = W;
                out.fileH = H;
                out.rgba = std::move(px);
                streamed = true;
            }
        }
        png_destroy_read_struct(&r.png, r.info ? &r.info : nullptr, nullptr);
        std::fclose(r.file);
        return streamed || whole(path, out, fit);
    };
}

namespace {

Uint8 byte(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
}  // namespace

SdlPainter::SdlPainter(SDL_Renderer* renderer, std::string assetsDir, Log& log, TextureRegistry::Decode decode)
    : r_(renderer), assets_(std::move(assetsDir)), log_(log), decode_(decode) {
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(r_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    if (SDL_Window* win = software_ ? SDL_RenderGetWindow(r_) : nullptr) {
        Uint32 f = SDL_GetWindowPixelFormat(win);
        if (f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888) {
            format_ = SDL_PIXELFORMAT_ARGB8888;
            opaqueFormat_ = f;
        }
    }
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
    text_ = std::make_unique<SdlTexts>(r_, assets_ + "/fonts", log_, decode_ == TextureRegistry::Decode::background);
}

SdlPainter::~SdlPainter() {
    {
        std::lock_guard<std::mutex> lock(jobsMutex_);
        stopping_ = true;
    }
    jobsWake_.notify_all();
    if (resampler_.joinable()) resampler_.join();
    // Its decoder asks this painter for sizes: it goes with the painter (the
    // next painter sets its own).
    if (decoderOf_) decoderOf_->setDecoder(TextureRegistry::SizedDecoder(), TextureRegistry::Decode::off);
    if (watched_) watched_->removeReleaseListener(listener_);
    for (Gpu& g : gpu_)
        if (g.tex) SDL_DestroyTexture(g.tex);
    if (engine_) engine_->removeLoadWait(loadWait_);
    text_.reset();
    if (white_) SDL_DestroyTexture(white_);
}

namespace {
void shrink(Image& img, int w, int h) { shrinkImage(img, w, h); }
}  // namespace

bool wantsSharperCopy(float shownW, float shownH, int copyW, int copyH, int fileW, int fileH) {
    // A decode gives at most the file's own pixels on a side: a strip fitted
    // by its height, shown taller than its rows, is as sharp as it gets.
    auto larger = [](float shown, int copy, int file) {
        return copy < file && std::min(shown, static_cast<float>(file)) > 1.25f * static_cast<float>(copy);
    };
    return larger(shownW, copyW, fileW) || larger(shownH, copyH, fileH);
}

bool SdlPainter::backgroundFit(TextureId id, const std::string& path, int fw, int fh, int& w, int& h) {
    auto it = shownSizes_.find(path);
    if (it == shownSizes_.end()) return false;  // never measured: whole
    float sw = static_cast<float>(it->second.w), sh = static_cast<float>(it->second.h);
    {
        std::lock_guard<std::mutex> lock(fitMutex_);
        sw *= screenScale_;
        sh *= screenScale_;
        if (auto a = atLeast_.find(id); a != atLeast_.end()) {
            sw = std::max(sw, static_cast<float>(a->second.first));
            sh = std::max(sh, static_cast<float>(a->second.second));
        }
    }
    float sx = std::min(1.f, sw / static_cast<float>(fw)), sy = std::min(1.f, sh / static_cast<float>(fh));
    if (it->second.sliced) sx = sy = std::max(sx, sy);  // nine-sliced art keeps its shape
    if (sx >= 0.9f && sy >= 0.9f) return false;  // about its own size: whole
    w = std::max(1, static_cast<int>(std::ceil(sx * static_cast<float>(fw))));
    h = std::max(1, static_cast<int>(std::ceil(sy * static_cast<float>(fh))));
    return true;
}

// Pixels for `img` at the size it is shown: art larger than its place on
// screen costs memory and drawing time and shows nothing more (and SDL's
// software drawing, which samples without filtering, shows it jagged).
// Images shown much larger keep their own pixels.
bool SdlPainter::resampleTo(const Gpu& g, int fullW, int fullH, int& w, int& h) const {
    w = std::max(1, static_cast<int>(std::lround(g.wantW)));
    h = std::max(1, static_cast<int>(std::lround(g.wantH)));
    if (g.uniform) {  // nine-sliced art keeps its shape: its corners are drawn at their own proportions
        float s = std::max(g.wantW / static_cast<float>(fullW), g.wantH / static_cast<float>(fullH));
        w = std::max(1, static_cast<int>(std::ceil(s * static_cast<float>(fullW))));
        h = std::max(1, static_cast<int>(std::ceil(s * static_cast<float>(fullH))));
    }
    // Under software drawing also somewhat larger (a strip of ground
    // stretched to the screen), for at most half as many pixels again: made
    // at the size shown, it is copied pixel for pixel (repeating pixels as
    // SDL's software scaling would). A GPU scales smoothly by itself.
    auto area = [](long a, long b) { return a * b; };
    bool fits = software_ ? w <= 2 * fullW && h <= 2 * fullH && 2 * area(w, h) <= 3 * area(fullW, fullH)
                          : w <= fullW && h <= fullH;
    return (w != fullW || h != fullH) && fits;
}

SDL_Texture* SdlPainter::upload(TextureRegistry& reg, TextureId id, Image& img, Gpu& g, int fullW, int fullH) {
    // A shade of one colour (our flat shades are a few pixels stretched).
    g.flat = false;
    if (img.rgba.size() >= 4 && img.rgba.size() <= 4096 * 4) {
        const uint8_t* p = img.rgba.data();
        g.flat = true;
        for (size_t i = 4; i < img.rgba.size() && g.flat; i += 4) g.flat = std::equal(p, p + 4, p + i);
        if (g.flat) g.colour = {p[0] / 255.f, p[1] / 255.f, p[2] / 255.f, p[3] / 255.f};
    }
    g.opaque = true;
    for (size_t i = 3; i < img.rgba.size() && g.opaque; i += 4) g.opaque = img.rgba[i] == 255;
    if (format_ == SDL_PIXELFORMAT_ARGB8888)  // the window's own order: copies need no conversion
        for (size_t i = 0; i + 3 < img.rgba.size(); i += 4) std::swap(img.rgba[i], img.rgba[i + 2]);
    // An opaque picture in the window's very format is copied row by row, not
    // converted pixel by pixel (the same bytes: the window has no alpha to keep).
    // Under software drawing a picture is turned by our own code, which reads it.
    Uint32 format = g.opaque && opaqueFormat_ ? opaqueFormat_ : format_;
    SDL_Texture* t = SDL_CreateTexture(r_, format, software_ ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC,
                                       img.width, img.height);
    if (!t || SDL_UpdateTexture(t, nullptr, img.rgba.data(), img.width * 4) != 0) {
        if (t) SDL_DestroyTexture(t);
        log_.error("cannot show image " + reg.path(id) + ": " + SDL_GetError());
        return nullptr;
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    g.w = img.width;
    g.h = img.height;
    g.whole = img.width == fullW && img.height == fullH;
    return t;
}

// Made at the size shown: large pictures on the resampling thread (a
// screen-sized one takes tens of milliseconds), so that no frame waits.
// Returns whether `img` is ready to upload now.
bool SdlPainter::prepare(TextureId id, Image& img, Gpu& g) {
    g.fullW = img.fileW ? img.fileW : img.width;
    g.fullH = img.fileH ? img.fileH : img.height;
    int w = 0, h = 0;
    // Sized from the file's own size, as the decode was: a picture decoded at
    // its size is not made again a pixel smaller.
    if (!resampleTo(g, g.fullW, g.fullH, w, h) || (w == img.width && h == img.height)) return true;
    if (img.width < g.fullW && (w > img.width || h > img.height)) return true;
    constexpr long kInline = 256L * 256L;  // pixels: quicker here than a round trip
    if (decode_ != TextureRegistry::Decode::background || static_cast<long>(img.width) * img.height <= kInline) {
        shrink(img, w, h);
        return true;
    }
    if (!resampler_.joinable()) resampler_ = std::thread([this] { resampleWork(); });
    {
        std::lock_guard<std::mutex> lock(jobsMutex_);
        jobs_.push_back({id, g.version, w, h, std::move(img)});
    }
    jobsWake_.notify_one();
    g.resampling = true;
    return false;
}

void SdlPainter::resampleWork() {
    std::unique_lock<std::mutex> lock(jobsMutex_);
    for (;;) {
        jobsWake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        lock.unlock();
        shrink(job.img, job.w, job.h);
        lock.lock();
        done_.push_back(std::move(job));
    }
}

bool SdlPainter::busy() const {
    if (waiting_ || text_->busy()) return true;
    std::lock_guard<std::mutex> lock(jobsMutex_);
    return !jobs_.empty() || !done_.empty() ||
           std::any_of(gpu_.begin(), gpu_.end(), [](const Gpu& g) { return g.resampling; });
}

// Resampled pictures go up; those of an image let go meanwhile are dropped.
void SdlPainter::collect(TextureRegistry& reg) {
    std::deque<Job> done;
    {
        std::lock_guard<std::mutex> lock(jobsMutex_);
        done.swap(done_);
    }
    for (Job& job : done) {
        if (job.id >= gpu_.size()) continue;
        Gpu& g = gpu_[job.id];
        if (!g.resampling || g.version != job.version || reg.version(job.id) != job.version) continue;
        g.resampling = false;
        if (SDL_Texture* t = upload(reg, job.id, job.img, g, g.fullW, g.fullH)) {
            if (g.tex) SDL_DestroyTexture(g.tex);
            g.tex = t;
        } else if (!g.tex) {
            g.missing = true;
        }
        waiting_ = true;  // drawn whole next frame
    }
}

SDL_Texture* SdlPainter::texture(TextureRegistry& reg, TextureId id, float shownW, float shownH, bool sliced) {
    if (id == 0) return white_;
    if (gpu_.size() <= id) gpu_.resize(id + 1);
    Gpu& g = gpu_[id];
    if (g.version != reg.version(id)) {  // the image was let go since
        if (g.tex) SDL_DestroyTexture(g.tex);
        g = Gpu{};
        g.version = reg.version(id);
    }
    if (g.missing) return white_;
    g.uniform = g.uniform || sliced;
    if (g.resampling) {  // its copy is being made
        waiting_ = true;
        unready_ = unready_ || !g.tex;
        return g.tex;
    }
    if (g.tex) {
        // Shown clearly larger than its copy was made for (a window grown, a
        // sprite scaled up): a sharper copy is decoded meanwhile.
        bool grown = !g.whole && wantsSharperCopy(shownW, shownH, g.w, g.h, g.fullW, g.fullH);
        if (!grown && !g.sharper) return g.tex;
        g.wantW = std::max(g.wantW, shownW);
        g.wantH = std::max(g.wantH, shownH);
        g.sharper = true;
        {
            std::lock_guard<std::mutex> lock(fitMutex_);
            atLeast_[id] = {static_cast<int>(std::ceil(g.wantW)), static_cast<int>(std::ceil(g.wantH))};
        }
        // Whole frames until it is in: a frame drawn in part would keep the
        // old copy wherever the item did not move.
        waiting_ = true;
        Image img;
        if (!reg.takeImage(id, img)) {
            if (reg.state(id) == TextureRegistry::State::missing) g.sharper = false;
            return g.tex;
        }
        g.sharper = false;
        if (!prepare(id, img, g)) return g.tex;
        if (SDL_Texture* t = upload(reg, id, img, g, g.fullW, g.fullH)) {
            SDL_DestroyTexture(g.tex);
            g.tex = t;
        }
        return g.tex;
    }
    g.wantW = shownW;  // before the decode: decoding inline, it is made at this size
    g.wantH = shownH;
    Image img;
    if (!reg.takeImage(id, img)) {
        if (reg.state(id) != TextureRegistry::State::missing) return nullptr;
        g.missing = true;
        log_.error("cannot read image " + reg.path(id) + "; drawn in its colour");
        return white_;
    }
    if (!prepare(id, img, g)) {
        waiting_ = true;
        unready_ = true;
        return nullptr;
    }
    g.tex = upload(reg, id, img, g, g.fullW, g.fullH);
    if (!g.tex) {
        g.missing = true;
        return white_;
    }
    return g.tex;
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
    bool asked = false;
    SDL_Texture* t = text_->get(text, px, tw, th, &asked);
    if (asked) ++textsLate_;
    if (!t && !text_->failed()) {
        // Being made: hold the frame before rather than show it without.
        unready_ = true;
        waiting_ = true;
    }
    return t;
}

// A scene about to be shown: its lines at the size they will be drawn at
// here, made while its load waits.
bool SdlPainter::prepareTexts(Engine& engine, const ScenePlan& plan) {
    Vec2 screen = lastH_ > 0 ? Vec2{static_cast<float>(lastW_), static_cast<float>(lastH_)} : engine.screenSize();
    float ppu = screen.y / (2.f * viewHalfExtents(plan.orthographicSize, plan.designAspect, screen).y);
    std::vector<std::pair<std::string, int>> lines;
    lines.reserve(plan.texts.size());
    for (const ScenePlan::Text& t : plan.texts) lines.emplace_back(t.line, textPixels(t.height, ppu));
    return text_->prepare(lines);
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
        drawText(d.text, cx, cy, textPixels(d.size.y, ppu), c);
        return;
    }
    float pw = d.size.x * ppu, ph = d.size.y * ppu;
    if (pw < 0.5f || ph < 0.5f) return;
    SDL_FRect dst{cx - pw / 2, cy - ph / 2, pw, ph};
    SDL_Texture* t = d.tiled ? texture(reg, d.texture, d.tileSize.x * ppu, d.tileSize.y * ppu, false)
                             : texture(reg, d.texture, pw, ph, d.sliced);
    if (!t) {  // still decoding: shown from the frame it is ready
        waiting_ = true;
        return;
    }
    Color c = t != white_ ? d.tint : Color{d.fill.r * d.tint.r, d.fill.g * d.tint.g, d.fill.b * d.tint.b, d.fill.a * d.tint.a};
    SDL_SetTextureColorMod(t, byte(c.r), byte(c.g), byte(c.b));
    SDL_SetTextureAlphaMod(t, byte(c.a));
    // Skies and ground fill most of a frame: a plain copy is several times
    // cheaper than blending for SDL's software drawing, and looks the same.
    if (t != white_) {
        bool opaque = d.texture < gpu_.size() && gpu_[d.texture].opaque && byte(c.a) == 255;
        SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    }
    int flip = (d.flipX ? SDL_FLIP_HORIZONTAL : 0) | (d.flipY ? SDL_FLIP_VERTICAL : 0);
    if (d.tiled && t != white_ && d.tileSize.x * ppu >= 1 && d.tileSize.y * ppu >= 1) {
        drawTiled(t, dst, d.tileSize.x * ppu, d.tileSize.y * ppu, d.uvOffset.x, w, h);
        return;
    }
    if (d.sliced && t != white_ && d.rotation == 0) {
        drawSliced(t, dst);
        return;
    }
    if (software_ && flip == 0 && d.rotation == 0 && drawSoftware(t, d.texture, c, dst, w, h)) return;
    // Square turns (and flips alone) SDL makes exactly, without sampling.
    if (software_ && t != white_ && std::fmod(d.rotation, 90.f) != 0 && drawTurned(t, c, dst, d.rotation, d.flipX, d.flipY, w, h))
        return;
    SDL_RenderCopyExF(r_, t, nullptr, &dst, -d.rotation, nullptr, static_cast<SDL_RendererFlip>(flip));
}

// SDL's software drawing scales a copy that reaches past the window's edge
// into a temporary picture of its whole size first (every frame: a screen-
// wide shade cost 7 MB of fresh memory a frame). Here a copy is cut to the
// window first, to whole texels, which moves nothing by more than a pixel
// while a texel covers at most two; one colour is filled, not copied.
bool SdlPainter::drawSoftware(SDL_Texture* t, TextureId id, const Color& c, const SDL_FRect& dst, int w, int h) {
    const Gpu* g = t != white_ && id < gpu_.size() ? &gpu_[id] : nullptr;
    if (t == white_ || (g && g->flat)) {
        Color f = g ? Color{g->colour.r * c.r, g->colour.g * c.g, g->colour.b * c.b, g->colour.a * c.a} : c;
        if (fillSoftware(dst, f, w, h)) return true;
        SDL_SetRenderDrawColor(r_, byte(f.r), byte(f.g), byte(f.b), byte(f.a));
        SDL_RenderFillRectF(r_, &dst);
        return true;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(t, nullptr, nullptr, &tw, &th);
    // Made at the size shown: pixel for pixel, neither scaled nor cut by SDL into a temporary.
    if (std::abs(dst.w - static_cast<float>(tw)) <= 1 && std::abs(dst.h - static_cast<float>(th)) <= 1) {
        SDL_Rect at{static_cast<int>(std::lround(dst.x + (dst.w - static_cast<float>(tw)) / 2)),
                    static_cast<int>(std::lround(dst.y + (dst.h - static_cast<float>(th)) / 2)), tw, th};
        SDL_RenderCopy(r_, t, nullptr, &at);
        return true;
    }
    const auto fw = static_cast<float>(w), fh = static_cast<float>(h);
    if (dst.x >= 0 && dst.y >= 0 && dst.x + dst.w <= fw && dst.y + dst.h <= fh) return false;  // inside: as it is
    const float sx = static_cast<float>(tw) / dst.w, sy = static_cast<float>(th) / dst.h;  // texels per pixel
    if (sx < 0.5f || sy < 0.5f) return false;  // a texel over two pixels: SDL's way
    float x0 = std::max(dst.x, 0.f), y0 = std::max(dst.y, 0.f);
    float x1 = std::min(dst.x + dst.w, fw), y1 = std::min(dst.y + dst.h, fh);
    if (x1 <= x0 || y1 <= y0) return true;  // wholly outside
    int u0 = std::clamp(static_cast<int>(std::floor((x0 - dst.x) * sx)), 0, tw);
    int u1 = std::clamp(static_cast<int>(std::ceil((x1 - dst.x) * sx)), u0, tw);
    int v0 = std::clamp(static_cast<int>(std::floor((y0 - dst.y) * sy)), 0, th);
    int v1 = std::clamp(static_cast<int>(std::ceil((y1 - dst.y) * sy)), v0, th);
    if (u1 <= u0 || v1 <= v0) return true;
    SDL_Rect src{u0, v0, u1 - u0, v1 - v0};
    float ox0 = std::max(dst.x + static_cast<float>(u0) / sx, 0.f), oy0 = std::max(dst.y + static_cast<float>(v0) / sy, 0.f);
    float ox1 = std::min(dst.x + static_cast<float>(u1) / sx, fw), oy1 = std::min(dst.y + static_cast<float>(v1) / sy, fh);
    SDL_FRect out{ox0, oy0, ox1 - ox0, oy1 - oy0};
    SDL_RenderCopyF(r_, t, &src, &out);
    return true;
}

// The window's own pixels, to draw into directly (SDL's software drawing of
// a window, in a format of 32 bits), with all that was asked of SDL before
// drawn; null where SDL must draw.
SDL_Surface* SdlPainter::directSurface(int w, int h) {
    SDL_Window* win = software_ ? SDL_RenderGetWindow(r_) : nullptr;
    SDL_Surface* out = win ? SDL_GetWindowSurface(win) : nullptr;
    if (!out || out->w != w || out->h != h || SDL_MUSTLOCK(out) ||
        (out->format->format != SDL_PIXELFORMAT_RGB888 && out->format->format != SDL_PIXELFORMAT_ARGB8888))
        return nullptr;
    SDL_RenderFlush(r_);
    return out;
}

// A shade over the window, as SDL blends one (the same pixels), without
// SDL's general pixel code: two screen-wide dims behind a panel were a
// third of a waiting menu's drawing.
bool SdlPainter::fillSoftware(const SDL_FRect& dst, const Color& f, int w, int h) {
    SDL_Surface* out = directSurface(w, h);
    if (!out) return false;
    // SDL's own rounding of the rectangle.
    SDL_Rect r{static_cast<int>(dst.x), static_cast<int>(dst.y), std::max(static_cast<int>(dst.w), 1),
               std::max(static_cast<int>(dst.h), 1)};
    SDL_Rect area{0, 0, w, h};
    if (partial_) SDL_IntersectRect(&area, &dirty_, &area);
    if (!SDL_IntersectRect(&r, &area, &r)) return true;
    const uint32_t a = byte(f.a), ia = 255 - a;
    const uint32_t sr = byte(f.r) * a / 255, sg = byte(f.g) * a / 255, sb = byte(f.b) * a / 255;
    const bool alpha = out->format->format == SDL_PIXELFORMAT_ARGB8888;
    auto* rows = static_cast<uint8_t*>(out->pixels);
    // Two channels at a time; (v + 1 + (v >> 8)) >> 8 is v / 255 for every product of two bytes.
    const uint32_t srb = sr << 16 | sb;
    for (int y = r.y; y < r.y + r.h; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(rows + static_cast<size_t>(y) * static_cast<size_t>(out->pitch)) + r.x;
        if (alpha) {
            for (int x = 0; x < r.w; ++x) {
                uint32_t d = row[x];
                uint32_t dr = ((d >> 16) & 0xff) * ia / 255 + sr, dg = ((d >> 8) & 0xff) * ia / 255 + sg,
                         db = (d & 0xff) * ia / 255 + sb, da = (d >> 24) * ia / 255 + a;
                row[x] = da << 24 | dr << 16 | dg << 8 | db;
            }
            continue;
        }
        for (int x = 0; x < r.w; ++x) {
            uint32_t d = row[x];
            uint32_t rb = (d & 0x00ff00ffu) * ia, g = ((d >> 8) & 0xffu) * ia;
            rb = ((rb + 0x00010001u + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
            g = (g + 1 + (g >> 8)) >> 8;
            row[x] = 0xff000000u | (rb + srb) | (g + sg) << 8;
        }
    }
    return true;
}

// SDL's software drawing turns a picture by making a copy at the size shown,
// turning that into a third (smoothly), then blending it in: two fresh
// pictures and three passes a frame for a button that rocks, most of a still
// menu's drawing. Here each window pixel the turned picture covers is sampled
// from the picture itself and blended in at once, as SDL samples and blends:
// the same pixels within a level or two, at a quarter of the work.
bool SdlPainter::drawTurned(SDL_Texture* t, const Color& c, const SDL_FRect& dst, float rotation, bool flipX,
                            bool flipY, int w, int h) {
    SDL_Surface* out = directSurface(w, h);
    Uint32 tf = 0;
    int access = 0, tw = 0, th = 0;
    if (!out || SDL_QueryTexture(t, &tf, &access, &tw, &th) != 0 || access != SDL_TEXTUREACCESS_STREAMING || tw < 2 ||
        th < 2 || (tf != SDL_PIXELFORMAT_ARGB8888 && tf != SDL_PIXELFORMAT_RGB888) || dst.w < 1 || dst.h < 1)
        return false;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(t, nullptr, &pixels, &pitch) != 0) return false;
    const uint32_t alphaOf = tf == SDL_PIXELFORMAT_RGB888 ? 0xff000000u : 0;  // no alpha stored: opaque
    const auto* src = static_cast<const uint32_t*>(pixels);
    const int sp = pitch / 4;
    // SDL turns clockwise by -rotation on screen (y down); a window pixel is
    // found in the picture by turning it back.
    const double a = -static_cast<double>(rotation) * std::numbers::pi / 180.0;
    const double cs = std::cos(a), sn = std::sin(a);
    const double cx = dst.x + dst.w / 2.0, cy = dst.y + dst.h / 2.0;
    const double kx = tw / static_cast<double>(dst.w), ky = th / static_cast<double>(dst.h);
    // Picture coordinates (texel centres at whole numbers) of a window point, and their steps along a row.
    auto at = [&](double x, double y, double& u, double& v) {
        double dx = x - cx, dy = y - cy;
        double lx = dx * cs + dy * sn, ly = -dx * sn + dy * cs;
        u = (flipX ? -lx : lx) * kx + tw / 2.0 - 0.5;
        v = (flipY ? -ly : ly) * ky + th / 2.0 - 0.5;
    };
    double du = (flipX ? -cs : cs) * kx, dv = (flipY ? sn : -sn) * ky;
    SDL_Rect area{0, 0, w, h};
    if (partial_) SDL_IntersectRect(&area, &dirty_, &area);
    double hw = (std::abs(dst.w * cs) + std::abs(dst.h * sn)) / 2 + 1, hh = (std::abs(dst.w * sn) + std::abs(dst.h * cs)) / 2 + 1;
    int y0 = std::max(area.y, static_cast<int>(std::floor(cy - hh))), y1 = std::min(area.y + area.h, static_cast<int>(std::ceil(cy + hh)));
    int xa = std::max(area.x, static_cast<int>(std::floor(cx - hw))), xb = std::min(area.x + area.w, static_cast<int>(std::ceil(cx + hw)));
    const uint32_t mr = byte(c.r), mg = byte(c.g), mb = byte(c.b), ma = byte(c.a);
    const bool modulated = (mr & mg & mb & ma) != 255;
    const bool windowAlpha = out->format->format == SDL_PIXELFORMAT_ARGB8888;
    // The four texels weighed at once, two channels at a time (weights of 8 bits, summing to 256).
    auto mix = [](uint32_t c00, uint32_t c01, uint32_t c10, uint32_t c11, uint32_t eu, uint32_t ev) {
        const uint32_t w11 = (eu * ev) >> 8, w10 = ev - w11, w01 = eu - w11, w00 = 256 - eu - ev + w11;
        constexpr uint32_t m = 0x00ff00ffu;
        uint32_t rb = (c00 & m) * w00 + (c01 & m) * w01 + (c10 & m) * w10 + (c11 & m) * w11;
        uint32_t ag = ((c00 >> 8) & m) * w00 + ((c01 >> 8) & m) * w01 + ((c10 >> 8) & m) * w10 + ((c11 >> 8) & m) * w11;
        return ((rb >> 8) & m) | (ag & ~m);
    };
    auto* rows = static_cast<uint8_t*>(out->pixels);
    constexpr double kOne = 65536.0;
    for (int y = y0; y < y1; ++y) {
        double u0 = 0, v0 = 0;
        at(xa + 0.5, y + 0.5, u0, v0);
        // The pixels of this row whose four texels lie in the picture (SDL leaves the rest).
        double lo = 0, hi = xb - xa;
        auto keep = [&](double p0, double dp, double limit) {  // 0 <= p0 + i dp < limit
            if (std::abs(dp) < 1e-12) {
                if (p0 < 0 || p0 >= limit) hi = lo - 1;
                return;
            }
            double i0 = (0 - p0) / dp, i1 = (limit - p0) / dp;
            if (i0 > i1) std::swap(i0, i1);
            lo = std::max(lo, std::ceil(i0));
            hi = std::min(hi, std::ceil(i1) - 1);
        };
        keep(u0, du, tw - 1);
        keep(v0, dv, th - 1);
        if (hi < lo) continue;
        auto* row = reinterpret_cast<uint32_t*>(rows + static_cast<size_t>(y) * static_cast<size_t>(out->pitch));
        auto fu = static_cast<int32_t>(std::floor((u0 + lo * du) * kOne)), fv = static_cast<int32_t>(std::floor((v0 + lo * dv) * kOne));
        const auto su = static_cast<int32_t>(std::lround(du * kOne)), sv = static_cast<int32_t>(std::lround(dv * kOne));
        for (int x = xa + static_cast<int>(lo), end = xa + static_cast<int>(hi); x <= end; ++x, fu += su, fv += sv) {
            int iu = fu >> 16, iv = fv >> 16;
            if (iu < 0 || iv < 0 || iu >= tw - 1 || iv >= th - 1) continue;  // a rounding step past the edge
            const uint32_t* p = src + static_cast<ptrdiff_t>(iv) * sp + iu;
            uint32_t c00 = p[0] | alphaOf, c01 = p[1] | alphaOf, c10 = p[sp] | alphaOf, c11 = p[sp + 1] | alphaOf;
            if (((c00 | c01 | c10 | c11) >> 24) == 0) continue;  // wholly see-through here
            const auto eu = static_cast<uint32_t>(fu >> 8) & 0xff, ev = static_cast<uint32_t>(fv >> 8) & 0xff;
            // Flat colour (most of a cartoon) needs no weighing.
            uint32_t s = c00 == c01 && c00 == c10 && c00 == c11 ? c00 : mix(c00, c01, c10, c11, eu, ev);
            uint32_t sa = s >> 24;
            if (modulated) {
                sa = sa * ma / 255;
                s = (((s >> 16) & 0xff) * mr / 255) << 16 | (((s >> 8) & 0xff) * mg / 255) << 8 | (s & 0xff) * mb / 255;
            }
            if (sa == 0) continue;
            uint32_t d = row[x];
            if (sa == 255) {
                row[x] = 0xff000000u | (s & 0x00ffffffu);
                continue;
            }
            // As SDL blends: the source weighed by its alpha over what lies beneath (to a level).
            const uint32_t ia = 255 - sa;
            uint32_t rb = (s & 0x00ff00ffu) * sa + (d & 0x00ff00ffu) * ia;
            uint32_t g = (s & 0x0000ff00u) * sa + (d & 0x0000ff00u) * ia;
            rb = ((rb + 0x00800080u + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
            g = ((g + 0x00008000u + ((g >> 8) & 0x0000ff00u)) >> 8) & 0x0000ff00u;
            uint32_t da = windowAlpha ? sa + ia * (d >> 24) / 255 : 0xff;
            row[x] = da << 24 | rb | g;
        }
    }
    SDL_UnlockTexture(t);
    return true;
}

// Whole copies from the top-left corner, shifted by the offset, cut by a clip
// rectangle so that every copy keeps the same scale (no seam, no jump).
void SdlPainter::drawTiled(SDL_Texture* t, const SDL_FRect& dst, float tw, float th, float offset, int w, int h) {
    SDL_Rect clip{static_cast<int>(std::floor(dst.x)), static_cast<int>(std::floor(dst.y)),
                  static_cast<int>(std::ceil(dst.x + dst.w)) - static_cast<int>(std::floor(dst.x)),
                  static_cast<int>(std::ceil(dst.y + dst.h)) - static_cast<int>(std::floor(dst.y))};
    if (partial_ && !SDL_IntersectRect(&clip, &dirty_, &clip)) return;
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
    SDL_RenderSetClipRect(r_, partial_ ? &dirty_ : nullptr);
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

// The pixels an item may touch (rotation included), with a pixel to spare.
SDL_Rect SdlPainter::bounds(const DrawItem& d, const View& v, int w, int h) const {
    float ppu = v.pixelsPerUnit(h);
    Vec2 c = v.toPixels(d.center, w, h);
    float hw = std::abs(d.size.x) * ppu / 2 + 2, hh = std::abs(d.size.y) * ppu / 2 + 2;
    if (d.rotation != 0) hw = hh = std::hypot(hw, hh);
    auto x0 = static_cast<int>(std::floor(c.x - hw)), y0 = static_cast<int>(std::floor(c.y - hh));
    return {x0, y0, static_cast<int>(std::ceil(c.x + hw)) - x0, static_cast<int>(std::ceil(c.y + hh)) - y0};
}

// Whether SDL's software drawing puts the same pixels on screen for this item
// whatever clip cuts it: fills, pixel-for-pixel copies, and rotated or flipped
// ones (SDL turns those in a picture of their own, then copies it unscaled).
bool SdlPainter::clipsExactly(const DrawItem& d, const View& v, int h) const {
    if (d.texture == 0) return true;
    if (d.texture >= gpu_.size() || !gpu_[d.texture].tex) return false;
    const Gpu& g = gpu_[d.texture];
    if (g.flat || (!d.tiled && !d.sliced && (d.rotation != 0 || d.flipX || d.flipY))) return true;
    if (d.tiled || d.sliced) return false;
    float ppu = v.pixelsPerUnit(h);
    return std::abs(d.size.x * ppu - static_cast<float>(g.w)) <= 1 && std::abs(d.size.y * ppu - static_cast<float>(g.h)) <= 1;
}

// The part of the screen that differs from the last frame drawn; false when
// that is most of it, or cannot be told (a text changed: its size is not known).
bool SdlPainter::changedArea(const View& v, int w, int h, SDL_Rect& area) const {
    SDL_Rect screen{0, 0, w, h};
    area = {0, 0, 0, 0};
    auto add = [&](const SDL_Rect& r) {
        SDL_Rect in;
        if (!SDL_IntersectRect(&r, &screen, &in)) return;
        if (SDL_RectEmpty(&area)) area = in;
        else SDL_UnionRect(&area, &in, &area);
    };
    size_t text = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        const DrawItem& a = items_[i];
        const DrawItem& b = shown_[i];
        bool isText = a.kind == DrawItem::Kind::text;
        if (isText != (b.kind == DrawItem::Kind::text)) return false;
        if (isText && (texts_now_[text] != texts_shown_[text] || !same(a, b))) return false;
        if (isText) ++text;
        if (same(a, b)) continue;
        add(bounds(a, v, w, h));
        add(bounds(b, v, w, h));
    }
    // A scaled copy cut by the area's edge is sampled a little differently
    // inside it than out (a line would break by a pixel): it is drawn whole.
    for (int pass = 0; pass < 3; ++pass) {
        bool grew = false;
        for (const DrawItem& d : items_) {
            if (d.kind == DrawItem::Kind::text || clipsExactly(d, v, h)) continue;
            SDL_Rect b = bounds(d, v, w, h), in, un;
            if (!SDL_IntersectRect(&b, &area, &in) || SDL_RectEquals(&in, &b)) continue;
            SDL_UnionRect(&area, &b, &un);
            SDL_IntersectRect(&un, &screen, &area);
            grew = true;
        }
        if (!grew) break;
    }
    // Mostly new: the whole frame costs little more.
    return !SDL_RectEmpty(&area) && static_cast<long>(area.w) * area.h * 10 < static_cast<long>(w) * h * 6;
}

// Whether every texel of `src` (in the copy of `id`) lets nothing through;
// asked again only for another rectangle or copy.
bool SdlPainter::opaqueTexels(TextureId id, const SDL_Rect& src) {
    const Gpu& g = gpu_[id];
    if (g.opaque) return true;
    uint64_t key = (static_cast<uint64_t>(id) << 40) ^ (static_cast<uint64_t>(g.version) << 32) ^
                   (static_cast<uint64_t>(src.x) << 24) ^ (static_cast<uint64_t>(src.y) << 16) ^
                   (static_cast<uint64_t>(src.w) << 8) ^ static_cast<uint64_t>(src.h);
    for (const auto& [k, r] : opaqueAsked_)
        if (k == key) return r;
    bool opaque = false;
    Uint32 f = 0;
    int access = 0, tw = 0, th = 0;
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_QueryTexture(g.tex, &f, &access, &tw, &th) == 0 && access == SDL_TEXTUREACCESS_STREAMING &&
        f == SDL_PIXELFORMAT_ARGB8888 && src.x >= 0 && src.y >= 0 && src.x + src.w <= tw && src.y + src.h <= th &&
        SDL_LockTexture(g.tex, nullptr, &pixels, &pitch) == 0) {
        opaque = true;
        for (int y = src.y; y < src.y + src.h && opaque; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(pixels) + static_cast<ptrdiff_t>(y) * pitch);
            for (int x = src.x; x < src.x + src.w && opaque; ++x) opaque = (row[x] >> 24) == 0xff;
        }
        SDL_UnlockTexture(g.tex);
    }
    if (opaqueAsked_.size() > 64) opaqueAsked_.clear();
    opaqueAsked_.emplace_back(key, opaque);
    return opaque;
}

// Whether the item leaves nothing of what lies under it to be seen in
// `area`: every pixel there it draws from texels that let nothing through.
// Only plain and nine-sliced copies and fills are told; anything else is not.
bool SdlPainter::covers(const DrawItem& d, const View& v, int w, int h, const SDL_Rect& area) {
    if (d.kind != DrawItem::Kind::sprite || d.rotation != 0 || d.flipX || d.flipY || d.tiled || byte(d.tint.a) != 255)
        return false;
    float ppu = v.pixelsPerUnit(h);
    Vec2 c = v.toPixels(d.center, w, h);
    float pw = d.size.x * ppu, ph = d.size.y * ppu;
    SDL_FRect dst{c.x - pw / 2, c.y - ph / 2, pw, ph};
    // Inside by a pixel, whichever way the copy rounds its rectangle.
    auto inside = [&](const SDL_FRect& r) {
        return static_cast<float>(area.x) >= std::ceil(r.x) + 1 && static_cast<float>(area.y) >= std::ceil(r.y) + 1 &&
               static_cast<float>(area.x + area.w) <= std::floor(r.x + r.w) - 1 &&
               static_cast<float>(area.y + area.h) <= std::floor(r.y + r.h) - 1;
    };
    if (d.texture == 0) return byte(d.fill.a) == 255 && inside(dst);
    if (d.texture >= gpu_.size() || !gpu_[d.texture].tex || gpu_[d.texture].missing || gpu_[d.texture].resampling) return false;
    const Gpu& g = gpu_[d.texture];
    if (g.flat) return byte(g.colour.a) == 255 && inside(dst);
    // The texels a part of the window is sampled from, with one to spare each side.
    auto texels = [&](const SDL_Rect& s, const SDL_FRect& o, const SDL_Rect& part) {
        float kx = static_cast<float>(s.w) / o.w, ky = static_cast<float>(s.h) / o.h;
        int u0 = std::max(s.x, static_cast<int>(std::floor(static_cast<float>(s.x) + (static_cast<float>(part.x) - o.x) * kx)) - 1);
        int v0 = std::max(s.y, static_cast<int>(std::floor(static_cast<float>(s.y) + (static_cast<float>(part.y) - o.y) * ky)) - 1);
        int u1 = std::min(s.x + s.w, static_cast<int>(std::ceil(static_cast<float>(s.x) + (static_cast<float>(part.x + part.w) - o.x) * kx)) + 1);
        int v1 = std::min(s.y + s.h, static_cast<int>(std::ceil(static_cast<float>(s.y) + (static_cast<float>(part.y + part.h) - o.y) * ky)) + 1);
        return u1 > u0 && v1 > v0 && opaqueTexels(d.texture, {u0, v0, u1 - u0, v1 - v0});
    };
    if (!d.sliced) return inside(dst) && texels({0, 0, g.w, g.h}, dst, area);
    // The nine pieces drawSliced copies, on the whole pixels SDL copies them to.
    const int tw = g.w, th = g.h, b = std::min(tw, th) / 2;
    float bd = std::min({static_cast<float>(b) * (dst.h / static_cast<float>(th)), dst.w / 2, dst.h / 2});
    const int sx[4] = {0, b, tw - b, tw}, sy[4] = {0, b, th - b, th};
    const float dx[4] = {dst.x, dst.x + bd, dst.x + dst.w - bd, dst.x + dst.w};
    const float dy[4] = {dst.y, dst.y + bd, dst.y + dst.h - bd, dst.y + dst.h};
    int covered = 0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            SDL_Rect s{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            SDL_FRect o{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
            if (s.w <= 0 || s.h <= 0 || o.w <= 0 || o.h <= 0) continue;
            SDL_Rect px{static_cast<int>(o.x), static_cast<int>(o.y), static_cast<int>(o.w), static_cast<int>(o.h)}, part;
            if (!SDL_IntersectRect(&px, &area, &part)) continue;
            if (!texels(s, o, part)) return false;
            covered += part.w * part.h;
        }
    // The pieces do not overlap: the area is covered when their parts in it add up to it.
    return covered == area.w * area.h;
}

// The first item that differs from the last frame drawn.
size_t SdlPainter::firstChanged() const {
    size_t i = 0;
    while (i < items_.size() && i < shown_.size() && same(items_[i], shown_[i])) ++i;
    return i;
}

// A waiting window mostly redraws one rocking button: what lies under it
// (the sky, the ground) is kept as it was drawn, and copied back instead of
// drawn again. Kept from a frame drawn only where it changed, for the items
// below the first one that changed there (no text among them: a text is
// told by its hash, not its item).
void SdlPainter::keepBelow(int w, int h, size_t count) {
    below_.count = 0;
    if (static_cast<long>(dirty_.w) * dirty_.h * 4 > static_cast<long>(w) * h) return;  // a quarter of the window at most
    for (size_t i = 0; i < count; ++i)
        if (items_[i].kind == DrawItem::Kind::text) return;
    SDL_Surface* out = directSurface(w, h);
    if (!out) return;
    below_.area = dirty_;
    below_.items.assign(items_.begin(), items_.begin() + static_cast<ptrdiff_t>(count));
    below_.px.resize(static_cast<size_t>(dirty_.w) * static_cast<size_t>(dirty_.h));
    const auto* rows = static_cast<const uint8_t*>(out->pixels);
    for (int y = 0; y < dirty_.h; ++y)
        std::memcpy(&below_.px[static_cast<size_t>(y) * static_cast<size_t>(dirty_.w)],
                    rows + static_cast<size_t>(dirty_.y + y) * static_cast<size_t>(out->pitch) + static_cast<size_t>(dirty_.x) * 4,
                    static_cast<size_t>(dirty_.w) * 4);
    below_.count = count;
}

// Copies what was kept under this frame's changed area back into the window,
// when the items below are those it was kept of; returns how many items it
// stands for (0: none, draw them all).
size_t SdlPainter::reuseBelow(int w, int h) {
    size_t n = below_.count;
    SDL_Rect in;
    if (n == 0 || n > items_.size() || !SDL_IntersectRect(&dirty_, &below_.area, &in) || !SDL_RectEquals(&in, &dirty_))
        return 0;
    for (size_t i = 0; i < n; ++i)
        if (!same(items_[i], below_.items[i])) {
            below_.count = 0;
            return 0;
        }
    SDL_Surface* out = directSurface(w, h);
    if (!out) return 0;
    auto* rows = static_cast<uint8_t*>(out->pixels);
    const SDL_Rect& a = below_.area;
    for (int y = dirty_.y; y < dirty_.y + dirty_.h; ++y)
        std::memcpy(rows + static_cast<size_t>(y) * static_cast<size_t>(out->pitch) + static_cast<size_t>(dirty_.x) * 4,
                    &below_.px[static_cast<size_t>(y - a.y) * static_cast<size_t>(a.w) + static_cast<size_t>(dirty_.x - a.x)],
                    static_cast<size_t>(dirty_.w) * 4);
    return n;
}

bool SdlPainter::paint(Engine& engine, const ScreenOverlay& overlay, int w, int h, bool onlyIfChanged) {
    TextureRegistry& reg = engine.textures();
    if (reg.decodeMode() == TextureRegistry::Decode::off) {
        // Decoding inline, a picture is decoded at the size it is about to be
        // drawn at (the painter's own thread asks): no full-size buffer.
        TextureRegistry::Fit fit;
        if (decode_ == TextureRegistry::Decode::inline_) {
            // Under software drawing also a strip made taller than its rows, at once.
            fit = [this](TextureId id, const std::string&, int fw, int fh, int& w, int& h) {
                return id < gpu_.size() && resampleTo(gpu_[id], fw, fh, w, h) && (software_ || (w <= fw && h <= fh));
            };
        } else {
            if (FILE* f = std::fopen((assets_ + "/sprites/shown_sizes.txt").c_str(), "r")) {
                char line[512];
                while (std::fgets(line, sizeof line, f)) {
                    // "path width height [sliced]"; the path may hold spaces.
                    std::string l(line);
                    while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
                    Shown sh;
                    if (l.size() > 7 && l.compare(l.size() - 7, 7, " sliced") == 0) {
                        sh.sliced = true;
                        l.resize(l.size() - 7);
                    }
                    size_t b = l.find_last_of(' ');
                    size_t a = b == std::string::npos || b == 0 ? std::string::npos : l.find_last_of(' ', b - 1);
                    if (a == std::string::npos || l[0] == '#') continue;
                    sh.w = std::atoi(l.c_str() + a + 1);
                    sh.h = std::atoi(l.c_str() + b + 1);
                    if (sh.w > 0 && sh.h > 0) shownSizes_[l.substr(0, a)] = sh;
                }
                std::fclose(f);
            }
            fit = [this](TextureId id, const std::string& path, int fw, int fh, int& w, int& h) {
                return backgroundFit(id, path, fw, fh, w, h);
            };
        }
        {
            std::lock_guard<std::mutex> lock(fitMutex_);
            screenScale_ = std::min(1.f, std::min(static_cast<float>(w), static_cast<float>(h) * 16.f / 9.f) / 2560.f);
        }
        reg.setDecoder(pngFileDecoder(assets_), decode_, std::move(fit));
        decoderOf_ = &reg;
    }
    watch(reg);
    collect(reg);
    text_->collect();
    text_->nextFrame();
    if (decode_ == TextureRegistry::Decode::background && !engine_) {
        engine_ = &engine;
        loadWait_ = engine.addLoadWait([this, &engine](const ScenePlan& plan) { return prepareTexts(engine, plan); });
    }
    if (w != lastW_ || h != lastH_) {  // a window grown shows images larger
        std::lock_guard<std::mutex> lock(fitMutex_);
        screenScale_ = std::min(1.f, std::min(static_cast<float>(w), static_cast<float>(h) * 16.f / 9.f) / 2560.f);
    }
    View v = currentView(engine, {static_cast<float>(w), static_cast<float>(h)});
    buildDrawList(engine, items_);
    appendOverlayItems(engine, overlay, v, {static_cast<float>(w), static_cast<float>(h)}, items_);
    // A still frame is not drawn again: an idle scene costs its steps and this list.
    // Texts are compared by a hash: the last frame's may point to text that has changed since.
    texts_now_.clear();
    for (const DrawItem& d : items_)
        if (d.kind == DrawItem::Kind::text) texts_now_.push_back(std::hash<std::string_view>{}(d.text));
    // The camera counts too: items are in world units.
    bool changed = waiting_ || w != lastW_ || h != lastH_ || !same(v.background, lastView_.background) ||
                   !same(v.center, lastView_.center) || !same(v.halfExtents, lastView_.halfExtents) ||
                   items_.size() != shown_.size() || texts_now_ != texts_shown_ ||
                   !std::equal(items_.begin(), items_.end(), shown_.begin(),
                               [](const DrawItem& a, const DrawItem& b) { return same(a, b); });
    if (onlyIfChanged && !changed) return false;
    // What stayed on screen is kept where SDL draws into memory of its own.
    partial_ = onlyIfChanged && software_ && SDL_RenderGetWindow(r_) && !waiting_ && w == lastW_ && h == lastH_ &&
               same(v.center, lastView_.center) && same(v.halfExtents, lastView_.halfExtents) &&
               same(v.background, lastView_.background) && items_.size() == shown_.size() &&
               texts_now_.size() == texts_shown_.size() && changedArea(v, w, h, dirty_);
    waiting_ = false;
    // What changed lies wholly under an item that lets nothing through there
    // (the menu's rocking button under an open panel): nothing to draw. Else
    // the drawing starts from the highest such item.
    size_t cover = 0;
    if (partial_) {
        size_t last = items_.size();
        while (last > 0 && same(items_[last - 1], shown_[last - 1])) --last;
        for (size_t i = items_.size(); i-- > 0;) {
            SDL_Rect b = bounds(items_[i], v, w, h);
            if (!SDL_HasIntersection(&b, &dirty_) || !covers(items_[i], v, w, h, dirty_)) continue;
            cover = i;
            break;
        }
        if (cover > 0 && last <= cover) {
            ++hiddenFrames_;
            shown_ = items_;
            texts_shown_.swap(texts_now_);
            lastView_ = v;
            return false;
        }
    }
    if (partial_) {
        SDL_RenderSetClipRect(r_, &dirty_);
        // What lies under the lowest item that changed, as it was drawn before.
        size_t from = cover > 0 ? cover : reuseBelow(w, h);
        if (from == 0) {
            SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
            SDL_SetRenderDrawColor(r_, byte(v.background.r), byte(v.background.g), byte(v.background.b), 255);
            SDL_RenderFillRect(r_, &dirty_);
            SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
        }
        size_t keep = from == 0 && cover == 0 ? firstChanged() : 0;
        for (size_t i = from; i < items_.size(); ++i) {
            const DrawItem& d = items_[i];
            if (i == keep && keep > 0) keepBelow(w, h, keep);
            SDL_Rect b = bounds(d, v, w, h);
            if (d.kind == DrawItem::Kind::text || SDL_HasIntersection(&b, &dirty_)) drawItem(reg, d, v, w, h);
        }
        SDL_RenderSetClipRect(r_, nullptr);
    } else {
        below_.count = 0;
        SDL_SetRenderDrawColor(r_, byte(v.background.r), byte(v.background.g), byte(v.background.b), 255);
        SDL_RenderClear(r_);
        if (decode_ != TextureRegistry::Decode::inline_) {
            for (const DrawItem& d : items_) drawItem(reg, d, v, w, h);
        } else {
            // Pictures drawn now and then (screenshots) keep no copies between
            // frames: each goes after its last use in the frame, so that only
            // the picture in hand is in memory, not the whole scene's.
            lastUse_.assign(reg.count() + 1, SIZE_MAX);
            for (size_t i = 0; i < items_.size(); ++i)
                if (items_[i].texture <= reg.count()) lastUse_[items_[i].texture] = i;
            for (size_t i = 0; i < items_.size(); ++i) {
                const DrawItem& d = items_[i];
                drawItem(reg, d, v, w, h);
                if (d.texture == 0 || d.texture >= gpu_.size() || lastUse_[d.texture] != i) continue;
                Gpu& g = gpu_[d.texture];
                if (!g.tex || g.missing) continue;
                // The sizes stay: a decoder set by this painter still asks them.
                SDL_DestroyTexture(g.tex);
                g.tex = nullptr;
                g.w = g.h = 0;
                g.whole = false;
            }
        }
    }
    shown_ = items_;
    texts_shown_.swap(texts_now_);
    // A picture still being made at the size shown: the frame before stays on
    // screen a few frames longer rather than a scene showing without it.
    bool hold = unready_ && held_ < 20;
    held_ = hold ? held_ + 1 : 0;
    unready_ = false;
    lastW_ = w;
    lastH_ = h;
    lastView_ = v;
    return !hold;
}

}  // namespace hh
