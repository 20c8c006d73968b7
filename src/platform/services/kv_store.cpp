#include "platform/services/kv_store.h"

#include "platform/services/log.h"

namespace hh {

// File persistence comes with the scenes-as-data work; until then the store is
// in memory.
KeyValueStore::KeyValueStore(std::string path, Log* log) : path_(std::move(path)), log_(log) {}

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

void KeyValueStore::save() {}

}  // namespace hh
