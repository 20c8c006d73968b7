#include "platform/render/draw_list.h"

#include <algorithm>
#include <cmath>

#include "platform/core/engine.h"
#include "platform/render/sprites.h"

namespace hh {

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

namespace {
// The image a sprite shows: its own file, else the collection's convention.
std::string imageOf(const std::string& collection, const SpriteDef& def) {
    if (!def.image.empty()) return def.image;
    return "sprites/" + collection + "/" + def.name + ".png";
}

// A cheap repeatable hash for particle directions.
float hash01(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return static_cast<float>(x & 0xffffff) / static_cast<float>(0xffffff);
}

void addParticles(const Engine& engine, const ParticleSystem& ps, std::vector<DrawItem>& out, size_t& seq) {
    double age = engine.time().time - ps.playStartedAt();
    Vec3 origin = ps.transform().position();
    float emitTime = ps.looping ? static_cast<float>(age) : std::min(static_cast<float>(age), ps.duration);
    int count = static_cast<int>(emitTime * ps.rate);
    int first = std::max(0, count - static_cast<int>(ps.rate * ps.lifetime) - 1);
    for (int i = first; i < count && i - first < 400; ++i) {
        float born = static_cast<float>(i) / ps.rate;
        float life = static_cast<float>(age) - born;
        if (life < 0 || life > ps.lifetime) continue;
        float angle = hash01(static_cast<uint32_t>(i) * 2654435761u) * 2 * mathf::pi;
        float speed = ps.speed * (0.5f + 0.5f * hash01(static_cast<uint32_t>(i) * 40503u + 7));
        DrawItem d;
        d.kind = DrawItem::Kind::particle;
        d.center = {origin.x + std::cos(angle) * speed * life, origin.y + std::sin(angle) * speed * life};
        float s = ps.particleSize * (1.f - 0.5f * life / ps.lifetime);
        d.size = {s, s};
        d.rotation = angle * 57.2958f + life * 180;
        d.fill = ps.color;
        d.fill.a *= 1.f - life / ps.lifetime;
        d.order = ps.sortingOrder;
        d.depth = origin.z;
        d.sequence = seq++;
        out.push_back(d);
    }
}
}  // namespace

void buildDrawList(const Engine& engine, std::vector<DrawItem>& out) {
    out.clear();
    size_t seq = 0;
    for (GameObject* o : engine.objects()) {
        if (o->pendingDestroy() || !o->activeInHierarchy()) continue;
        const Transform& t = o->transform();
        Vec3 pos = t.position();
        Vec3 scale = t.lossyScale();
        float rot = t.worldRotationZ();
        for (const auto& comp : o->components()) {
            Component* c = comp.get();
            if (!c->enabled() || c->pendingRemoval()) continue;
            DrawItem d;
            d.rotation = rot;
            d.depth = pos.z;
            if (auto* ts = dynamic_cast<ToolkitSprite*>(c)) {
                const SpriteDef* def = ts->def();
                if (!def || ts->color.a <= 0) continue;
                d.image = imageOf(ts->collection, *def);
                d.fill = def->fill;
                d.tint = ts->color;
                d.size = {def->size.x * std::fabs(scale.x), def->size.y * std::fabs(scale.y)};
                d.flipX = scale.x < 0;
                d.flipY = scale.y < 0;
                d.center = {pos.x, pos.y};
                d.order = ts->sortingOrder;
            } else if (auto* sr = dynamic_cast<SpriteRenderer*>(c)) {
                const SpriteDef* def = sr->def();
                if (!def || sr->color.a <= 0) continue;
                d.image = imageOf(sr->collection, *def);
                d.fill = def->fill;
                d.tint = sr->color;
                Vec2 base = sr->mode() == DrawMode::simple ? def->size : sr->size;
                d.size = {base.x * std::fabs(scale.x), base.y * std::fabs(scale.y)};
                if (d.size.x <= 0 || d.size.y <= 0) continue;
                d.tiled = sr->mode() == DrawMode::tiled;
                if (d.tiled) d.tileSize = {def->size.x * std::fabs(scale.x), def->size.y * std::fabs(scale.y)};
                d.sliced = sr->mode() == DrawMode::sliced;
                if (!sr->material.empty()) d.uvOffset = engine.materials().textureOffset(sr->material);
                // Shift from the pivot to the centre, turned with the object.
                float dx = (0.5f - sr->pivot.x) * d.size.x, dy = (0.5f - sr->pivot.y) * d.size.y;
                float r = rot * mathf::pi / 180.f;
                d.center = {pos.x + std::cos(r) * dx - std::sin(r) * dy, pos.y + std::sin(r) * dx + std::cos(r) * dy};
                d.order = sr->sortingOrder;
            } else if (auto* tm = dynamic_cast<TextMesh*>(c)) {
                if (tm->text.empty() || tm->color.a <= 0) continue;
                // One item per line, the block centred on the object.
                std::vector<std::string> lines;
                size_t start = 0;
                for (size_t nl; (nl = tm->text.find('\n', start)) != std::string::npos; start = nl + 1)
                    lines.push_back(tm->text.substr(start, nl - start));
                lines.push_back(tm->text.substr(start));
                float lineH = tm->characterSize * std::fabs(scale.y);
                float top = pos.y + lineH * (static_cast<float>(lines.size()) - 1) / 2;
                for (size_t i = 0; i < lines.size(); ++i) {
                    if (lines[i].empty()) continue;
                    DrawItem line = d;
                    line.kind = DrawItem::Kind::text;
                    line.text = std::move(lines[i]);
                    line.tint = tm->color;
                    line.size = {0, lineH};
                    line.center = {pos.x, top - lineH * static_cast<float>(i)};
                    line.order = tm->sortingOrder;
                    line.sequence = seq++;
                    out.push_back(std::move(line));
                }
                continue;
            } else if (auto* ps = dynamic_cast<ParticleSystem*>(c)) {
                if (ps->isPlaying()) addParticles(engine, *ps, out, seq);
                continue;
            } else {
                continue;
            }
            d.sequence = seq++;
            out.push_back(std::move(d));
        }
    }
    std::stable_sort(out.begin(), out.end(), [](const DrawItem& a, const DrawItem& b) {
        if (a.order != b.order) return a.order < b.order;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.sequence < b.sequence;
    });
}

}  // namespace hh
