/*
 * Keeps a short list of JSON records in memory and mirrors it to a storage medium. add() merges a
 * record into the list callers see, then queues it for a writer thread started on first need, or
 * commits it in place when there is none. A commit reads the medium again under its lock, merges,
 * and writes the whole list back. mutex_ guards the queue, its flags and the problem lines;
 * written_ and unsaved_ belong to whichever thread commits. Failures are queued as text until
 * reportProblems() logs them.
 */
#include "platform/services/record_file.h"

#include <algorithm>

#include "platform/core/threads.h"
#include "platform/services/log.h"

namespace hh {

namespace {

using json = nlohmann::json;

// Deeper than any record goes: a text nested further is corrupt, and is never
// handed to a parser that might recurse that deep.
constexpr int kMaxNesting = 16;

// Counts open brackets outside strings: 16 levels pass, the 17th fails. Whether brackets match is
// left to the parser.
bool shallow(std::string_view t) {
    int depth = 0;
    bool inString = false;
    for (size_t i = 0; i < t.size(); ++i) {
        char c = t[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxNesting) return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// The key must be present and hold a string; call this only on records that passed ownFields().
const std::string& text(const json& r, const char* key) { return r.find(key)->get_ref<const std::string&>(); }

bool before(const json& a, const json& b) {
    const std::string &wa = text(a, "when"), &wb = text(b, "when");
    if (wa != wb) return wa < wb;
    // Equal times fall back to the id, so records with different ids have one fixed order whatever
    // order they arrived in.
    return text(a, "id") < text(b, "id");
}

// A dozen records: a plain insertion sort, oldest first, is all they need.
void order(std::vector<json>& v) {
    for (size_t i = 1; i < v.size(); ++i)
        for (size_t j = i; j > 0 && before(v[j], v[j - 1]); --j) std::swap(v[j], v[j - 1]);
}

bool ownFields(const json& r) {
    if (!r.is_object()) return false;
    auto id = r.find("id");
    auto when = r.find("when");
    // The id needs 1 to 64 bytes; "when" may be empty but is held to the same upper limit.
    return id != r.end() && id->is_string() && !id->get_ref<const std::string&>().empty() &&
           id->get_ref<const std::string&>().size() <= 64 && when != r.end() && when->is_string() &&
           when->get_ref<const std::string&>().size() <= 64;
}

}  // namespace

ParsedRecords parseRecords(std::string_view text, const RecordRules& rules) {
    ParsedRecords p;
    if (text.size() > kMaxStoreBytes || !shallow(text)) return p;
    // The last argument turns exceptions off: a syntax error comes back as a discarded value,
    // tested next.
    json j = json::parse(text.data(), text.data() + text.size(), nullptr, false);
    if (j.is_discarded() || !j.is_array()) return p;
    // Set before the records are checked: a list whose records all fail is still a good list, not
    // a corrupt one.
    p.ok = true;
    for (json& r : j) {
        if (ownFields(r) && (!rules.valid || rules.valid(r)))
            p.records.push_back(std::move(r));
        else
            ++p.dropped;
    }
    order(p.records);
    return p;
}

RecordStore::RecordStore(std::unique_ptr<StoreMedium> medium, Log* log, RecordRules rules)
    : log_(log), medium_(std::move(medium)), rules_(std::move(rules)) {
    if (!medium_) return;
    StoreMedium::Read r = medium_->read();
    using State = StoreMedium::Read::State;
    const std::string name = medium_->name();
    switch (r.state) {
        case State::missing:
            break;
        case State::notAFile:
        case State::unreadable:
            // From here on add() changes memory only and never commits, so whatever stands at that
            // place is not replaced.
            keptAsItIs_ = true;
            if (log_)
                log_->error(name + " " + r.why + "; nothing is read from it and nothing new is kept there");
            break;
        case State::ok: {
            ParsedRecords p = parseRecords(r.text, rules_);
            if (!p.ok) {
                if (log_)
                    log_->error(name +
                                (r.text.size() > kMaxStoreBytes ? " is larger than 64 KiB" : " is corrupt") +
                                "; it is read as empty and kept aside when the next record is kept");
                break;
            }
            if (p.dropped && log_)
                log_->error(name + ": " + std::to_string(p.dropped) +
                            (p.dropped == 1 ? " record is" : " records are") +
                            " not whole; dropped, the rest kept");
            // Merging with nothing new still sorts and trims, so a stored list longer than the
            // limit is cut to its newest records.
            records_ = merged(std::move(p.records), {});
            break;
        }
    }
    // The starting point for commit() should the stored text later be missing or corrupt.
    written_ = records_;
}

RecordStore::~RecordStore() { close(); }

void RecordStore::close() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Set under the mutex, or the writer could test its condition just before the change,
        // sleep just after the notify, and leave join() waiting.
        stop_ = true;
    }
    wake_.notify_all();
    // A second call, such as the destructor's after an explicit close(), finds nothing to join.
    if (writer_.joinable()) writer_.join();
    reportProblems();
}

bool RecordStore::passes(const json& r) const { return ownFields(r) && (!rules_.valid || rules_.valid(r)); }

// By id, newest last, no more than the rules keep.
std::vector<json> RecordStore::merged(std::vector<json> base, const std::vector<json>& fresh) const {
    // A record already in the base wins over a fresh one with the same id. As base grows in the
    // loop, repeats within fresh are caught too.
    for (const json& f : fresh) {
        const std::string& id = text(f, "id");
        if (std::none_of(base.begin(), base.end(), [&](const json& b) { return text(b, "id") == id; }))
            base.push_back(f);
    }
    order(base);
    // Drops from the oldest end: with keep at 12 and 13 records, the first goes, even if it is the
    // one just added.
    if (base.size() > rules_.keep) base.erase(base.begin(), base.end() - static_cast<ptrdiff_t>(rules_.keep));
    return base;
}

void RecordStore::add(json record) {
    if (!passes(record)) {
        if (log_) log_->error("a record that is not whole is not kept");
        return;
    }
    // Memory is updated before any saving, so records() shows the record even when the write
    // fails.
    records_ = merged(std::move(records_), {record});
    if (!medium_) return;
    if (keptAsItIs_) {
        if (!toldNotSaved_ && log_) log_->error("not kept: " + medium_->name() + " is kept as it is");
        toldNotSaved_ = true;
        return;
    }
    if (!writer_.joinable() && medium_->background())
        tryStartThread(writer_, [this] { writerLoop(); });  // none to be had: written in place
    if (writer_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            pending_.push_back(std::move(record));
        }
        wake_.notify_one();
        return;
    }
    // With no writer running, this thread may use unsaved_ and written_ itself, and the call
    // returns only after the write was tried.
    StoreMedium::Write w = commit({std::move(record)});
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stored(w);
    }
    reportProblems();
}

