#include "platform/backend/web/web_storage.h"

#include <emscripten.h>

#include <algorithm>
#include <vector>

// Storage can be missing or refused (private modes, blocked site data): every
// access sits in try. Codes: length >= 0, -1 no item, -2 refused.
EM_JS(int, hh_storage_length, (const char* item), {
    try {
        var v = window.localStorage.getItem(UTF8ToString(item));
        return v === null ? -1 : lengthBytesUTF8(v);
    } catch (e) {
        return -2;
    }
});

EM_JS(int, hh_storage_copy, (const char* item, char* out, int size), {
    try {
        var v = window.localStorage.getItem(UTF8ToString(item));
        if (v === null) return -1;
        return stringToUTF8(v, out, size);
    } catch (e) {
        return -2;
    }
});

// 0 stored, 1 storage full, 2 refused.
EM_JS(int, hh_storage_set, (const char* item, const char* text), {
    try {
        window.localStorage.setItem(UTF8ToString(item), UTF8ToString(text));
        return 0;
    } catch (e) {
        var full = e && (e.name === 'QuotaExceededError' || e.name === 'NS_ERROR_DOM_QUOTA_REACHED' ||
                         e.code === 22 || e.code === 1014);
        return full ? 1 : 2;
    }
});

// Copies the item to ITEM.corrupt before it is written over; 0 done, 1 full, 2 refused.
EM_JS(int, hh_storage_keep_aside, (const char* item), {
    try {
        var name = UTF8ToString(item);
        var v = window.localStorage.getItem(name);
        if (v !== null) window.localStorage.setItem(name + '.corrupt', v);
        return 0;
    } catch (e) {
        var full = e && (e.name === 'QuotaExceededError' || e.name === 'NS_ERROR_DOM_QUOTA_REACHED' ||
                         e.code === 22 || e.code === 1014);
        return full ? 1 : 2;
    }
});

namespace hh {
namespace {

class WebStorage final : public StoreMedium {
public:
    explicit WebStorage(std::string item) : item_(std::move(item)) {}

    bool background() const override { return false; }
    std::string name() const override { return "browser storage \"" + item_ + "\""; }

    Read read() override {
        Read r;
        int n = hh_storage_length(item_.c_str());
        if (n == -1) return r;
        if (n >= 0) {
            // One byte past the limit is enough to know the text is too long.
            size_t want = std::min(static_cast<size_t>(n), kMaxStoreBytes + 1);
            std::vector<char> buf(want + 1);
            int got = hh_storage_copy(item_.c_str(), buf.data(), static_cast<int>(buf.size()));
            if (got >= 0) {
                r.state = Read::State::ok;
                r.text.assign(buf.data(), static_cast<size_t>(got));
                // The copy may stop short of a character cut at the limit: still too long.
                if (static_cast<size_t>(n) > kMaxStoreBytes) r.text.resize(kMaxStoreBytes + 1, ' ');
                return r;
            }
            if (got == -1) return r;
        }
        r.state = Read::State::unreadable;
        r.why = "cannot be read (the browser refuses it)";
        return r;
    }

    Write keepAside() override {
        switch (hh_storage_keep_aside(item_.c_str())) {
            case 0: return {};
            case 1: return {false, "full", "the corrupt settings cannot be kept aside: the browser's storage is full"};
            default: return {false, "refused", "the corrupt settings cannot be kept aside: the browser refuses it"};
        }
    }

    Write write(const std::string& text) override {
        switch (hh_storage_set(item_.c_str(), text.c_str())) {
            case 0: return {};
            case 1: return {false, "full", "the browser's storage for this page is full"};
            default: return {false, "refused", "the browser refuses to store it"};
        }
    }

private:
    std::string item_;
};

}  // namespace

std::unique_ptr<StoreMedium> makeWebStorage(std::string item) { return std::make_unique<WebStorage>(std::move(item)); }

}  // namespace hh
