// Lines of text as textures, for a painter. The font file is read once;
// each pixel size opens it from memory. A window's lines are drawn into
// pixels on a thread of their own (a line costs about a millisecond here,
// several on a phone) and only copied into a texture on the frame thread;
// pictures for files draw them at once. The cache keeps the lines used
// most recently.
#pragma once
#include <SDL.h>
#include <SDL_ttf.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace hh {

class Log;

/// The pixel height a line `height` world units high is drawn at.
int textPixels(float height, float pixelsPerUnit);

class SdlTexts {
public:
    static constexpr size_t kCapacity = 256;
    /// `background`: lines are made on the thread (null until ready).
    SdlTexts(SDL_Renderer* renderer, const std::string& fontsDir, Log& log, bool background);
    ~SdlTexts();
    SdlTexts(const SdlTexts&) = delete;
    SdlTexts& operator=(const SdlTexts&) = delete;

    /// The texture of a line; null while it is being made, or when no text can be drawn.
    /// `asked` is set when this call first asked for the line.
    SDL_Texture* get(std::string_view line, int px, int& w, int& h, bool* asked = nullptr);
    /// Starts making these lines; true once every one of them has its texture.
    bool prepare(const std::vector<std::pair<std::string, int>>& lines);
    /// Turns what the thread finished into textures (frame thread).
    void collect();
    /// Marks the start of a frame: what is used from now on is the most recent.
    void nextFrame() { ++clock_; }
    /// Lines asked for and not yet made.
    bool busy() const;
    size_t size() const { return cache_.size(); }
    bool has(std::string_view line, int px) const { return cache_.count(Probe{line, px}) > 0; }
    bool failed() const { return failed_; }

private:
    struct Key {
        std::string text;
        int px;
    };
    struct Probe {  // finds a line without copying it
        std::string_view text;
        int px;
    };
    struct Less {
        using is_transparent = void;
        template <class A, class B> bool operator()(const A& a, const B& b) const {
            return a.px != b.px ? a.px < b.px : std::string_view(a.text) < std::string_view(b.text);
        }
    };
    struct Entry {
        SDL_Texture* tex = nullptr;  // null while being made
        int w = 0, h = 0;
        uint64_t used = 0;
    };
    struct Job {
        Key key;
        SDL_Surface* surface = nullptr;
    };
    SDL_Surface* render(const std::string& text, int px);  // the thread's (or the caller's, drawing at once)
    void work();
    void evict();
    Entry* request(std::string_view line, int px, bool* asked = nullptr);

    SDL_Renderer* r_;
    Log& log_;
    bool background_;
    std::vector<uint8_t> font_;   // the file's bytes, read once
    std::map<int, TTF_Font*> fonts_;  // by pixel size; used by one thread only
    bool failed_ = false;
    std::map<Key, Entry, Less> cache_;
    uint64_t clock_ = 1;

    mutable std::mutex mutex_;  // guards jobs_, done_, stopping_
    std::condition_variable wake_;
    std::deque<Job> jobs_, done_;
    size_t inFlight_ = 0;  // frame thread only
    bool stopping_ = false;
    std::thread worker_;
};

}  // namespace hh
