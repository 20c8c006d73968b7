/*
 * Tracks who uses each image path and moves its pixels from file to painter in malloc buffers that
 * change hands without copying. Holder counts drive it: in background mode the first holder queues
 * a decode through request, and the last one to leave frees the pixels through letGo. A worker
 * decodes with the mutex released and stores the result if the entry is still pending; takeImage
 * then moves the pixels out. Holder counts, owners and the mode belong to the frame thread, while
 * state, image and job queue change under the mutex. Until setDecoder supplies a decoder, holds
 * are merely counted.
 */
#include "platform/render/textures.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// The decoder's buffer becomes the image's: it must come from malloc.
#define STBI_MALLOC(sz) std::malloc(sz)
#define STBI_REALLOC(p, sz) std::realloc(p, sz)
// stb_image wants all three allocation macros defined together or none of them.
#define STBI_FREE(p) std::free(p)
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#include <stb/stb_image.h>
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace hh {

namespace {
// path() returns a reference, so an unknown id needs a string that outlives the call.
const std::string kNoPath;
}  // namespace

// A size of 0 or a failed malloc both give a null buffer of size 0, so size() never promises bytes
// that are not there. n_ reads p_, which works because p_ is declared first.
Pixels::Pixels(size_t n) : p_(n ? static_cast<uint8_t*>(std::malloc(n)) : nullptr), n_(p_ ? n : 0) {}

Pixels Pixels::adopt(uint8_t* p, size_t n) {
    Pixels px;
    px.p_ = p;
    px.n_ = p ? n : 0;
    return px;
}

Pixels& Pixels::operator=(Pixels&& o) noexcept {
    // Without this test, a self-move would free the buffer and then lose it.
    if (this != &o) {
        std::free(p_);
        p_ = o.p_;
        n_ = o.n_;
        o.p_ = nullptr;
        o.n_ = 0;
    }
    return *this;
}

Pixels::~Pixels() { std::free(p_); }

void Pixels::assign(size_t n, uint8_t v) {
    *this = Pixels(n);
    if (p_) std::memset(p_, v, n_);
}

// Never grows the buffer: an `n` at or above the current size changes nothing. Zero is handled
// apart because realloc to 0 bytes is not portable.
void Pixels::shrinkTo(size_t n) {
    if (n >= n_) return;
    if (n == 0) {
        *this = Pixels();
        return;
    }
    // If realloc fails, the old block is still valid and still owned, so p_ stays and just the
    // recorded size drops.
    if (auto* p = static_cast<uint8_t*>(std::realloc(p_, n))) p_ = p;
    n_ = n;
}

TextureRegistry::~TextureRegistry() {
    {
        // Set under the lock so that a worker cannot miss the wake-up between testing stopping_
        // and going to sleep. Jobs still queued are abandoned; a decode already running finishes
        // before join returns.
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
}

TextureId TextureRegistry::intern(std::string_view path) {
    if (path.empty()) return 0;
    std::string key(path);
    auto it = byPath_.find(key);
    if (it != byPath_.end()) return it->second;
    {
        // Workers index entries_ under this lock, so it may grow only while the lock is held.
        // Entries keep their addresses, which lets byId_ and a worker in mid-decode go on pointing
        // at them.
        std::lock_guard<std::mutex> lock(mutex_);
        entries_.emplace_back();
        entries_.back().path = key;
        byId_.push_back(&entries_.back());
    }
    // Taken after the entry is added, so the first path gets id 1 and 0 stays free for "no image".
    auto id = static_cast<TextureId>(entries_.size());
    byPath_.emplace(std::move(key), id);
    return id;
}

TextureRegistry::Entry* TextureRegistry::entry(TextureId id) {
    return id == 0 || id > byId_.size() ? nullptr : byId_[id - 1];
}
const TextureRegistry::Entry* TextureRegistry::entry(TextureId id) const {
    return id == 0 || id > byId_.size() ? nullptr : byId_[id - 1];
}

const std::string& TextureRegistry::path(TextureId id) const {
    const Entry* e = entry(id);
    return e ? e->path : kNoPath;
}

bool TextureRegistry::live(TextureId id) const {
    const Entry* e = entry(id);
    return e && e->holders > 0;
}

size_t TextureRegistry::liveCount() const {
    return static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.holders > 0; }));
}

