/*
 * Finds the paint pots by name and answers which one a point belongs to and what paint it holds.
 * The pots are searched for again on each call, so moved or recoloured ones are seen at once. Pot
 * numbers run from 1, which leaves 0 free to mean no pot.
 */
#include "touch/paint_pots.h"

#include <cmath>
#include <limits>

#include "platform/render/sprites.h"
#include "touch/dg.h"
#include "touch/drop_rules.h"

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
        // With pots at x 0 and 2 and a halfWidth of 1.5, a point at x 1.2 is in both zones; 0.8
        // beats 1.2, so pot 2 wins. On an exact tie the lower number stays.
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
        // Squared distance orders the pots just as the real one would, so no root is needed.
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

float x(const Script& s, int k) {
    GameObject* o = pot(s, k);
    return o ? o->transform().position().x : 0;
}

Color dip(dg& brush, int k, std::initializer_list<const char*> surfaces) {
    Color paint = colour(brush, k);
    drop::showPaintOnBrush(brush, paint);
    // The alpha is the progress paintStep reads, so a new dip recolours a half-painted surface
    // without restarting it.
    for (const char* name : surfaces)
        if (auto* sprite = brush.need<ToolkitSprite>(name)) sprite->setColor({paint.r, paint.g, paint.b, sprite->color.a});
    return paint;
}

}  // namespace hh::paintpots
