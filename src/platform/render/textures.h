// Images by handle: each image path is named once (a TextureId) and drawn by
// that id. Owners — a loaded scene, or what survives scene loads — hold the
// images they use; an image no owner holds is freed. With a decoder set,
// held images are decoded ahead of drawing, on a worker thread or at once.
//
// Everything except the workers' decoding runs on the frame thread; the one
// lock only guards short swaps of an image's state, never a decode. The
// workers (one per core, at most four) start with the background decoder.
#pragma once
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>
#include <vector>

namespace hh {

/// 0 is "no image" (the sprite is drawn in its fill colour).
using TextureId = uint32_t;

/// A pixel buffer from malloc: the decoder's own buffer is handed on as it
/// is, never copied (a screen-sized image is 10-17 MB).
class Pixels {
public:
    Pixels() = default;
    explicit Pixels(size_t n);
    /// Takes a buffer of `n` bytes that free() releases.
    static Pixels adopt(uint8_t* p, size_t n);
    Pixels(Pixels&& o) noexcept : p_(o.p_), n_(o.n_) { o.p_ = nullptr, o.n_ = 0; }
    Pixels& operator=(Pixels&& o) noexcept;
    Pixels(const Pixels&) = delete;
    Pixels& operator=(const Pixels&) = delete;
    ~Pixels();
    void assign(size_t n, uint8_t v);
    /// Keeps the first `n` bytes and hands the rest back.
    void shrinkTo(size_t n);
    uint8_t* data() { return p_; }
    const uint8_t* data() const { return p_; }
    size_t size() const { return n_; }
    bool empty() const { return n_ == 0; }
    uint8_t& operator[](size_t i) { return p_[i]; }
    uint8_t operator[](size_t i) const { return p_[i]; }

private:
    uint8_t* p_ = nullptr;
    size_t n_ = 0;
};

struct Image {
    int width = 0, height = 0;
    Pixels rgba;  ///< width × height × 4, rows top first
    /// The art's size in its file when decoded smaller (0: width × height).
    int fileW = 0, fileH = 0;
};

/// Shrinks `img` to w × h by averaging the block of pixels under each new one
/// (weighted by alpha, so transparent pixels lend no colour to the edges); a
/// side made longer repeats rows or columns. Made smaller on both sides, the
/// picture is made in its own buffer.
void shrinkImage(Image& img, int w, int h);

/// The size to decode an image at, given its file's size: true with a w × h
/// smaller than the file.
using SizeFor = std::function<bool(int fileW, int fileH, int& w, int& h)>;

class TextureRegistry {
public:
    /// Reads `path` (assets-relative) into `out`; false when it cannot.
    using Decoder = std::function<bool(const std::string& path, Image& out)>;
    /// The same, at the size `fit` asks for when it asks for one.
    using SizedDecoder = std::function<bool(const std::string& path, Image& out, const SizeFor& fit)>;
    /// The size a painter will show an image at, given its file's size (see
    /// SizeFor). Called where the decode runs: on the frame thread when
    /// decoding inline, on a worker in the background.
    using Fit = std::function<bool(TextureId id, const std::string& path, int fileW, int fileH, int& w, int& h)>;
    enum class Decode { off, inline_, background };
    /// Holds what a painter draws that no owner asked for ahead (a script
    /// showing a sprite of another collection); the engine lets it go at
    /// each scene load.
    static constexpr const char* kDrawnOwner = "drawn";

    TextureRegistry() = default;
    ~TextureRegistry();
    TextureRegistry(const TextureRegistry&) = delete;
    TextureRegistry& operator=(const TextureRegistry&) = delete;

    /// The id of an image path, the same id for the same path ("" is 0).
    TextureId intern(std::string_view path);
    const std::string& path(TextureId id) const;
    /// Ids handed out so far (ids run 1..count).
    size_t count() const { return entries_.size(); }

    /// `owner` now holds exactly `ids` (what it held before and no longer
    /// names is let go); images start decoding.
    void hold(const std::string& owner, const std::vector<TextureId>& ids);
    /// Adds one image to what `owner` holds.
    void holdOne(const std::string& owner, TextureId id);
    void drop(std::string_view owner);
    bool holds(std::string_view owner) const { return owners_.count(std::string(owner)) > 0; }
    bool live(TextureId id) const;
    /// Images some owner holds.
    size_t liveCount() const;
    /// Decoded pixel bytes kept in memory right now.
    size_t decodedBytes() const;

    /// `background` decodes what is held on a worker thread, ahead of drawing;
    /// `inline_` decodes an image at once when a painter first asks for it
    /// (deterministic runs that draw now and then: screenshots); `off` only
    /// tracks who holds what (painters that decode by themselves, or nothing
    /// drawn).
    void setDecoder(Decoder d, Decode mode);
    void setDecoder(SizedDecoder d, Decode mode, Fit fit = {});
    Decode decodeMode() const { return mode_; }
    /// Every image of `ids` is decoded or known to be unreadable.
    bool ready(const std::vector<TextureId>& ids) const;
    /// Decodes queued or running on the workers.
    size_t decoding() const;
    /// Times the image's file was decoded so far, in every life of its id.
    unsigned decodes(TextureId id) const;
    /// Workers decoding in the background (0 until a background decoder is set).
    size_t workers() const { return workers_.size(); }

    enum class State : uint8_t { idle, pending, ready, missing, uploaded };
    State state(TextureId id) const;
    /// Moves the decoded pixels out for upload (the registry keeps none
    /// afterwards); false while pending, missing or not decoded.
    bool takeImage(TextureId id, Image& out);
    /// Changes each time an image is let go, so a painter can tell that its
    /// copy belongs to an earlier life of the id.
    uint32_t version(TextureId id) const;

    /// Called on the frame thread whenever an image is let go, so that a
    /// painter frees its copy at once. A listener must be removed before the
    /// registry goes.
    using ReleaseListener = std::function<void(TextureId)>;
    int addReleaseListener(ReleaseListener l);
    void removeReleaseListener(int token);

private:
    struct Entry {
        std::string path;
        int holders = 0;
        uint32_t version = 0;
        State state = State::idle;
        unsigned decodes = 0;  // under mutex_
        Image image;
    };
    Entry* entry(TextureId id);
    const Entry* entry(TextureId id) const;
    void retain(TextureId id);
    void letGo(TextureId id);
    void request(TextureId id);
    void decodeNow(TextureId id);
    void work();

    std::deque<Entry> entries_;  // id - 1; a deque keeps addresses as it grows
    std::vector<Entry*> byId_;   // the same, without a deque's index arithmetic (a load asks hundreds of times)
    std::unordered_map<std::string, TextureId> byPath_;
    std::map<std::string, std::vector<TextureId>, std::less<>> owners_;
    std::vector<uint8_t> mark_;  // hold()'s scratch, by id
    SizedDecoder decoder_;
    Fit fit_;
    Decode mode_ = Decode::off;
    std::vector<std::pair<int, ReleaseListener>> listeners_;
    int nextListener_ = 1;

    mutable std::mutex mutex_;  // guards state, image and the job queue
    std::condition_variable wake_;
    std::deque<TextureId> jobs_;
    size_t running_ = 0;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

/// Decodes a PNG from `dir`/`path`, shrunk to the size asked for.
TextureRegistry::SizedDecoder fileDecoder(std::string dir);

}  // namespace hh
