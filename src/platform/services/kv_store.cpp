#include "platform/services/kv_store.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/core/threads.h"
#include "platform/services/kv_store_file.h"
#include "platform/services/log.h"

namespace hh {

namespace {
// Keeps log lines short: a key longer than 40 bytes shows its first 40 and an ellipsis.
std::string quoted(const std::string& key) {
    constexpr size_t kMax = 40;
    return "\"" + (key.size() > kMax ? key.substr(0, kMax) + "…" : key) + "\"";
}
}  // namespace

namespace {

// A strict JSON reader for the store's one shape, an object of values: a
// value that is not a 32-bit integer (1.5, "yes", 1e400, 2147483648) is
// dropped alone, so one bad entry does not cost the child every other
// setting; only a text that is not JSON at all is corrupt.
class StoreScanner {
public:
    explicit StoreScanner(std::string_view t) : t_(t) {}

    // Returns false as soon as the text breaks JSON syntax, and by then p may already hold
    // entries; parseStore() clears them.
    bool object(ParsedStore& p) {
        space();
        if (!take('{')) return false;
        space();
        if (take('}')) return end();
        for (;;) {
            std::string key;
            if (!string(&key)) return false;
            space();
            if (!take(':')) return false;
            space();
            std::optional<int> n;
            if (!value(0, &n)) return false;
            if (n) {
                // For a repeated key the last entry wins, and a key is never in both lists:
                // {"a":"x","a":1} ends with a = 1 and no bad key, the reverse order with a bad key
                // and no value.
                p.values[key] = *n;
                std::erase(p.badKeys, key);
            } else {
                p.values.erase(key);
                if (std::find(p.badKeys.begin(), p.badKeys.end(), key) == p.badKeys.end()) p.badKeys.push_back(key);
            }
            space();
            if (take('}')) return end();
            if (!take(',')) return false;
            space();
        }
    }

private:
    static constexpr int kMaxNesting = 64;

    // Only white space may follow the closing brace; anything else makes the whole text corrupt.
    bool end() {
        space();
        return i_ == t_.size();
    }
    void space() {
        while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\t' || t_[i_] == '\n' || t_[i_] == '\r')) ++i_;
    }
    bool take(char c) {
        if (i_ >= t_.size() || t_[i_] != c) return false;
        ++i_;
        return true;
    }
    // Finds the string's end; the JSON library decodes it (escapes, UTF-8).
    bool string(std::string* out) {
        size_t from = i_;
        if (!take('"')) return false;
        for (;;) {
            if (i_ >= t_.size()) return false;
            char c = t_[i_++];
            if (c == '"') break;
            if (c == '\\') ++i_;
        }
        if (i_ > t_.size()) return false;
        // Parsing without exceptions: a bad escape or invalid UTF-8 gives a discarded value, which
        // is not a string, so the whole text is refused.
        nlohmann::json s = nlohmann::json::parse(t_.data() + from, t_.data() + i_, nullptr, false);
        if (!s.is_string()) return false;
        if (out) *out = s.get<std::string>();
        return true;
    }
    static bool digit(char c) { return c >= '0' && c <= '9'; }
    bool digits() {
        size_t from = i_;
        while (i_ < t_.size() && digit(t_[i_])) ++i_;
        return i_ > from;
    }
    // Returns whether the syntax is a JSON number; asInt is filled only if it is also a plain
    // 32-bit integer. So 1e2 is accepted as JSON but leaves asInt empty, and its key counts as
    // bad.
    bool number(std::optional<int>* asInt) {
        size_t from = i_;
        take('-');
        // A leading zero must stand alone: in 012 the number ends after the 0, and the caller then
        // fails on the 1 where it needs a comma or a brace.
        if (take('0')) {
        } else if (!digits()) {
            return false;
        }
        bool whole = true;
        if (take('.')) {
            whole = false;
            if (!digits()) return false;
        }
        if (take('e') || take('E')) {
            whole = false;
            if (!take('+')) take('-');
            if (!digits()) return false;
        }
        if (whole && asInt) {
            int64_t n = 0;
            auto [p, ec] = std::from_chars(t_.data() + from, t_.data() + i_, n);
            if (ec == std::errc() && p == t_.data() + i_ && n >= INT32_MIN && n <= INT32_MAX)
                *asInt = static_cast<int>(n);
        }
        return true;
    }
    bool word(std::string_view w) {
        if (t_.substr(i_, w.size()) != w) return false;
        i_ += w.size();
        return true;
    }
    // Checks one value of any type and moves past it. Only a number at the top level can fill
    // asInt; nested values get nullptr, so {"a":[1]} makes a a bad key.
    bool value(int depth, std::optional<int>* asInt) {
        if (i_ >= t_.size()) return false;
        char c = t_[i_];
        if (c == '"') return string(nullptr);
        if (c == '-' || digit(c)) return number(asInt);
        if (c == 't') return word("true");
        if (c == 'f') return word("false");
        if (c == 'n') return word("null");
        if (c != '{' && c != '[') return false;
        // Bounds the recursion, so a deeply nested text cannot exhaust the stack. The store's own
        // object is not counted: 64 containers inside one another pass, the 65th is refused.
        if (depth >= kMaxNesting) return false;
        const char close = c == '{' ? '}' : ']';
        ++i_;
        space();
        if (take(close)) return true;
        for (;;) {
            if (close == '}') {
                if (!string(nullptr)) return false;
                space();
                if (!take(':')) return false;
                space();
            }
            if (!value(depth + 1, nullptr)) return false;
            space();
            if (take(close)) return true;
            if (!take(',')) return false;
            space();
        }
    }