size_t TextureRegistry::decodedBytes() const {
    std::lock_guard<std::mutex> lock(mutex_);
    size_t n = 0;
    // Idle, pending, missing and uploaded entries have empty buffers and add 0.
    for (const Entry& e : entries_) n += e.image.rgba.size();
    return n;
}

uint32_t TextureRegistry::version(TextureId id) const {
    const Entry* e = entry(id);
    return e ? e->version : 0;
}

TextureRegistry::State TextureRegistry::state(TextureId id) const {
    std::lock_guard<std::mutex> lock(mutex_);
    const Entry* e = entry(id);
    return e ? e->state : State::missing;
}

// Example: the owner holds {1, 2} and now names {2, 3, 3}. `next` becomes {2, 3}, since the mark
// drops the repeat; 1 is unmarked and let go; 2 is raised to mark 2 and keeps its count; 3 still
// has mark 1 and is retained. Ids that are 0 or unknown are skipped.
void TextureRegistry::hold(const std::string& owner, const std::vector<TextureId>& ids) {
    // Marks by id (1: named now, 2: named and already held) instead of
    // searching lists: a scene names a hundred images or so.
    mark_.resize(entries_.size() + 1);
    std::vector<TextureId> next;
    next.reserve(ids.size());
    for (TextureId id : ids)
        if (entry(id) && !mark_[id]) {
            mark_[id] = 1;
            next.push_back(id);
        }
    std::vector<TextureId>& held = owners_[owner];
    // Let go of what is no longer named before taking the new, so that memory
    // never holds both scenes' images; what both name is never let go.
    for (TextureId id : held) {
        if (mark_[id]) mark_[id] = 2;
        else letGo(id);
    }
    for (TextureId id : next) {
        if (mark_[id] == 1) retain(id);
        // Every mark set above is cleared here, because the next call relies on starting from
        // zeros.
        mark_[id] = 0;
    }
    held = std::move(next);
}

void TextureRegistry::holdOne(const std::string& owner, TextureId id) {
    if (!entry(id)) return;
    auto& held = owners_[owner];
    // An owner counts once per image; a second entry would raise holders twice for one owner.
    if (std::find(held.begin(), held.end(), id) != held.end()) return;
    held.push_back(id);
    retain(id);
}

void TextureRegistry::drop(std::string_view owner) {
    auto it = owners_.find(owner);
    if (it == owners_.end()) return;
    // The list is taken out and the owner erased first, so release listeners called by letGo
    // already find the owner gone.
    std::vector<TextureId> held = std::move(it->second);
    owners_.erase(it);
    for (TextureId id : held) letGo(id);
}

void TextureRegistry::retain(TextureId id) {
    Entry* e = entry(id);
    if (e->holders++ == 0) request(id);
}

void TextureRegistry::letGo(TextureId id) {
    Entry* e = entry(id);
    if (--e->holders > 0) return;
    // Declared outside the locked block so that the pixels are freed after the mutex is released,
    // when the function returns.
    Image freed;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        freed = std::move(e->image);
        e->image = {};
        // Going back to idle also cancels a decode: a worker that finds the entry no longer
        // pending skips the job or discards its result.
        e->state = State::idle;
        ++e->version;
    }
    for (auto& [token, l] : listeners_) l(id);
}

int TextureRegistry::addReleaseListener(ReleaseListener l) {
    // Tokens count up and are not reused, so an old token cannot remove a newer listener.
    listeners_.emplace_back(nextListener_, std::move(l));
    return nextListener_++;
}

void TextureRegistry::removeReleaseListener(int token) {
    listeners_.erase(std::remove_if(listeners_.begin(), listeners_.end(),
                                    [token](const auto& p) { return p.first == token; }),
                     listeners_.end());
}

// Held images start decoding in the background; at once only when a painter
// asks (inline decoding keeps no image a painter has not drawn).
void TextureRegistry::request(TextureId id) {
    if (mode_ != Decode::background || !decoder_) return;
    Entry* e = entry(id);
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Pending and ready images need no new job. A missing one is not tried again until letGo
        // has put it back to idle.
        if (e->state != State::idle && e->state != State::uploaded) return;
        e->state = State::pending;
        jobs_.push_back(id);
    }
    wake_.notify_one();
}

