// The counters a construction scene shares with the touch components: class
// statics of its script that the hints, the drop rules and the contacts read
// (and, for the trowel's seat heights, advance). Each scene shares its own
// when its script starts, under the names the game knows them by
// ("s3.counter"), so touch knows no scene class and a new scene shares its
// counters without an edit here.
#pragma once
#include <cstdint>
#include <string_view>

namespace hh {

struct SceneCounters {
    /// From now on `name` is `value` (which must live as long as the program:
    /// a static). Sharing a name again points it at the new value.
    static void share(std::string_view name, int32_t& value);
    static void share(std::string_view name, float& value);
    /// The shared counter. A name no scene has shared yet is a counter of
    /// its own, starting at 0 as every shared counter does.
    static int32_t& integer(std::string_view name);
    static float& real(std::string_view name);
};

}  // namespace hh
