/*
 * Turns the scene's live objects into a back-to-front list of quads, and the main camera into the
 * view they are seen through. One walk over the objects appends items to a per-thread buffer:
 * sprites are filled in on the spot, while text and particles go through helpers that may add
 * several items or none. Each item gets a 64-bit key, and small key-and-index entries are sorted
 * in place of the items. The items are then copied once, in final order, into the caller's vector.
 */
#include "platform/render/draw_list.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/engine.h"
#include "platform/render/sprites.h"

namespace hh {

// Without a main camera the defaults of View stand, so the caller still gets a usable centre,
// extent and background.
View currentView(const Engine& engine, Vec2 screen) {
    View v;
    if (Camera* cam = engine.mainCamera()) {
        Vec3 p = cam->transform().position();
        v.center = {p.x, p.y};
        v.halfExtents = cam->halfExtents(screen);
        v.background = cam->backgroundColor;
    }
    return v;
}

// Packs both criteria into one integer, so a plain unsigned compare orders items. With order 0,
// depth 1 gives the low half 0x407fffff and depth 0 gives 0x7fffffff, so the greater depth comes
// first and is painted over.
uint64_t drawKey(int order, float depth) {
    if (depth == 0) depth = 0;  // -0 and 0 are one depth
    uint32_t bits;
    std::memcpy(&bits, &depth, sizeof bits);
    // Floats as integers that sort the same way, turned so that farther is smaller.
    uint32_t ascending = (bits & 0x80000000u) ? ~bits : bits | 0x80000000u;
    uint32_t farFirst = ~ascending;
    // Flipping the sign bit makes signed orders compare correctly as unsigned: -1 becomes
    // 0x7fffffff and 0 becomes 0x80000000. DrawItem::order() undoes the same flip, so the two must
    // change together.
    uint32_t ord = static_cast<uint32_t>(order) ^ 0x80000000u;
    return static_cast<uint64_t>(ord) << 32 | farFirst;
}

namespace {
// A cheap repeatable hash for particle directions.
float hash01(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    // 24 bits fit a float exactly, so the result runs from 0 to 1 with both ends possible.
    return static_cast<float>(x & 0xffffff) / static_cast<float>(0xffffff);
}

// Keeps no state per particle: each frame recomputes every one from its index and the system's
// age. Particle i is born at i / rate. With rate 10, lifetime 2 and age 5, count is 50 and first
// is 29; particle 29 is already 2.1 s old and is skipped, while 30 is just still drawn.
void addParticles(const Engine& engine, const ParticleSystem& ps, std::vector<DrawItem>& out) {
    double age = engine.time().time - ps.playStartedAt();
    Vec3 origin = ps.transform().position();
    // A system that does not loop stops emitting at its duration, but age runs on, so the
    // particles already born finish their lives.
    float emitTime = ps.looping ? static_cast<float>(age) : std::min(static_cast<float>(age), ps.duration);
    int count = static_cast<int>(emitTime * ps.rate);
    int first = std::max(0, count - static_cast<int>(ps.rate * ps.lifetime) - 1);
    uint64_t key = drawKey(ps.sortingOrder, origin.z);
    // At most 400 indices are visited, starting from the oldest. A rate of 0 gives a count of 0,
    // so the division by rate below is never reached.
    for (int i = first; i < count && i - first < 400; ++i) {
        float born = static_cast<float>(i) / ps.rate;
        float life = static_cast<float>(age) - born;
        if (life < 0 || life > ps.lifetime) continue;
        // Hashing the index gives a particle the same direction in every frame; a per-frame random
        // number would make it jump.
        float angle = hash01(static_cast<uint32_t>(i) * 2654435761u) * 2 * mathf::pi;
        // A different multiplier keeps speed from following the angle. The result lies between
        // half and all of the system's speed.
        float speed = ps.speed * (0.5f + 0.5f * hash01(static_cast<uint32_t>(i) * 40503u + 7));
        DrawItem& d = out.emplace_back();
        d.kind = DrawItem::Kind::particle;
        d.center = {origin.x + std::cos(angle) * speed * life, origin.y + std::sin(angle) * speed * life};
        float s = ps.particleSize * (1.f - 0.5f * life / ps.lifetime);
        d.size = {s, s};
        d.rotation = angle * 57.2958f + life * 180;
        d.fill = ps.color;
        d.fill.a *= 1.f - life / ps.lifetime;
        d.key = key;
    }
}

void addText(const TextMesh& tm, Vec3 pos, Vec3 scale, float rot, std::vector<DrawItem>& out) {
    // One item per line, the block centred on the object.
    std::string_view all = tm.text;
    size_t lines = 1 + static_cast<size_t>(std::count(all.begin(), all.end(), '\n'));
    float lineH = tm.characterSize * std::fabs(scale.y);
    // The first line is raised by half the span between first and last: three lines of height 1 at
    // y 0 land at 1, 0 and -1.
    float top = pos.y + lineH * (static_cast<float>(lines) - 1) / 2;
    uint64_t key = drawKey(tm.sortingOrder, pos.z);
    size_t start = 0;
    for (size_t i = 0; i < lines; ++i) {
        size_t nl = all.find('\n', start);
        std::string_view line = all.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        // After the last line nl is npos and this wraps to 0, which is harmless because the loop
        // ends there.
        start = nl + 1;
        // An empty line adds no item but keeps its place, since the height comes from i.
        if (line.empty()) continue;
        DrawItem& d = out.emplace_back();
        d.kind = DrawItem::Kind::text;
        d.text = line;
        d.tint = tm.color;
        d.size = {0, lineH};
        d.center = {pos.x, top - lineH * static_cast<float>(i)};
        d.rotation = rot;
        d.key = key;
    }
}

struct SortEntry {
    uint64_t key;
    uint32_t index;  // creation order breaks ties
    bool operator<(const SortEntry& o) const { return key != o.key ? key < o.key : index < o.index; }
};

// Stable least-significant-digit radix sort by key, a byte at a time,
// skipping the bytes every key shares (most scenes use a few orders and
// depths, so two to four passes); small lists take the comparison sort.
void sortEntries(std::vector<SortEntry>& v, std::vector<SortEntry>& scratch) {
    const size_t n = v.size();
    if (n < 256) {
        // std::sort is not stable; the index in the comparison is what keeps creation order among
        // equal keys.
        std::sort(v.begin(), v.end());
        return;
    }
    // One pass fills the histograms for all eight bytes. They stay valid because the later passes
    // only reorder entries.
    uint32_t counts[8][256] = {};
    for (const SortEntry& e : v)
        for (int b = 0; b < 8; ++b) ++counts[b][(e.key >> (8 * b)) & 0xff];
    scratch.resize(n);
    SortEntry* from = v.data();
    SortEntry* to = scratch.data();
    for (int b = 0; b < 8; ++b) {
        uint32_t* c = counts[b];
        // If the first entry's byte value accounts for all n entries, this pass could not change
        // the order.
        if (c[(from[0].key >> (8 * b)) & 0xff] == n) continue;  // one value: nothing to do
        uint32_t sum = 0;
        // Turns counts into start positions: 3, 0, 2 becomes 0, 3, 3.
        for (int i = 0; i < 256; ++i) {
            uint32_t k = c[i];
            c[i] = sum;
            sum += k;
        }
        // Walking forwards keeps entries with equal bytes in their earlier order. The later passes
        // rely on that, and so do ties, as the entries arrive in creation order.
        for (size_t i = 0; i < n; ++i) to[c[(from[i].key >> (8 * b)) & 0xff]++] = from[i];
        std::swap(from, to);
    }
    // An odd number of passes leaves the result in scratch, so it has to be copied back.
    if (from != v.data()) std::copy(from, from + n, v.data());
}
}  // namespace

void buildDrawList(const Engine& engine, std::vector<DrawItem>& out) {
    // Kept between frames so that a steady scene allocates nothing.
    thread_local std::vector<DrawItem> built;
    thread_local std::vector<SortEntry> order, scratch;
    built.clear();
    const MaterialLibrary& materials = engine.materials();
    for (GameObject* o : engine.objects()) {
        if (o->pendingDestroy() || !o->activeInHierarchy()) continue;
        const auto& comps = o->components();
        bool any = false;
        // Looks for something drawable first, so that other objects skip the world transform work
        // below.
        for (const auto& comp : comps) any |= comp->drawKind() != kNotDrawn;
        if (!any) continue;
        const Transform& t = o->transform();
        Vec3 pos = t.position();
        Vec3 scale = t.lossyScale();
        float rot = t.worldRotationZ();
        for (const auto& comp : comps) {
            Component* c = comp.get();
            uint8_t kind = c->drawKind();
            if (kind == kNotDrawn || !c->enabled() || c->pendingRemoval()) continue;
            switch (kind) {
                case kToolkitSprite: {
                    auto* ts = static_cast<ToolkitSprite*>(c);
                    if (ts->color.a <= 0) break;
                    const SpriteDef* def = ts->def();
                    if (!def) break;
                    DrawItem& d = built.emplace_back();
                    d.texture = def->texture;
                    d.fill = def->fill;
                    d.tint = ts->color;
                    // Sizes use the scale's magnitude; its sign survives only as the flip flags.
                    d.size = {def->size.x * std::fabs(scale.x), def->size.y * std::fabs(scale.y)};
                    d.flipX = scale.x < 0;
                    d.flipY = scale.y < 0;
                    d.center = {pos.x, pos.y};
                    d.rotation = rot;
                    d.key = drawKey(ts->sortingOrder, pos.z);
                    break;
                }
                case kSpriteRenderer: {
                    auto* sr = static_cast<SpriteRenderer*>(c);
                    if (sr->color.a <= 0) break;
                    const SpriteDef* def = sr->def();
                    if (!def) break;
                    DrawMode mode = sr->mode();
                    // A simple sprite takes its size from the definition, a sliced or tiled one
                    // from the renderer.
                    Vec2 base = mode == DrawMode::simple ? def->size : sr->size;
                    Vec2 size{base.x * std::fabs(scale.x), base.y * std::fabs(scale.y)};
                    if (size.x <= 0 || size.y <= 0) break;
                    DrawItem& d = built.emplace_back();
                    d.texture = def->texture;
                    d.fill = def->fill;
                    d.tint = sr->color;
                    d.size = size;
                    d.tiled = mode == DrawMode::tiled;
                    // A tile ignores the renderer's size: a 2-wide sprite in a 10-wide renderer at
                    // scale 1 repeats five times.
                    if (d.tiled) d.tileSize = {def->size.x * std::fabs(scale.x), def->size.y * std::fabs(scale.y)};
                    d.sliced = mode == DrawMode::sliced;
                    if (!sr->material.empty()) d.uvOffset = materials.textureOffset(sr->material);
                    // Shift from the pivot to the centre, turned with the object.
                    float dx = (0.5f - sr->pivot.x) * size.x, dy = (0.5f - sr->pivot.y) * size.y;
                    float r = rot * mathf::pi / 180.f;
                    float cr = rot == 0 ? 1.f : std::cos(r), sn = rot == 0 ? 0.f : std::sin(r);
                    // With pivot (0, 0.5), size 4 × 2 and a turn of 90 degrees, dx is 2 and dy 0,
                    // so the centre lies 2 above the object.
                    d.center = {pos.x + cr * dx - sn * dy, pos.y + sn * dx + cr * dy};
                    d.rotation = rot;
                    d.key = drawKey(sr->sortingOrder, pos.z);
                    break;
                }
                case kTextMesh: {
                    auto* tm = static_cast<TextMesh*>(c);
                    if (!tm->text.empty() && tm->color.a > 0) addText(*tm, pos, scale, rot, built);
                    break;
                }
                case kParticles: {
                    auto* ps = static_cast<ParticleSystem*>(c);
                    if (ps->isPlaying()) addParticles(engine, *ps, built);
                    break;
                }
                default: break;
            }
        }
    }
    order.clear();
    order.reserve(built.size());
    // Indices follow the walk over objects and components, which is what creation order means
    // here.
    for (size_t i = 0; i < built.size(); ++i) order.push_back({built[i].key, static_cast<uint32_t>(i)});
    sortEntries(order, scratch);
    out.resize(built.size());
    for (size_t i = 0; i < order.size(); ++i) out[i] = built[order[i].index];
}

}  // namespace hh
