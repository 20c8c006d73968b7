// Any bytes as the settings file: the store opens it without a crash, keeps
// only 32-bit integers, and what it would write back reads back the same;
// a change is merged into what is stored, losing no other key.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/services/kv_store.h"
#include "platform/services/log.h"

using namespace hh;

namespace {
class Bytes final : public StoreMedium {
public:
    explicit Bytes(std::string text) : text_(std::move(text)) {}
    Read read() override { return {Read::State::ok, text_, ""}; }
    Write write(const std::string& text) override {
        text_ = text;
        return {};
    }
    bool background() const override { return false; }
    std::string name() const override { return "fuzz input"; }
    std::string text_;
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    ParsedStore first = parseStore(text);
    // What is longer than the limit is never written, so it needs no reading back.
    if (first.ok && storeText(first.values).size() <= kMaxStoreBytes) {
        ParsedStore again = parseStore(storeText(first.values));
        if (!again.ok || !again.badKeys.empty() || again.values != first.values) __builtin_trap();
    }
    Log log;
    auto medium = std::make_unique<Bytes>(text);
    Bytes* bytes = medium.get();
    KeyValueStore store(std::move(medium), &log);
    for (const auto& [key, value] : first.values)
        if (store.getInt(key, value ^ 1) != value) __builtin_trap();
    store.setInt("ConsentSet", 1);
    auto expected = first.values;
    expected["ConsentSet"] = 1;
    if (storeText(expected).size() > kMaxStoreBytes) return 0;
    ParsedStore written = parseStore(bytes->text_);
    if (!written.ok || written.values != expected) __builtin_trap();
    return 0;
}