// Runs on the calling thread and takes the mutex just to store the result, so callers must not
// hold it. It calls decoder_ unchecked, which holds because the mode is `off` whenever there is no
// decoder.
void TextureRegistry::decodeNow(TextureId id) {
    Entry* e = entry(id);
    Image img;
    bool ok = decoder_(e->path, img,
                       [&](int fw, int fh, int& w, int& h) { return fit_ && fit_(id, e->path, fw, fh, w, h); });
    std::lock_guard<std::mutex> lock(mutex_);
    ++e->decodes;
    e->state = ok ? State::ready : State::missing;
    if (ok) e->image = std::move(img);
}

void TextureRegistry::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        if (stopping_) return;
        TextureId id = jobs_.front();
        jobs_.pop_front();
        Entry& e = entries_[id - 1];
        // An image let go and held again before its turn is queued twice; the first job settles it
        // and the second is skipped here.
        if (e.state != State::pending) continue;  // let go before its turn
        std::string path = e.path;
        // Raised under the same lock that popped the job, so decoding() and setDecoder never see
        // the job as neither queued nor running.
        ++running_;
        lock.unlock();
        Image img;
        bool ok = decoder_(path, img,
                           [&](int fw, int fh, int& w, int& h) { return fit_ && fit_(id, path, fw, fh, w, h); });
        bool kept = false;
        lock.lock();
        --running_;
        ++e.decodes;
        if (e.state == State::pending) {  // else let go while decoding: its pixels go with `img`
            e.state = ok ? State::ready : State::missing;
            if (ok) e.image = std::move(img);
            kept = true;
        }
        if (!kept) {
            lock.unlock();
            img = {};  // freed outside the lock
            lock.lock();
        }
    }
}

unsigned TextureRegistry::decodes(TextureId id) const {
    const Entry* e = entry(id);
    if (!e) return 0;
    std::lock_guard<std::mutex> lock(mutex_);
    return e->decodes;
}

size_t TextureRegistry::decoding() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return jobs_.size() + running_;
}

void TextureRegistry::setDecoder(Decoder d, Decode mode) {
    SizedDecoder sized;
    // An empty decoder must stay empty: wrapped in the lambda it would test as set, and decoding
    // would not be turned off.
    if (d) sized = [d = std::move(d)](const std::string& path, Image& out, const SizeFor&) { return d(path, out); };
    setDecoder(std::move(sized), mode);
}

void TextureRegistry::setDecoder(SizedDecoder d, Decode mode, Fit fit) {
    {
        // Workers read the decoder unlocked: it changes only while none runs.
        std::unique_lock<std::mutex> lock(mutex_);
        // Dropping the queue and resetting pending entries makes a decode still running discard
        // its result, so nothing from the old decoder is stored after the change.
        jobs_.clear();
        for (Entry& e : entries_)
            if (e.state == State::pending) e.state = State::idle;
        while (running_ > 0) {
            // The worker needs the mutex to lower running_, so it is released between checks.
            lock.unlock();
            std::this_thread::yield();
            lock.lock();
        }
        decoder_ = std::move(d);
        fit_ = std::move(fit);
    }
    mode_ = decoder_ ? mode : Decode::off;
    // The workers are started once and kept for later decoders. hardware_concurrency may report 0,
    // which the clamp turns into 1; 16 cores give 4.
    if (mode_ == Decode::background && workers_.empty()) {
        // Started here, at start-up, not on the frame of the first load.
        unsigned n = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
        for (unsigned i = 0; i < n; ++i) workers_.emplace_back([this] { work(); });
    }
    // What is already held starts decoding now.
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].holders > 0) request(static_cast<TextureId>(i + 1));
}

bool TextureRegistry::ready(const std::vector<TextureId>& ids) const {
    if (mode_ != Decode::background) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    for (TextureId id : ids) {
        const Entry* e = entry(id);
        // Idle counts as not ready, so naming an image nobody holds keeps the answer false.
        // Uploaded and missing images count as done, and unknown ids are ignored.
        if (e && (e->state == State::pending || e->state == State::idle)) return false;
    }
    return true;
}

