#include "platform/services/kv_store.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <system_error>

#include "platform/services/kv_store_file.h"
#include "platform/services/log.h"

namespace hh {

namespace {
std::string quoted(const std::string& key) {
    constexpr size_t kMax = 40;
    return "\"" + (key.size() > kMax ? key.substr(0, kMax) + "…" : key) + "\"";
}
}  // namespace

// The text is a JSON object of integers. A text that is not an object makes
// the whole store unusable; a value that is not a 32-bit integer is dropped
// alone, so one bad entry does not cost the child every other setting.
ParsedStore parseStore(std::string_view text) {
    ParsedStore p;
    nlohmann::json j = nlohmann::json::parse(text.data(), text.data() + text.size(), nullptr, false);
    if (!j.is_object()) return p;
    p.ok = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const nlohmann::json& v = *it;
        bool fits = false;
        int64_t n = 0;
        if (v.is_number_unsigned()) {
            uint64_t u = v.get<uint64_t>();
            fits = u <= static_cast<uint64_t>(INT32_MAX);
            n = static_cast<int64_t>(u);
        } else if (v.is_number_integer()) {
            n = v.get<int64_t>();
            fits = n >= INT32_MIN && n <= INT32_MAX;
        }
        if (fits)
            p.values[it.key()] = static_cast<int>(n);
        else
            p.badKeys.push_back(it.key());
    }
    return p;
}

std::string storeText(const std::map<std::string, int, std::less<>>& values) {
    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : values) j[k] = v;
    return j.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

KeyValueStore::KeyValueStore(std::string path, Log* log) : path_(std::move(path)), log_(log) {
    medium_ = makeFileMedium(path_);
    open();
}

KeyValueStore::KeyValueStore(std::unique_ptr<StoreMedium> medium, Log* log) : log_(log), medium_(std::move(medium)) {
    open();
}

KeyValueStore::~KeyValueStore() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (writer_.joinable()) writer_.join();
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
                report(name + " is corrupt; settings start empty");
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
    written_ = values_;
}

bool KeyValueStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int KeyValueStore::getInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void KeyValueStore::setInt(std::string_view key, int value) {
    auto it = values_.find(key);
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

void KeyValueStore::changed(std::string_view key, std::optional<int> value) {
    if (!medium_) return;
    if (keptAsItIs_) {
        if (!toldNotSaved_) report("settings are not saved: " + medium_->name() + " is kept as it is");
        toldNotSaved_ = true;
        return;
    }
    if (medium_->background() && !writer_.joinable() && !threadless_) {
        try {
            writer_ = std::thread([this] { writerLoop(); });
        } catch (const std::system_error&) {
            threadless_ = true;  // a build without threads writes in place
        }
    }
    if (writer_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            pending_[std::string(key)] = value;
        }
        wake_.notify_one();
        return;
    }
    StoreMedium::Write w = medium_->write(storeText(values_));
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stored(w);
    }
    reportProblems();
}

// Takes every change recorded since the last write and writes them as one:
// a burst of changes during a slow write costs one more write, not many.
void KeyValueStore::writerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || !pending_.empty(); });
        if (pending_.empty()) break;  // stopping, and nothing is left to write
        auto changes = std::move(pending_);
        pending_.clear();
        writing_ = true;
        lock.unlock();
        for (auto& [k, v] : changes) {
            if (v)
                written_[k] = *v;
            else
                written_.erase(k);
        }
        StoreMedium::Write w = medium_->write(storeText(written_));
        lock.lock();
        writing_ = false;
        stored(w);
        if (pending_.empty()) idle_.notify_all();
    }
    idle_.notify_all();
}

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
    idle_.wait(lock, [this] { return pending_.empty() && !writing_; });
}

void KeyValueStore::flush() {
    drain();
    reportProblems();
}

void KeyValueStore::reportProblems() {
    if (!hasProblems_.exchange(false, std::memory_order_acq_rel)) return;
    std::vector<std::pair<bool, std::string>> lines;
    {
        std::lock_guard<std::mutex> lock(mutex_);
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
