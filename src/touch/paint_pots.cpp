#include "touch/paint_pots.h"

#include <cmath>
#include <limits>

#include "platform/render/sprites.h"

namespace hh::paintpots {

std::string name(int k) { return "Bucket" + std::to_string(k); }

namespace {
GameObject* pot(const Script& s, int k) { return s.find(name(k)); }
}  // namespace

int reached(const Script& s, Vec3 p, float halfWidth, float below, float above) {
    int best = 0;
    float bestDx = std::numeric_limits<float>::max();
    for (int k = 1; k <= kPots; ++k) {
        GameObject* o = pot(s, k);
        if (!o) continue;
        Vec3 q = o->transform().position();
        float dx = std::fabs(p.x - q.x);
        if (dx < halfWidth && q.y - below < p.y && p.y < q.y + above && dx < bestDx) {
            best = k;
            bestDx = dx;
        }
    }
    return best;
}

int nearest(const Script& s, Vec3 p) {
    int best = 0;
    float bestD = std::numeric_limits<float>::max();
    for (int k = 1; k <= kPots; ++k) {
        GameObject* o = pot(s, k);
        if (!o) continue;
        Vec3 q = o->transform().position();
        float d = (p.x - q.x) * (p.x - q.x) + (p.y - q.y) * (p.y - q.y);
        if (d < bestD) {
            best = k;
            bestD = d;
        }
    }
    return best;
}

Color colour(const Script& s, int k) {
    GameObject* o = pot(s, k);
    auto* ts = o ? o->getComponent<ToolkitSprite>() : nullptr;
    if (!ts) return white(1);
    Color c = ts->color;
    c.a = 1;
    return c;
}

}  // namespace hh::paintpots