bool TextureRegistry::takeImage(TextureId id, Image& out) {
    Entry* e = entry(id);
    if (!e || mode_ == Decode::off) return false;
    // In background mode this hold already queues the decode, so the call returns false and a
    // later one gets the pixels.
    if (e->holders == 0) holdOne(kDrawnOwner, id);
    State s;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The state is copied and the lock released because decodeNow and request lock the same
        // mutex themselves.
        s = e->state;
    }
    if (s == State::idle || s == State::uploaded) {  // not asked for ahead, or a second painter wants it
        if (mode_ == Decode::inline_) decodeNow(id);
        else request(id);
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (e->state != State::ready) return false;
    out = std::move(e->image);
    e->image = {};
    e->state = State::uploaded;
    return true;
}

void shrinkImage(Image& img, int w, int h) {
    const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
    // Each new pixel lands at or before every pixel still to be read, so a
    // picture made smaller on both sides needs no second buffer.
    const bool inPlace = w <= img.width && h <= img.height;
    Pixels fresh = inPlace ? Pixels() : Pixels(n);
    uint8_t* out = inPlace ? img.rgba.data() : fresh.data();
    const uint8_t* in = img.rgba.data();
    const size_t stride = static_cast<size_t>(img.width) * 4;
    for (int y = 0; y < h; ++y) {
        // Integer bounds leave no gaps: 5 rows made into 2 give blocks 0-1 and 2-4. When
        // enlarging, max keeps each block at least one row: 2 rows made into 4 read rows 0, 0, 1,
        // 1.
        int y0 = y * img.height / h, y1 = std::max(y0 + 1, (y + 1) * img.height / h);
        for (int x = 0; x < w; ++x) {
            int x0 = x * img.width / w, x1 = std::max(x0 + 1, (x + 1) * img.width / w);
            // 64 bits, because each pixel can add 255 × 255 = 65025 and a 32-bit sum would
            // overflow past about 66,000 pixels.
            uint64_t a = 0, c[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const uint8_t* p = &in[static_cast<size_t>(sy) * stride + static_cast<size_t>(sx) * 4];
                    a += p[3];
                    for (int k = 0; k < 3; ++k) c[k] += static_cast<uint64_t>(p[k]) * p[3];
                }
            auto cnt = static_cast<uint64_t>(y1 - y0) * static_cast<uint64_t>(x1 - x0);
            uint8_t* o = &out[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4];
            // Half the divisor is added to round to nearest. An opaque pixel of value 200 beside a
            // transparent one gives (51000 + 127) / 255 = 200, not a darkened 100, and alpha (255
            // + 1) / 2 = 128. A fully transparent block becomes 0.
            for (int k = 0; k < 3; ++k) o[k] = static_cast<uint8_t>(a ? (c[k] + a / 2) / a : 0);
            o[3] = static_cast<uint8_t>((a + cnt / 2) / cnt);
        }
    }
    // Recorded on the first shrink only, so shrinking again still reports the size in the file.
    if (!img.fileW) {
        img.fileW = img.width;
        img.fileH = img.height;
    }
    img.width = w;
    img.height = h;
    if (inPlace) img.rgba.shrinkTo(n);
    else img.rgba = std::move(fresh);
}

TextureRegistry::SizedDecoder fileDecoder(std::string dir) {
    return [dir = std::move(dir)](const std::string& path, Image& out, const SizeFor& fit) {
        int w = 0, h = 0, n = 0;
        // The final 4 asks for RGBA whatever the file holds, which is what makes the w × h × 4
        // size below right.
        unsigned char* px = stbi_load((dir + "/" + path).c_str(), &w, &h, &n, 4);
        if (!px) return false;
        out.width = w;
        out.height = h;
        out.rgba = Pixels::adopt(px, static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        int fw = 0, fh = 0;
        // One smaller side is enough to resample; a request for the file's own size or larger
        // leaves the picture as decoded.
        if (fit && fit(w, h, fw, fh) && fw > 0 && fh > 0 && (fw < w || fh < h)) shrinkImage(out, fw, fh);
        return true;
    };
}

}  // namespace hh
