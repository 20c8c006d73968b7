#include "flow/houses.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>

#include "platform/render/sprites.h"

namespace hh {

namespace {

using json = nlohmann::json;

// The house as the finale lays it out, from the centre of its front: the
// parts a picture draws and where the decorations sit unless the record
// says otherwise.
struct Part {
    const char* name;    // object made for it
    const char* sprite;  // in the "keepsake" collection
    Vec2 at, size;
    int order;  // above the picture's lowest part
};
constexpr Part kParts[] = {
    {"left wall", "side", {-4.045f, 0}, {2.1f, 4.8f}, 0},
    {"right wall", "side", {3.71f, 0.745f}, {1.42f, 5.8f}, 0},
    {"house front", "front", {0, 0}, {5.95f, 4.84f}, 1},
    {"house roof", "roof", {0, 3.11f}, {6.6f, 1.5f}, 2},
};
struct Decoration {
    const char* sprite;
    Vec2 at, size;
};
constexpr Decoration kDecorations[9] = {
    {"window blue", {-1.88f, 1.41f}, {1, 1}},       {"window green", {1.92f, 1.41f}, {1, 1}},
    {"door", {0.02f, -1.14f}, {1, 1.4f}},           {"flowers red", {-2.18f, -1.79f}, {1, 0.8f}},
    {"flowers yellow", {2.22f, -1.79f}, {1, 0.8f}}, {"clock", {0.02f, 1.41f}, {1, 1}},
    {"roof window", {-1.58f, 3.06f}, {1, 0.8f}},    {"bird", {1.62f, 3.06f}, {1, 0.8f}},
    {"star", {0.02f, 4.06f}, {1.3f, 1.1f}},
};
// The whole drawing's box around the front's centre.
constexpr float kLeft = -5.1f, kRight = 4.45f, kBottom = -2.45f, kTop = 4.65f;
constexpr float kMaxPlace = 50;  // a decoration farther out is no house of ours

bool place(const json& j, Vec2& out) {
    if (!j.is_array() || j.size() != 2 || !j[0].is_number() || !j[1].is_number()) return false;
    float x = j[0].get<float>(), y = j[1].get<float>();  // the scene files' numbers are read the same way
    if (!std::isfinite(x) || !std::isfinite(y) || std::fabs(x) > kMaxPlace || std::fabs(y) > kMaxPlace)
        return false;
    out = {x, y};
    return true;
}

// The date from days since 1970-01-01 by the civil calendar's arithmetic (no
// time zone library: the page then carries none).
std::string utcNow() {
    const long long secs =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    const long long days = secs / 86400, rest = secs % 86400;
    const long long z = days + 719468, era = z / 146097, doe = z - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100), mp = (5 * doy + 2) / 153;
    const long long d = doy - (153 * mp + 2) / 5 + 1, m = mp < 10 ? mp + 3 : mp - 9;
    const long long y = yoe + era * 400 + (m <= 2);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lldT%02lld:%02lld:%02lldZ", y, m, d, rest / 3600, rest / 60 % 60,
                  rest % 60);
    return buf;
}

// Milliseconds that never repeat within one run, then a part of this run's
// own (when it started, to the nanosecond, and where its memory lies), so
// that houses of one second still sort in the order they were built and two
// copies of the game never make the same id.
std::string freshId() {
    // Atomic: two engines in one process (the tests' two copies) keep houses at once.
    static std::atomic<long long> last{0};
    static const unsigned long long run =
        static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        reinterpret_cast<uintptr_t>(&last) * 0x9e3779b97f4a7c15ull;
    const long long now = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    long long prev = last.load(), ms = 0;
    do ms = std::max(now, prev + 1);
    while (!last.compare_exchange_weak(prev, ms));
    char buf[48];
    std::snprintf(buf, sizeof buf, "%013lld-%08x", ms, static_cast<unsigned>(run ^ (run >> 32)));
    return buf;
}

}  // namespace

std::string colourText(Color c) {
    auto byte = [](float v) { return static_cast<int>(std::lround(std::clamp(v, 0.f, 1.f) * 255)); };
    char buf[8];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", byte(c.r), byte(c.g), byte(c.b));
    return buf;
}

std::optional<Color> colourFrom(const std::string& t) {
    if (t.size() != 7 || t[0] != '#') return std::nullopt;
    int v[3];
    for (int i = 0; i < 3; ++i) {
        int n = 0;
        for (int k = 0; k < 2; ++k) {
            char c = t[1 + 2 * i + k];
            int d = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
            if (d < 0) return std::nullopt;
            n = n * 16 + d;
        }
        v[i] = n;
    }
    return Color{v[0] / 255.f, v[1] / 255.f, v[2] / 255.f, 1};
}

