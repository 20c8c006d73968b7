// Persisted integers by key. With a path, every change rewrites the file
// atomically; without one the store lives in memory only.
#pragma once
#include <map>
#include <string>
#include <string_view>

namespace hh {

class Log;

class KeyValueStore {
public:
    KeyValueStore() = default;
    /// Opens the store file at `path` (missing: empty store). A corrupt file is
    /// reported once on `log` and treated as empty until the next change.
    KeyValueStore(std::string path, Log* log);

    bool hasKey(std::string_view key) const;
    int getInt(std::string_view key, int fallback = 0) const;
    void setInt(std::string_view key, int value);
    void deleteKey(std::string_view key);
    const std::string& path() const { return path_; }

private:
    void save();
    std::string path_;
    Log* log_ = nullptr;
    std::map<std::string, int, std::less<>> values_;
};

}  // namespace hh
