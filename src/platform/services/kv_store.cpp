#include "platform/services/kv_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/services/log.h"

namespace hh {

namespace {
void report(Log* log, const std::string& line) {
    if (log) log->error(line);
}
}  // namespace

// The file is a JSON object of integers. Anything else in it makes the whole
// file unusable: guessing at half a store would be worse than starting clean.
KeyValueStore::KeyValueStore(std::string path, Log* log) : path_(std::move(path)), log_(log) {
    std::ifstream in(path_, std::ios::binary);
    if (!in) {
        std::error_code ec;
        if (std::filesystem::exists(path_, ec))
            report(log_, "key-value store " + path_ + " cannot be read; starting empty");
        return;
    }
    std::ostringstream ss;
    ss << in.rdbuf();
    nlohmann::json j = nlohmann::json::parse(ss.str(), nullptr, false);
    bool ok = j.is_object();
    if (ok)
        for (auto it = j.begin(); it != j.end(); ++it)
            if (!it->is_number_integer() || it->get<int64_t>() < INT32_MIN || it->get<int64_t>() > INT32_MAX)
                ok = false;
    if (!ok) {
        report(log_, "key-value store " + path_ + " is corrupt; starting empty");
        return;
    }
    for (auto it = j.begin(); it != j.end(); ++it) values_[it.key()] = static_cast<int>(it->get<int64_t>());
}

bool KeyValueStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int KeyValueStore::getInt(std::string_view key, int fallback) const {
    auto it = values_.find(key);
    return it == values_.end() ? fallback : it->second;
}

void KeyValueStore::setInt(std::string_view key, int value) {
    values_[std::string(key)] = value;
    save();
}

void KeyValueStore::deleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    save();
}

// Write a temporary file beside the store, flush it to disk, then rename it
// over the store: a crash leaves either the old file or the new one.
void KeyValueStore::save() {
    if (path_.empty()) return;
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path target(path_);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);

    nlohmann::json j = nlohmann::json::object();
    for (const auto& [k, v] : values_) j[k] = v;
    std::string text = j.dump(2) + "\n";

    std::string tmp = path_ + ".tmp";
    int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        report(log_, "key-value store " + path_ + " cannot be written: " + std::strerror(errno));
        return;
    }
    size_t done = 0;
    bool ok = true;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            ok = false;
            break;
        }
        done += static_cast<size_t>(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    if (!ok || std::rename(tmp.c_str(), path_.c_str()) != 0) {
        report(log_, "key-value store " + path_ + " cannot be written: " + std::strerror(errno));
        std::remove(tmp.c_str());
        return;
    }
    // Make the rename itself durable.
    if (target.has_parent_path()) {
        int dfd = ::open(target.parent_path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dfd >= 0) {
            ::fsync(dfd);
            ::close(dfd);
        }
    }
}

}  // namespace hh