json houseRecord(const House& h) {
    json r = json::object();
    r["id"] = h.id;
    r["when"] = h.when;
    r["front"] = colourText(h.front);
    r["walls"] = colourText(h.walls);
    json& places = r["decorations"];
    for (size_t k = 0; k < h.decorations.size(); ++k) {
        json& at = places[k];
        at[0] = std::round(double(h.decorations[k].x) * 1000) / 1000;
        at[1] = std::round(double(h.decorations[k].y) * 1000) / 1000;
    }
    return r;
}

std::optional<House> readHouse(const json& r) {
    if (!r.is_object()) return std::nullopt;
    House h;
    const std::string* texts[4];
    const char* keys[4] = {"id", "when", "front", "walls"};
    for (int i = 0; i < 4; ++i) {
        auto it = r.find(keys[i]);
        if (it == r.end() || !it->is_string()) return std::nullopt;
        texts[i] = &it->get_ref<const std::string&>();
    }
    h.id = *texts[0];
    h.when = *texts[1];
    auto front = colourFrom(*texts[2]);
    auto walls = colourFrom(*texts[3]);
    if (!front || !walls) return std::nullopt;
    h.front = *front;
    h.walls = *walls;
    auto d = r.find("decorations");
    if (d == r.end() || !d->is_array() || d->size() != h.decorations.size()) return std::nullopt;
    for (size_t k = 0; k < h.decorations.size(); ++k)
        if (!place((*d)[k], h.decorations[k])) return std::nullopt;
    return h;
}

RecordRules houseRules() {
    return {.keep = kHousesKept, .valid = [](const json& r) { return readHouse(r).has_value(); }};
}

std::vector<House> keptHouses(Engine& e) {
    std::vector<House> out;
    const auto& all = e.records().records();
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (auto h = readHouse(*it)) out.push_back(std::move(*h));
    return out;
}

void keepHouse(Engine& e, House h) {
    h.when = utcNow();
    h.id = freshId();
    e.records().add(houseRecord(h));
    e.log().info("house kept: front " + colourText(h.front) + ", walls " + colourText(h.walls));
}

House HouseInHand::house = [] {
    House h;
    for (size_t k = 0; k < h.decorations.size(); ++k) h.decorations[k] = kDecorations[k].at;
    return h;
}();

void HouseInHand::reset() {
    House fresh;
    for (size_t k = 0; k < fresh.decorations.size(); ++k) fresh.decorations[k] = kDecorations[k].at;
    house = fresh;
}

float HousePicture::aspect() { return (kRight - kLeft) / (kTop - kBottom); }

void HousePicture::start() {
    std::vector<House> kept = keptHouses(engine());
    if (house >= 1 && static_cast<size_t>(house) <= kept.size()) draw(kept[static_cast<size_t>(house) - 1]);
}

void HousePicture::clear() {
    Transform& t = transform();
    for (int i = t.childCount() - 1; i >= 0; --i) engine().destroy(&t.child(i)->gameObject());
    drawn_ = false;
}

void HousePicture::draw(const House& h) {
    clear();
    const float s = height / (kTop - kBottom);
    const Vec2 mid{(kLeft + kRight) / 2, (kBottom + kTop) / 2};
    auto make = [&](const std::string& name, const char* sprite, Vec2 at, Vec2 size, int order,
                    Color colour) {
        GameObject* o = engine().createObject(name, &transform());
        auto* ts = o->addComponent<ToolkitSprite>();
        ts->collection = collection;
        ts->sprite = sprite;
        ts->color = colour;
        ts->sortingOrder = sortingOrder + order;
        const SpriteDef* d = ts->def();
        Vec2 drawn = d ? d->size : Vec2{1, 1};
        // In the picture's own units, so that its scale (a pop-in, a press) carries the parts.
        o->transform().setLocalPosition({(at.x - mid.x) * s, (at.y - mid.y) * s, -0.001f * order});
        o->transform().setLocalScale({size.x * s / drawn.x, size.y * s / drawn.y, 1});
    };
    for (const Part& p : kParts)
        make(p.name, p.sprite, p.at, p.size, p.order,
             std::string(p.sprite) == "side"    ? h.walls
             : std::string(p.sprite) == "front" ? h.front
                                                : white(1));
    for (size_t k = 0; k < h.decorations.size(); ++k)
        make("decoration" + std::to_string(k + 1), kDecorations[k].sprite, h.decorations[k],
             kDecorations[k].size, 3, white(1));
    drawn_ = true;
    if (GameObject* stock = replaces.get()) stock->setActive(false);
}

HH_MESSAGES(HousePicture)
HH_FIELDS(HousePicture, house, height, sortingOrder, replaces, collection)

}  // namespace hh