    std::string_view t_;
    size_t i_ = 0;
};

}  // namespace

ParsedStore parseStore(std::string_view text) {
    ParsedStore p;
    if (text.size() > kMaxStoreBytes) return p;
    StoreScanner scan(text);
    p.ok = scan.object(p);
    if (!p.ok) {
        p.values.clear();
        p.badKeys.clear();
    }
    return p;
}

// Written in its shortest form: never longer than any text the reader takes
// for the same values, so what was read can always be written back under
// the limit (an indented file of a few thousand keys could not). The line's
// end goes on only where it fits.
std::string storeText(const std::map<std::string, int, std::less<>>& values) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : values) j[k] = v;
    std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    if (text.size() < kMaxStoreBytes) text += '\n';
    return text;
}

KeyValueStore::KeyValueStore(std::string path, Log* log) : path_(std::move(path)), log_(log) {
    medium_ = makeFileMedium(path_);
    open();
}

KeyValueStore::KeyValueStore(std::unique_ptr<StoreMedium> medium, Log* log) : log_(log), medium_(std::move(medium)) {
    open();
}

KeyValueStore::~KeyValueStore() {
    stopWriter();
    reportProblems();
}

void KeyValueStore::stopWriter() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (writer_.joinable()) writer_.join();  // it makes the last try itself
}

void KeyValueStore::close() {
    if (closed_) return;
    closed_ = true;
    const bool hadWriter = writer_.joinable();
    stopWriter();
    if (!hadWriter && medium_ && !keptAsItIs_ && !unsaved_.empty()) {
        StoreMedium::Write w = commit({});
        std::lock_guard<std::mutex> lock(mutex_);
        stored(w);
    }
    threadless_ = true;  // from now on written in place
    reportProblems();
}

void KeyValueStore::open() {
    if (!medium_) return;
    StoreMedium::Read r = medium_->read();
    using State = StoreMedium::Read::State;
    const std::string name = medium_->name();
    switch (r.state) {
        case State::missing: break;
        case State::notAFile:
        case State::unreadable:
            // What cannot be read may still be recovered by a person: leave it be.
            keptAsItIs_ = true;
            report(name + " " + r.why + "; settings start empty and are not saved");
            break;
        case State::ok: {
            ParsedStore p = parseStore(r.text);
            if (!p.ok) {
                // Kept aside at the first change (NAME.corrupt), never lost by being written over.
                report(name + (r.text.size() > kMaxStoreBytes ? " is larger than 64 KiB" : " is corrupt") +
                       "; settings start empty, and the first change keeps the old file aside");
                break;
            }
            values_ = std::move(p.values);
            if (!p.badKeys.empty()) {
                std::string keys;
                for (const auto& k : p.badKeys) keys += (keys.empty() ? "" : ", ") + quoted(k);
                report(name + ": " + keys + (p.badKeys.size() == 1 ? " is" : " are") +
                       " not a 32-bit whole number; treated as absent");
            }
            break;
        }
    }
    // The writer's copy starts equal to the frame thread's. No lock is needed, as open() runs in
    // the constructors, before a writer exists.
    written_ = values_;
}

bool KeyValueStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int KeyValueStore::getInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void KeyValueStore::setInt(std::string_view key, int value) {
    auto it = values_.find(key);
    // Setting the value a key already has causes no write.
    if (it != values_.end() && it->second == value) return;
    values_[std::string(key)] = value;
    changed(key, value);
}

void KeyValueStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it == values_.end()) return;
    values_.erase(it);
    changed(key, std::nullopt);
}

void KeyValueStore::startWriter() {
    if (!medium_ || keptAsItIs_ || !medium_->background() || writer_.joinable() || threadless_) return;
    tryStartThread(writer_, [this] { writerLoop(); });  // none to be had: written in place
    threadless_ = !writer_.joinable();
}

void KeyValueStore::changed(std::string_view key, std::optional<int> value) {
    if (!medium_) return;
    if (keptAsItIs_) {
        if (!toldNotSaved_) report("settings are not saved: " + medium_->name() + " is kept as it is");
        toldNotSaved_ = true;
        return;
    }
    startWriter();
    if (writer_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            // One entry per key, so a newer change replaces one not yet taken by the writer. An
            // empty optional means the key was deleted.
            pending_[std::string(key)] = value;
        }
        wake_.notify_one();
        return;
    }
    StoreMedium::Write w = commit({{std::string(key), value}});
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stored(w);
    }
    reportProblems();
}

