/*
 * Turns lines of text into white textures and caches them by text and pixel height. With the
 * background thread, a request stores an entry without a texture and queues a job; the worker
 * renders the pixels, and a later collect on the frame thread makes the texture. Without it, the
 * request does all of this before returning. The job queues are shared under one mutex, while the
 * cache and its clock belong to the frame thread.
 */
#include "platform/backend/sdl/sdl_text.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>

#include "platform/services/log.h"

namespace hh {

namespace {
// FreeType's library is shared by every font SDL_ttf opens: painters that
// meet (a window and a picture writer) take turns.
std::mutex& ttfMutex() {
    static std::mutex m;
    return m;
}

bool readFile(const std::string& path, std::vector<uint8_t>& out) {
    std::ifstream f(path, std::ios::binary);
    if (!f) return false;
    out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
    return !out.empty();
}
}  // namespace

// The product is cut to a whole number, then held within 6 to 256: height 0.5 at 100 pixels a unit
// gives 40, while height 0.05 gives 4 and is raised to 6.
int textPixels(float height, float pixelsPerUnit) {
    return std::clamp(static_cast<int>(height * pixelsPerUnit * 0.8f), 6, 256);
}

SdlTexts::SdlTexts(SDL_Renderer* renderer, const std::string& fontsDir, Log& log, bool background)
    : r_(renderer), log_(log), background_(background) {
    if (!readFile(fontsDir + "/DejaVuSans-Bold.ttf", font_) && !readFile(fontsDir + "/DejaVuSans.ttf", font_)) {
        failed_ = true;
        log_.error("text is not drawn: no font in " + fontsDir);
        return;
    }
    {
        std::lock_guard<std::mutex> lock(ttfMutex());
        if (TTF_Init() != 0) {
            failed_ = true;
            log_.error(std::string("text is not drawn: ") + TTF_GetError());
            return;
        }
    }
    // Started last, since the thread reads font_ without a lock: its bytes must be loaded by then
    // and not change afterwards.
    if (background_) worker_ = std::thread([this] { work(); });
}

SdlTexts::~SdlTexts() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, or the worker could test its condition just before and then sleep
        // through the wake-up, leaving the join below waiting forever.
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
    for (Job& j : jobs_) SDL_FreeSurface(j.surface);
    for (Job& j : done_) SDL_FreeSurface(j.surface);
    for (auto& [k, e] : cache_)
        if (e.tex) SDL_DestroyTexture(e.tex);
    std::lock_guard<std::mutex> lock(ttfMutex());
    // The open fonts still read from font_, so they are closed while it exists, and before the
    // library is shut down.
    for (auto& [px, f] : fonts_) TTF_CloseFont(f);
    if (!failed_) TTF_Quit();
}

SDL_Surface* SdlTexts::render(const std::string& text, int px) {
    std::lock_guard<std::mutex> lock(ttfMutex());
    TTF_Font*& font = fonts_[px];
    // SDL_ttf reads the font bytes in place for as long as the font is open; the 1 hands it the
    // stream to close.
    if (!font) font = TTF_OpenFontRW(SDL_RWFromConstMem(font_.data(), static_cast<int>(font_.size())), 1, px);
    if (!font) {
        fonts_.erase(px);
        return nullptr;
    }
    return TTF_RenderUTF8_Blended(font, text.c_str(), SDL_Color{255, 255, 255, 255});
}

void SdlTexts::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Rendering runs unlocked, so the frame thread can queue and collect lines meanwhile.
        lock.unlock();
        job.surface = render(job.key.text, job.key.px);
        lock.lock();
        done_.push_back(std::move(job));
    }
}

void SdlTexts::collect() {
    std::deque<Job> done;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        done.swap(done_);
    }
    for (Job& j : done) {
        --inFlight_;
        auto it = cache_.find(j.key);
        SDL_Texture* t = j.surface ? SDL_CreateTextureFromSurface(r_, j.surface) : nullptr;
        if (it == cache_.end() || !t) {  // let go meanwhile, or cannot be drawn: asked again when shown
            if (t) SDL_DestroyTexture(t);
            if (it != cache_.end()) cache_.erase(it);
        } else {
            // The time of last use is kept from the request: being finished does not make a line
            // more recent.
            it->second = {t, j.surface->w, j.surface->h, it->second.used};
        }
        SDL_FreeSurface(j.surface);
    }
    evict();
}

bool SdlTexts::busy() const { return inFlight_ > 0; }

SdlTexts::Entry* SdlTexts::request(std::string_view line, int px, bool* asked) {
    if (failed_) return nullptr;
    auto it = cache_.find(Probe{line, px});
    if (it != cache_.end()) {
        it->second.used = clock_;
        return &it->second;
    }
    Key key{std::string(line), px};
    if (!background_) {
        SDL_Surface* s = render(key.text, px);
        if (!s) return nullptr;
        Entry e{SDL_CreateTextureFromSurface(r_, s), s->w, s->h, clock_};
        SDL_FreeSurface(s);
        if (!e.tex) return nullptr;
        Entry& in = cache_[std::move(key)];
        in = e;
        evict();
        return cache_.count(Probe{line, px}) ? &cache_.find(Probe{line, px})->second : nullptr;
    }
    // The entry without a texture marks the line as asked for, so asking again finds it and queues
    // no second job.
    Entry& e = cache_[key];
    e.used = clock_;
    if (asked) *asked = true;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back({std::move(key), nullptr});
    }
    ++inFlight_;
    wake_.notify_one();
    return &e;
}

SDL_Texture* SdlTexts::get(std::string_view line, int px, int& w, int& h, bool* asked) {
    Entry* e = request(line, px, asked);
    if (!e || !e->tex) return nullptr;
    w = e->w;
    h = e->h;
    return e->tex;
}

bool SdlTexts::prepare(const std::vector<std::pair<std::string, int>>& lines) {
    collect();
    bool ready = true;
    for (const auto& [line, px] : lines) {
        // Goes through all the lines even after one is not ready, so that each gets queued. A null
        // entry does not hold up the result.
        Entry* e = request(line, px);
        if (e && !e->tex) ready = false;
    }
    return ready;
}

// Text that changes every frame (a counter) must not pile up: the lines
// used longest ago go, never one used this frame or one still being made.
void SdlTexts::evict() {
    if (cache_.size() <= kCapacity) return;
    std::vector<std::pair<uint64_t, const Key*>> old;
    for (const auto& [k, e] : cache_)
        if (e.tex && e.used < clock_) old.emplace_back(e.used, &k);
    std::sort(old.begin(), old.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Trims to three quarters of the capacity, so the sort is not needed again at the next new
    // line: 257 entries give an excess of 65, leaving 192 if enough are old.
    size_t excess = cache_.size() - kCapacity * 3 / 4;
    std::vector<Key> gone;
    for (size_t i = 0; i < old.size() && i < excess; ++i) gone.push_back(*old[i].second);
    for (const Key& k : gone) {
        auto it = cache_.find(k);
        SDL_DestroyTexture(it->second.tex);
        cache_.erase(it);
    }
}

}  // namespace hh
