// The four paint pots a brush is dipped in, side by side ("Bucket1" to
// "Bucket4"): which one the brush has reached, which is nearest, and the
// colour of the paint in each (the pot's own sprite colour, set in the scene).
#pragma once
#include <cstdint>
#include <initializer_list>
#include <string>

#include "platform/core/math.h"
#include "platform/core/script.h"

namespace hh {
class dg;
}

namespace hh::paintpots {

constexpr int kPots = 4;

std::string name(int k);
/// The pot whose dipping zone holds `p` (1 to 4), 0 for none: from `halfWidth`
/// left of the pot to as far right, from `below` under it to `above` over it,
/// borders excluded. Of two zones that hold it, the nearer pot's.
int reached(const Script& s, Vec3 p, float halfWidth, float below, float above);
/// The pot nearest `p` (1 to 4), 0 when the scene has none.
int nearest(const Script& s, Vec3 p);
/// The pot's paint, opaque; white when it is missing.
Color colour(const Script& s, int k);
/// The pot's x, 0 when it is missing.
float x(const Script& s, int k);
/// The brush dipped in pot k: it shows the pot's paint, and the surfaces it
/// paints take it (keeping their alpha, how far they are painted). The paint.
Color dip(dg& brush, int k, std::initializer_list<const char*> surfaces);
/// The pot a player of this seed picks in painting scene `scene` (0, 1, ...):
/// another one in each.
inline int picked(uint32_t seed, int scene) { return 1 + static_cast<int>((seed + 3u * static_cast<uint32_t>(scene)) % 4u); }

}  // namespace hh::paintpots