// Under the medium's lock: what is stored now, with these changes (and any
// whose write failed before) on top, key by key. Another copy of the game may
// have changed other keys meanwhile; those are kept.
StoreMedium::Write KeyValueStore::commit(const Changes& changes) {
    for (const auto& [k, v] : changes) {
        unsaved_[k] = v;
        if (v)
            written_[k] = *v;
        else
            written_.erase(k);
    }
    StoreMedium::Write w = medium_->lock();
    // Without the lock nothing is read or written; the changes stay in unsaved_ for the next
    // commit.
    if (!w.ok) return w;
    using State = StoreMedium::Read::State;
    StoreMedium::Read r = medium_->read();
    std::map<std::string, int, std::less<>> now;
    if (r.state == State::unreadable || r.state == State::notAFile) {
        w = {false, "unreadable", r.why};
    } else {
        ParsedStore p;
        if (r.state == State::ok) p = parseStore(r.text);
        if (p.ok) {
            now = std::move(p.values);
            // With a=1, b=3 stored by another copy and a=5 in unsaved_, the result is a=5, b=3,
            // even if this copy still holds b=2.
            for (const auto& [k, v] : unsaved_) {
                if (v)
                    now[k] = *v;
                else
                    now.erase(k);
            }
        } else {
            // Missing, or corrupt: this copy's own values are all there is.
            now = written_;
            // If the corrupt text cannot be moved aside, w is a failure and the write below is
            // skipped, so the old text is not overwritten.
            if (r.state == State::ok) w = medium_->keepAside();
        }
    }
    if (w.ok) {
        std::string text = storeText(now);
        // parseStore() refuses a longer text, so writing one would lose every setting at the next
        // start.
        if (text.size() > kMaxStoreBytes)
            w = {false, "too large", "the settings would be larger than 64 KiB"};
        else
            w = medium_->write(text);
    }
    medium_->unlock();
    if (w.ok) {
        unsaved_.clear();
        written_ = std::move(now);
    }
    return w;
}

// Takes every change recorded since the last write and writes them as one:
// a burst of changes during a slow write costs one more write, not many.
void KeyValueStore::writerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    bool lastTry = false;
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !pending_.empty(); });
        // The wait also ends on stop_, so an empty pending_ here means the store is closing.
        // Pending changes are still written first in that case.
        if (pending_.empty()) {
            // Stopping. Changes whose write failed get one last try, so a
            // passing fault (a copy holding the lock) costs nothing.
            if (unsaved_.empty() || lastTry) break;
            lastTry = true;
        }
        // A moved-from map has no guaranteed content, so it is cleared explicitly.
        auto changes = std::move(pending_);
        pending_.clear();
        // Set before the mutex is released, so drain() does not take the empty pending_ for
        // finished work. The frame thread can record new changes while the slow write runs.
        writing_ = true;
        lock.unlock();
        StoreMedium::Write w = commit(changes);
        lock.lock();
        writing_ = false;
        stored(w);
        if (pending_.empty()) idle_.notify_all();
    }
    idle_.notify_all();
}

// Each kind of failure is queued once until a write succeeds: three "unreadable" failures in a row
// give one error line, and the next success gives one "is saved again" line.
void KeyValueStore::stored(const StoreMedium::Write& w) {
    if (w.ok) {
        if (!reportedKinds_.empty()) problems_.push_back({false, medium_->name() + " is saved again"});
        reportedKinds_.clear();
    } else if (reportedKinds_.insert(w.kind).second) {
        problems_.push_back({true, medium_->name() + " cannot be saved: " + w.why});
    }
    if (!problems_.empty()) hasProblems_.store(true, std::memory_order_release);
}

void KeyValueStore::drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    // A failed write ends the wait too, with its changes left in unsaved_. Without a writer thread
    // pending_ stays empty and this returns at once.
    idle_.wait(lock, [this] { return pending_.empty() && !writing_; });
}

void KeyValueStore::flush() {
    drain();
    reportProblems();
}

void KeyValueStore::reportProblems() {
    // The flag spares the per-frame call a lock when there is nothing to say. It is cleared before
    // the swap, so a problem added in between is either taken now or raises the flag again.
    if (!hasProblems_.exchange(false, std::memory_order_acq_rel)) return;
    std::vector<std::pair<bool, std::string>> lines;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Swapped out so that logging happens outside the mutex and does not hold up the writer.
        lines.swap(problems_);
    }
    for (auto& [error, text] : lines) {
        if (!log_) continue;
        if (error)
            log_->error(text);
        else
            log_->info(text);
    }
}

void KeyValueStore::report(const std::string& line) {
    if (log_) log_->error(line);
}

}  // namespace hh
