// Persisted integers by key. Reads and changes happen on the frame thread and
// see the newest value at once; the text is kept by a medium (a file, the
// browser's storage). A file is written by a writer thread of the store's own,
// so a slow disk never stalls a frame; without a medium the store lives in
// memory only.
#pragma once
#include <atomic>
#include <cstddef>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace hh {

class Log;

/// Where the store's text lives. `write` replaces the whole text at once: a
/// crash or a failure leaves the old text or the new one, never a mix.
class StoreMedium {
public:
    struct Read {
        enum class State { missing, ok, unreadable, notAFile } state = State::missing;
        std::string text;  // ok: the stored text
        std::string why;   // unreadable / notAFile: what is wrong, for the log
    };
    struct Write {
        bool ok = true;
        std::string kind;  // failures of one kind are reported once
        std::string why;
    };
    virtual ~StoreMedium() = default;
    virtual Read read() = 0;
    virtual Write write(const std::string& text) = 0;
    /// Held around each read-merge-write: two copies of the game sharing the
    /// medium then merge their changes key by key instead of each writing
    /// its own stale set over the other's.
    virtual Write lock() { return {}; }
    virtual void unlock() {}
    /// Moves a corrupt text aside (NAME.corrupt, replacing an older one)
    /// before it is written over, so a person may still recover it.
    virtual Write keepAside() { return {}; }
    /// Whether writes may run on a writer thread (a file) or must stay on the
    /// frame thread (the browser's storage, a build without threads).
    virtual bool background() const = 0;
    /// Names the place in messages ("settings file /x/settings.json").
    virtual std::string name() const = 0;
};

/// A longer text is corrupt: nothing past this is read.
constexpr size_t kMaxStoreBytes = 64 * 1024;

/// What a store's text holds: the values that are 32-bit integers, and the keys
/// whose values are not (each is treated as absent).
struct ParsedStore {
    bool ok = false;  // false: not a JSON object at all, or longer than kMaxStoreBytes
    std::map<std::string, int, std::less<>> values;
    std::vector<std::string> badKeys;
};
ParsedStore parseStore(std::string_view text);
std::string storeText(const std::map<std::string, int, std::less<>>& values);

class KeyValueStore {
public:
    KeyValueStore() = default;
    /// Opens the store file at `path` (missing: empty store). A corrupt file is
    /// reported once on `log`, treated as empty, and kept aside by the first
    /// change. Each change is merged into what is stored then, key by key, so
    /// two copies of the game on one folder keep each other's changes.
    KeyValueStore(std::string path, Log* log);
    KeyValueStore(std::unique_ptr<StoreMedium> medium, Log* log);
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    bool hasKey(std::string_view key) const;
    int getInt(std::string_view key, int fallback = 0) const;
    void setInt(std::string_view key, int value);
    void deleteKey(std::string_view key);
    const std::string& path() const { return path_; }

    /// Waits until every change so far is stored. Safe from any thread (the
    /// platform's pause arrives on its own thread on some systems).
    void drain();
    /// drain(), then the writer's problems go to the log (frame thread).
    void flush();
    /// Puts the writer's problems on the log; the engine calls it every frame.
    void reportProblems();
    /// Stops the writer after one last try at the changes whose write failed
    /// (the lock or the disk may be back by now), then reports on the log.
    /// The owner calls it while the log's listeners still exist (the
    /// destructor stops the writer, with its last try, and reports too, but
    /// makes no last try in place). A change after it is written at once.
    void close();
    /// Starts the writer now (at start-up), so that the first change does not
    /// start a thread on the frame thread; else the first change starts it.
    void startWriter();

private:
    void open();
    void changed(std::string_view key, std::optional<int> value);
    void writerLoop();
    void stopWriter();
    using Changes = std::map<std::string, std::optional<int>, std::less<>>;
    StoreMedium::Write commit(const Changes& changes);  // writer thread, or frame thread when threadless
    void stored(const StoreMedium::Write& w);  // under mutex_
    void report(const std::string& line);

    std::string path_;
    Log* log_ = nullptr;
    std::unique_ptr<StoreMedium> medium_;
    std::map<std::string, int, std::less<>> values_;
    bool keptAsItIs_ = false;  // unreadable or not a file: never written over
    bool toldNotSaved_ = false;
    bool threadless_ = false;
    bool closed_ = false;

    // Shared with the writer thread.
    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    Changes pending_;
    bool writing_ = false, stop_ = false;
    std::set<std::string> reportedKinds_;  // until a write succeeds again
    std::vector<std::pair<bool, std::string>> problems_;  // (error?, line)
    std::atomic<bool> hasProblems_{false};
    std::map<std::string, int, std::less<>> written_;  // the writer's copy of every value
    Changes unsaved_;  // the writer's: changes whose write failed, tried again with the next
    std::thread writer_;
};

}  // namespace hh
