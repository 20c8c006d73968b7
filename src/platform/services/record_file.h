// A short list of records (JSON objects), kept by the same rules as the
// settings: read at start, each new record merged under the medium's lock into
// what is stored then and written whole on a writer thread (the frame thread
// where there are no threads), a corrupt text kept aside before it is
// replaced, a record that fails its check dropped alone. Only the newest
// `keep` records are kept; a further one lets the oldest go.
//
// Every record carries "id" (unique, a text) and "when" (a text that sorts in
// time order, "2027-01-04T12:52:03Z"); records are ordered by both.
#pragma once
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/services/kv_store.h"

namespace hh {

class Log;

struct RecordRules {
    size_t keep = 12;
    /// The check of a record's own fields ("id" and "when" are checked already).
    std::function<bool(const nlohmann::json&)> valid;
};

/// What a text holds: the records that pass their check, oldest first, and how many did not.
struct ParsedRecords {
    bool ok = false;  // false: not a JSON list at all, or longer than kMaxStoreBytes
    std::vector<nlohmann::json> records;
    size_t dropped = 0;
};
ParsedRecords parseRecords(std::string_view text, const RecordRules& rules);

class RecordStore {
public:
    /// In memory only.
    RecordStore() = default;
    RecordStore(std::unique_ptr<StoreMedium> medium, Log* log, RecordRules rules);
    ~RecordStore();
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;

    /// Oldest first; this copy's records and those stored when it started.
    const std::vector<nlohmann::json>& records() const { return records_; }
    /// Keeps `record` (it must pass the rules; one that does not is refused with an error line).
    void add(nlohmann::json record);
    /// Waits until every record so far is stored. Safe from any thread.
    void drain();
    /// drain(), then the writer's problems go to the log (frame thread).
    void flush();
    /// Stops the writer after its last try at records whose write failed, and
    /// reports; the engine calls it while its log can still take the lines.
    void close();
    /// Puts the writer's problems on the log; the engine calls it every frame.
    void reportProblems();

private:
    void writerLoop();
    StoreMedium::Write commit(std::vector<nlohmann::json> fresh);
    void stored(const StoreMedium::Write& w);  // under mutex_
    bool passes(const nlohmann::json& r) const;
    std::vector<nlohmann::json> merged(std::vector<nlohmann::json> base,
                                       const std::vector<nlohmann::json>& fresh) const;

    Log* log_ = nullptr;
    std::unique_ptr<StoreMedium> medium_;
    RecordRules rules_;
    std::vector<nlohmann::json> records_;
    bool keptAsItIs_ = false;
    bool toldNotSaved_ = false;

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::vector<nlohmann::json> pending_;
    bool writing_ = false, stop_ = false;
    std::set<std::string> reportedKinds_;
    std::vector<std::pair<bool, std::string>> problems_;
    std::atomic<bool> hasProblems_{false};
    std::vector<nlohmann::json> written_;  // the writer's: what it last stored
    std::vector<nlohmann::json> unsaved_;  // the writer's: records whose write failed
    std::thread writer_;
};

}  // namespace hh