// Under the medium's lock: what is stored now, with these records (and any
// whose write failed before) added. Records another copy kept meanwhile stay.
StoreMedium::Write RecordStore::commit(std::vector<json> fresh) {
    // Joined to the unsaved ones first, so the early return on a failed lock loses nothing: the
    // next commit takes them along.
    for (json& f : fresh) unsaved_.push_back(std::move(f));
    StoreMedium::Write w = medium_->lock();
    if (!w.ok) return w;
    using State = StoreMedium::Read::State;
    StoreMedium::Read r = medium_->read();
    std::vector<json> now;
    if (r.state == State::unreadable || r.state == State::notAFile) {
        // Nothing is written over content that could not be read; the records wait in unsaved_.
        w = {false, "unreadable", r.why};
    } else {
        ParsedRecords p;
        if (r.state == State::ok) p = parseRecords(r.text, rules_);
        if (p.ok) {
            now = merged(std::move(p.records), unsaved_);
        } else {
            // Missing, or corrupt: this copy's own records are all there is.
            now = merged(written_, unsaved_);
            // Must come before the write. If it fails, w is no longer ok and the write is skipped,
            // so the corrupt text stays in place.
            if (r.state == State::ok) w = medium_->keepAside();
        }
    }
    if (w.ok) {
        // One record a line: a person can still read and mend the file.
        std::string text = "[";
        // The replace handler substitutes invalid UTF-8 inside strings, where the default one
        // would throw.
        for (size_t i = 0; i < now.size(); ++i)
            text += (i ? ",\n " : "\n ") + now[i].dump(-1, ' ', false, json::error_handler_t::replace);
        text += "\n]\n";
        if (text.size() > kMaxStoreBytes)
            w = {false, "too large", "the records would be larger than 64 KiB"};
        else
            w = medium_->write(text);
    }
    medium_->unlock();
    // Only a finished write clears the backlog and moves the baseline; after a failure both stay
    // for the next attempt.
    if (w.ok) {
        unsaved_.clear();
        written_ = std::move(now);
    }
    return w;
}

void RecordStore::writerLoop() {
    std::unique_lock<std::mutex> lock(mutex_);
    bool lastTry = false;
    for (;;) {
        // Stopping does not discard work: while records are pending the loop goes on committing
        // them.
        wake_.wait(lock, [this] { return stop_ || !pending_.empty(); });
        if (pending_.empty()) {
            // Stopping: records whose write failed get one last try.
            if (unsaved_.empty() || lastTry) break;
            // The fresh list is empty on this round, so commit() retries unsaved_ alone; lastTry
            // then ends the loop even if that fails.
            lastTry = true;
        }
        auto fresh = std::move(pending_);
        pending_.clear();
        // Set before the mutex is released, otherwise drain() could see an empty queue and return
        // while the commit is under way.
        writing_ = true;
        // The commit runs without the mutex, so add() does not wait for the disk.
        lock.unlock();
        StoreMedium::Write w = commit(std::move(fresh));
        lock.lock();
        writing_ = false;
        stored(w);
        if (pending_.empty()) idle_.notify_all();
    }
    idle_.notify_all();
}

void RecordStore::stored(const StoreMedium::Write& w) {
    if (w.ok) {
        if (!reportedKinds_.empty()) problems_.push_back({false, medium_->name() + " is saved again"});
        reportedKinds_.clear();
    } else if (reportedKinds_.insert(w.kind).second) {
        problems_.push_back({true, medium_->name() + " cannot be saved: " + w.why});
    }
    if (!problems_.empty()) hasProblems_.store(true, std::memory_order_release);
}

void RecordStore::drain() {
    std::unique_lock<std::mutex> lock(mutex_);
    // Waits for the attempt, not for success: after a failed write this returns too, with the
    // records still in unsaved_.
    idle_.wait(lock, [this] { return pending_.empty() && !writing_; });
}

void RecordStore::flush() {
    drain();
    reportProblems();
}

void RecordStore::reportProblems() {
    // Without news this costs one atomic exchange and no lock, cheap enough for each frame. A
    // problem queued after the exchange sets the flag again for the next call.
    if (!hasProblems_.exchange(false, std::memory_order_acq_rel)) return;
    std::vector<std::pair<bool, std::string>> lines;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // Taken out under the mutex but logged after it is released, so log listeners do not hold
        // up the writer.
        lines.swap(problems_);
    }
    if (!log_) return;
    for (auto& [error, text] : lines) {
        if (error)
            log_->error(text);
        else
            log_->info(text);
    }
}

}  // namespace hh
