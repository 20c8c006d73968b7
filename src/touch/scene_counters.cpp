/*
 * Maps counter names to addresses, one table for int32_t and one for float, so the same name in
 * both means two separate counters.
 */
#include "touch/scene_counters.h"

#include <deque>
#include <map>
#include <string>

namespace hh {

namespace {
template <class T>
struct Shared {
    // The transparent comparator lets find take a string_view without building a string.
    std::map<std::string, T*, std::less<>> byName;
    std::deque<T> unshared;  // stable addresses for names read before any share

    T& get(std::string_view name) {
        auto it = byName.find(name);
        if (it != byName.end()) return *it->second;
        // Value-initialised, so it starts at 0.
        T& own = unshared.emplace_back();
        byName.emplace(std::string(name), &own);
        return own;
    }
    // Only the pointer changes: a reference from an earlier get stays on the old counter, whose
    // value is not carried over.
    void share(std::string_view name, T& value) {
        auto it = byName.find(name);
        if (it != byName.end())
            it->second = &value;
        else
            byName.emplace(std::string(name), &value);
    }
};
Shared<int32_t>& integers() {
    static Shared<int32_t> s;
    return s;
}
Shared<float>& reals() {
    static Shared<float> s;
    return s;
}
}  // namespace

void SceneCounters::share(std::string_view name, int32_t& value) { integers().share(name, value); }
void SceneCounters::share(std::string_view name, float& value) { reals().share(name, value); }
int32_t& SceneCounters::integer(std::string_view name) { return integers().get(name); }
float& SceneCounters::real(std::string_view name) { return reals().get(name); }

}  // namespace hh
