/*
 * Turns the JSON and sound files of an assets folder into checked scene data, and builds live
 * object trees from it. loadAssets fills the sprite and sound libraries before it parses a scene,
 * because component checks look names up in them. parseScene reads objects, gives each component a
 * prototype, lays included and own objects out in one numbered list and resolves reference paths
 * to numbers in that list. build later walks the same list, cloning prototypes and turning the
 * numbers into pointers. install hands an engine the libraries and a callback that runs build for
 * a scene name.
 */
#include "content/content.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <set>
#include <unordered_map>

#include "platform/audio/sound_file.h"
#include "platform/core/files.h"
#include "platform/services/log.h"
#include "platform/services/strings.h"
#include "content/json_reader.h"
#include "platform/core/engine.h"
#include "platform/core/lookups.h"
#include "platform/physics/collider.h"
#include "platform/physics/physics2d.h"

namespace hh {

using nlohmann::json;

const std::vector<std::string>& gameBuildList() { return SceneChain::game().buildList(); }

// chain_ is a plain pointer into the object ownChain_ shares, so the owner is replaced first and
// the pointer taken from it afterwards. A reference taken from an earlier own chain can dangle
// after this call.
void Content::setChain(SceneChain chain) {
    ownChain_ = std::make_shared<const SceneChain>(std::move(chain));
    chain_ = ownChain_.get();
}

namespace {


bool readFile(const std::string& p, std::string& out) { return readWholeFile(p, out); }

// Writes as many floats as the list holds and leaves the rest of `out` alone, so callers preset
// the optional ones: with {1, 1, 1, 1} a colour [0.5, 0, 0] keeps alpha 1. `out` needs room for
// maxN floats. A wrong element stops the loop with the earlier ones already written, so the buffer
// means nothing after false.
bool numbers(const json& j, size_t minN, size_t maxN, float* out) {
    if (!j.is_array() || j.size() < minN || j.size() > maxN) return false;
    for (size_t i = 0; i < j.size(); ++i) {
        if (!j[i].is_number()) return false;
        out[i] = j[i].get<float>();
    }
    return true;
}

// Farther out nothing is ever seen or reached: a typo, not a place.
constexpr float kMaxPosition = 100000;
// The comparison is written as a negated "within" because NaN fails each comparison: it is refused
// here, where a plain "greater than" test would let it through. The limit itself, 100000, still
// passes.
bool placeable(const float* f, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!(std::fabs(f[i]) <= kMaxPosition)) return false;
    return true;
}
// Negated for the same reason as in placeable, so NaN is refused; infinity is above 0 and needs
// the test of its own.
bool positive(const float* f, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (!(f[i] > 0) || !std::isfinite(f[i])) return false;
    return true;
}
// The number is spelled out in the text, so it has to change together with kMaxPosition.
const char* const kFarAway = "a position within -100000 to 100000 on each axis";

// Accepts a whole number however the JSON spells it: 3 and 3.0 both give 3, while 3.5 and
// 3000000000 are refused. `out` is written only on success, so a field keeps its default after a
// failure.
bool integer(const json& j, int& out) {
    // The unsigned case has to come first, because is_number_integer() is true for unsigned values
    // too. 18446744073709551615 read as int64_t would turn into -1 and pass the range test below.
    if (j.is_number_unsigned()) {
        auto v = j.get<uint64_t>();
        if (v > static_cast<uint64_t>(INT32_MAX)) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (j.is_number_integer()) {
        auto v = j.get<int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) return false;
        out = static_cast<int>(v);
        return true;
    }
    if (j.is_number_float()) {
        double d = j.get<double>();
        if (std::floor(d) != d || d < INT32_MIN || d > INT32_MAX) return false;
        out = static_cast<int>(d);
        return true;
    }
    return false;
}


// Sets a component's fields from its JSON keys, checking each value's kind,
// and records where each reference field points. The first problem is kept;
// unknown keys are found afterwards from `seen`.
class FieldReader : public FieldVisitor {
public:
    // Keeps references to both arguments, so the JSON object and the slot list must outlive the
    // reader. Slots are appended, which is why prepareComponents clears the list first.
    FieldReader(const json& j, std::vector<ComponentData::RefSlot>& refs) : j_(j), refs_(refs) {}

    // Holds the names the component asked for, whether or not the JSON has them. A JSON key that
    // is not in here after the visit belongs to no field.
    std::set<std::string> seen;
    // An empty `problem` means that the values read so far were fine; the visit itself never stops
    // early, so the caller tests this afterwards.
    std::string badField, problem;

    // The pattern of the value overloads: a missing key leaves `v` as the component's constructor
    // set it, and a value of the wrong kind is noted through fail() without touching `v`.
    void field(const char* n, float& v) override {
        if (const json* x = at(n)) {
            if (x->is_number())
                v = x->get<float>();
            else
                fail(n, "expected a number");
        }
    }
    void field(const char* n, int& v) override {
        if (const json* x = at(n))
            if (!integer(*x, v)) fail(n, "expected a whole number");
    }
    void field(const char* n, bool& v) override {
        if (const json* x = at(n)) {
            if (x->is_boolean())
                v = x->get<bool>();
            else
                fail(n, "expected true or false");
        }
    }
    void field(const char* n, std::string& v) override {
        if (const json* x = at(n)) {
            if (x->is_string())
                v = x->get<std::string>();
            else
                fail(n, "expected a text");
        }
    }
    void field(const char* n, Vec2& v) override {
        if (const json* x = at(n)) {
            float f[2];
            if (numbers(*x, 2, 2, f))
                v = {f[0], f[1]};
            else
                fail(n, "expected [x, y]");
        }
    }
    void field(const char* n, Vec3& v) override {
        if (const json* x = at(n)) {
            float f[3];
            if (numbers(*x, 3, 3, f))
                v = {f[0], f[1], f[2]};
            else
                fail(n, "expected [x, y, z]");
        }
    }
    void field(const char* n, Color& v) override {
        if (const json* x = at(n)) {
            // Alpha starts at 1, so a colour given as [r, g, b] is opaque.
            float f[4] = {1, 1, 1, 1};
            if (numbers(*x, 3, 4, f))
                v = {f[0], f[1], f[2], f[3]};
            else
                fail(n, "expected a colour [r, g, b, a] or [r, g, b]");
        }
    }
    // An absent reference field keeps the component's default; where a given
    // one points is found for each scene (an include's may point into it).
    void field(const char* n, ObjectRef&) override {
        // A slot is added even when the key is absent. RefSetter counts reference fields in
        // visiting order, so slot k must belong to the k-th reference field; skipping absent ones
        // would shift the later references onto the wrong fields.
        ComponentData::RefSlot& slot = refs_.emplace_back();
        slot.field = n;
        if (const json* x = at(n)) {
            slot.given = true;
            std::string path;
            if (ref(n, *x, path)) slot.paths.push_back(std::move(path));
        }
    }
    void field(const char* n, std::vector<ObjectRef>&) override {
        ComponentData::RefSlot& slot = refs_.emplace_back();
        slot.field = n;
        const json* x = at(n);
        if (!x) return;
        // Set before the elements are read, so an empty list counts as given and RefSetter clears
        // the component's default list, while an absent key leaves that default alone.
        slot.given = true;
        if (!x->is_array()) return fail(n, "expected a list of object references");
        for (const json& e : *x) {
            std::string path;
            if (!ref(n, e, path)) return;
            slot.paths.push_back(std::move(path));
        }
    }
    void field(const char* n, std::vector<std::string>& v) override {
        const json* x = at(n);
        if (!x) return;
        bool ok =
            x->is_array() && std::all_of(x->begin(), x->end(), [](const json& e) { return e.is_string(); });
        if (!ok) return fail(n, "expected a list of texts");
        v = x->get<std::vector<std::string>>();
    }
    void field(const char* n, std::vector<int>& v) override {
        const json* x = at(n);
        if (!x) return;
        if (!x->is_array()) return fail(n, "expected a list of whole numbers");
        // Collected aside first, so a list with a bad element, such as [1, 2.5], leaves the
        // component's default whole instead of half replaced.
        std::vector<int> out;
        for (const json& e : *x) {
            int i = 0;
            if (!integer(e, i)) return fail(n, "expected a list of whole numbers");
            out.push_back(i);
        }
        v = std::move(out);
    }
    void field(const char* n, std::vector<float>& v) override {
        const json* x = at(n);
        if (!x) return;
        bool ok =
            x->is_array() && std::all_of(x->begin(), x->end(), [](const json& e) { return e.is_number(); });
        if (!ok) return fail(n, "expected a list of numbers");
        v = x->get<std::vector<float>>();
    }

private:
    // Notes the name before looking it up, so each field visited through here counts as known. The
    // pointer returned leads into the JSON and is null when the key is absent.
    const json* at(const char* n) {
        seen.insert(n);
        auto it = j_.find(n);
        return it == j_.end() ? nullptr : &*it;
    }
    void fail(const char* n, std::string why) {
        if (problem.empty()) {
            badField = n;
            problem = std::move(why);
        }
    }
    // A JSON null is accepted and leaves `out` empty. The empty path is still stored by the
    // callers, and resolveRefs turns it into -1, so null means "no object" rather than "not
    // given".
    bool ref(const char* n, const json& x, std::string& out) {
        if (x.is_null()) return true;
        if (!x.is_string()) {
            fail(n, "expected an object reference (a name path)");
            return false;
        }
        out = x.get<std::string>();
        return true;
    }
    const json& j_;
    std::vector<ComponentData::RefSlot>& refs_;
};

// Points a copied prototype's reference fields at the built objects.
class RefSetter : public RefFieldVisitor {
public:
    // `slots` and `targets` run side by side: entry k of both describes the k-th reference field.
    // The setter only borrows its arguments, so it is used up before any of them goes away.
    RefSetter(const std::vector<ComponentData::RefSlot>& slots, const std::vector<std::vector<int>>& targets,
              const std::vector<GameObject*>& made, GameObject* camera)
        : slots_(slots), targets_(targets), made_(made), camera_(camera) {}
    using RefFieldVisitor::field;
    void field(const char*, ObjectRef& v) override {
        // The counter moves on before the test for a given value, since a field that keeps its
        // default still takes up a slot.
        size_t k = next_++;
        if (!slots_[k].given) return;
        const auto& t = targets_[k];
        v = t.empty() ? ObjectRef() : ObjectRef(object(t[0]));
    }
    void field(const char*, std::vector<ObjectRef>& v) override {
        size_t k = next_++;
        if (!slots_[k].given) return;
        // The list from the file replaces the component's default list rather than adding to it. A
        // null element stays as an empty reference, so the positions of the others do not shift.
        v.clear();
        for (int i : targets_[k]) v.emplace_back(object(i));
    }

private:
    // The camera is created outside the scene's list and has no entry in `made`, so its marker is
    // tested before the index is used. Other negative numbers give a null pointer.
    GameObject* object(int i) const {
        return i == SceneData::kCamera ? camera_ : i < 0 ? nullptr : made_[static_cast<size_t>(i)];
    }
    const std::vector<ComponentData::RefSlot>& slots_;
    const std::vector<std::vector<int>>& targets_;
    const std::vector<GameObject*>& made_;
    GameObject* camera_;
    // Never reset, so one setter serves one visit of one component; build makes a new one each
    // time.
    size_t next_ = 0;
};

// ---- structure -----------------------------------------------------------------

struct ParseCtx {
    std::string file;
    std::string* error;
    // Returns false so that a parser can report and leave in one statement, `return
    // ctx.fail(...)`.
    bool fail(const std::string& path, const std::string& field, const std::string& why) {
        *error = contentError(file, path, field, why);
        return false;
    }
};

// Fills `out` from one JSON object and calls itself for the children, handing down the path so
// that messages can say where the object sits, as in "Room/Door". The first problem ends the whole
// parse; `out` is then half filled and must not be used.
bool parseObject(const json& j, const std::string& parentPath, ParseCtx& ctx, ObjectData& out) {
    if (!j.is_object()) return ctx.fail(parentPath, "objects", "expected an object");
    // The name is read ahead of the loop because the messages for the other keys need the path,
    // whatever order the keys come in.
    auto nameIt = j.find("name");
    if (nameIt == j.end() || !nameIt->is_string() || nameIt->get<std::string>().empty())
        return ctx.fail(parentPath.empty() ? "?" : parentPath + "/?", "name", "every object needs a name");
    out.name = nameIt->get<std::string>();
    // Kept on each object because a scene mixes objects from several files; later errors about
    // references or components then name the include an object came from.
    out.file = ctx.file;
    std::string path = parentPath.empty() ? out.name : parentPath + "/" + out.name;

    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const json& v = it.value();
        float f[3];
        if (key == "name") {
        } else if (key == "tag") {
            if (!v.is_string()) return ctx.fail(path, key, "expected a text");
            out.tag = v.get<std::string>();
        } else if (key == "active") {
            if (!v.is_boolean()) return ctx.fail(path, key, "expected true or false");
            out.active = v.get<bool>();
        } else if (key == "position") {
            // z is optional here: [3, 4] becomes (3, 4, 0). For a scale the preset is 1 instead,
            // so [2, 2] does not flatten z to nothing.
            f[2] = 0;
            if (!numbers(v, 2, 3, f)) return ctx.fail(path, key, "expected [x, y] or [x, y, z]");
            if (!placeable(f, 3)) return ctx.fail(path, key, kFarAway);
            out.position = {f[0], f[1], f[2]};
        } else if (key == "rotation") {
            if (!v.is_number()) return ctx.fail(path, key, "expected degrees about z");
            out.rotation = v.get<float>();
        } else if (key == "scale") {
            f[2] = 1;
            if (!numbers(v, 2, 3, f)) return ctx.fail(path, key, "expected [x, y] or [x, y, z]");
            out.scale = {f[0], f[1], f[2]};
        } else if (key == "components") {
            if (!v.is_array()) return ctx.fail(path, key, "expected a list of components");
            for (const json& c : v) {
                if (!c.is_object()) return ctx.fail(path, key, "expected {\"type\": ..., fields...}");
                auto t = c.find("type");
                if (t == c.end() || !t->is_string())
                    return ctx.fail(path, "type", "every component needs a type");
                ComponentData cd;
                cd.type = t->get<std::string>();
                auto en = c.find("enabled");
                if (en != c.end()) {
                    if (!en->is_boolean())
                        return ctx.fail(path, cd.type + ".enabled", "expected true or false");
                    cd.enabled = en->get<bool>();
                }
                // "type" and "enabled" are handled here and left out of the copy.
                // prepareComponents refuses keys the component did not ask for, so leaving them in
                // would make it report them as unknown.
                cd.fields = json::object();
                for (auto f2 = c.begin(); f2 != c.end(); ++f2)
                    if (f2.key() != "type" && f2.key() != "enabled") cd.fields[f2.key()] = f2.value();
                out.components.push_back(std::move(cd));
            }
        } else if (key == "children") {
            if (!v.is_array()) return ctx.fail(path, key, "expected a list of objects");
            for (const json& c : v) {
                ObjectData child;
                if (!parseObject(c, path, ctx, child)) return false;
                out.children.push_back(std::move(child));
            }
        } else {
            return ctx.fail(path, key, "unknown field");
        }
    }
    return true;
}

// A missing key is no error and leaves the list empty. Root objects get an empty parent path, so
// their own path is just their name.
bool parseObjectList(const json& j, const char* key, ParseCtx& ctx, std::vector<ObjectData>& out) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_array()) {
        *ctx.error = ctx.file + ": field " + inQuotes(key) + ": expected a list of objects";
        return false;
    }
    for (const json& o : *it) {
        ObjectData d;
        if (!parseObject(o, "", ctx, d)) return false;
        out.push_back(std::move(d));
    }
    return true;
}

// Names that point into the sprite and sound libraries; a typo would
// otherwise draw nothing or stay silent without a word.
std::string checkAssetNames(const Component& c, const SpriteLibrary& sprites, const AudioLibrary& clips,
                            std::string& field) {
    // Both names empty means no sprite is wanted, and a collection without a sprite name is
    // accepted too. A sprite without a collection is refused, as there is nowhere to look it up.
    // The text returned is empty when all is well; otherwise `field` names the key at fault.
    auto sprite = [&](const std::string& collection, const std::string& name) -> std::string {
        if (collection.empty()) {
            if (name.empty()) return "";
            field = "collection";
            return "a sprite needs its collection";
        }
        const SpriteCollection* col = sprites.find(collection);
        if (!col) {
            field = "collection";
            return "no sprite collection " + inQuotes(collection) +
                   (collection.size() <= 40 ? " (sprites/" + printable(collection) + ".json)" : "");
        }
        if (!name.empty() && col->find(name) < 0) {
            field = "sprite";
            return "no sprite " + inQuotes(name) + " in collection " + inQuotes(collection);
        }
        return "";
    };
    if (auto* t = dynamic_cast<const ToolkitSprite*>(&c)) return sprite(t->collection, t->sprite);
    if (auto* r = dynamic_cast<const SpriteRenderer*>(&c)) return sprite(r->collection, r->sprite);
    if (auto* a = dynamic_cast<const AudioSource*>(&c)) {
        if (!a->clip.empty() && !clips.find(a->clip)) {
            field = "clip";
            return "no sound " + inQuotes(a->clip) + " under audio/";
        }
    }
    return "";
}

// A box of no size is never hit nor touched: the scene could never be finished.
std::string checkSizes(const Component& c, std::string& field) {
    auto refuse = [&field](const char* name, const char* why) {
        field = name;
        return std::string(why);
    };
    const char* const small = "a size above 0 on each axis";
    // A 3D box is checked on three axes and a 2D collider on two, so a BoxCollider of size (1, 1,
    // 0) is refused. Components of other kinds fall through to the empty text, which means no
    // problem.
    if (auto* b = dynamic_cast<const BoxCollider*>(&c)) {
        const float size[] = {b->size.x, b->size.y, b->size.z}, at[] = {b->center.x, b->center.y, b->center.z};
        if (!positive(size, 3)) return refuse("size", small);
        if (!placeable(at, 3)) return refuse("center", kFarAway);
    } else if (auto* b2 = dynamic_cast<const Collider2D*>(&c)) {
        const float size[] = {b2->size.x, b2->size.y}, at[] = {b2->offset.x, b2->offset.y};
        if (!positive(size, 2)) return refuse("size", small);
        if (!placeable(at, 2)) return refuse("offset", kFarAway);
    }
    return "";
}

// Creates each component as a load would read it and keeps it as the
// prototype a build copies. Done once per file: where references point is
// found per scene.
bool prepareComponents(ObjectData& o, const std::string& parent, const ComponentRegistry& reg,
                       const SpriteLibrary& sprites, const AudioLibrary& clips, std::string& error) {
    std::string path = parent.empty() ? o.name : parent + "/" + o.name;
    for (auto& cd : o.components) {
        std::unique_ptr<Component> c = reg.create(cd.type);
        if (!c) {
            error = contentError(o.file, path, "type", "unknown component type " + inQuotes(cd.type));
            return false;
        }
        // The reader appends to this list, and slot numbers must start at 0 for each component.
        cd.refs.clear();
        FieldReader reader(cd.fields, cd.refs);
        c->fields(reader);
        if (!reader.problem.empty()) {
            error = contentError(o.file, path, cd.type + "." + reader.badField, reader.problem);
            return false;
        }
        // Has to follow the visit above, which is what fills `seen`. Going over the JSON keys
        // catches a misspelt field, which would otherwise just leave the default in place.
        for (auto it = cd.fields.begin(); it != cd.fields.end(); ++it)
            if (!reader.seen.count(it.key())) {
                error = contentError(o.file, path, cd.type + "." + it.key(), "unknown field of " + cd.type);
                return false;
            }
        std::string field, why = checkAssetNames(*c, sprites, clips, field);
        if (why.empty()) why = checkSizes(*c, field);
        if (!why.empty()) {
            error = contentError(o.file, path, cd.type + "." + field, why);
            return false;
        }
        // Lets resolveRefs and build pass over components whose reference fields all keep their
        // defaults.
        cd.hasRefs = std::any_of(cd.refs.begin(), cd.refs.end(), [](const auto& r) { return r.given; });
        cd.lookups = lookupsOf(cd.type);
        // drawKind() stands in for a dynamic_cast, so the cast relies on that kind being reported
        // by ToolkitSprite objects alone. The names were checked above, so the lookup is done once
        // on the prototype.
        if (c->drawKind() == kToolkitSprite) static_cast<ToolkitSprite&>(*c).resolveSprite(sprites);
        cd.prototype = std::move(c);
    }
    for (auto& c : o.children)
        if (!prepareComponents(c, path, reg, sprites, clips, error)) return false;
    return true;
}

}  // namespace

// One list of root objects (a file's objects or templates) in build order,
// with its paths and names, made once per list.
struct Content::ObjectIndex {
    // A parent comes before its children: root A with child B followed by root C gives A 0, B 1
    // with parent 0, and C 2, with roots {0, 2}. build depends on this order. The entries point
    // into the list given to the constructor, so that list must not grow or be copied elsewhere
    // while the index is used.
    std::vector<SceneData::Built> flat;  // parents as indices into `flat`
    std::unordered_map<std::string, int> byPath;  // the first object with a path
    // The keys are views of the objects' own name strings, so they too live only as long as the
    // indexed list stays in place.
    std::unordered_map<std::string_view, std::vector<const ObjectData*>> byName;
    std::vector<int> roots;

    explicit ObjectIndex(const std::vector<ObjectData>& list) {
        for (const auto& o : list) {
            roots.push_back(static_cast<int>(flat.size()));
            add(o, -1, "");
        }
    }
    void add(const ObjectData& d, int parent, const std::string& parentPath) {
        // Taken before the push, so it is the place the object is about to get; the children need
        // it as their parent number.
        int index = static_cast<int>(flat.size());
        flat.push_back({&d, parent});
        std::string path = parentPath.empty() ? d.name : parentPath + "/" + d.name;
        byName[d.name].push_back(&d);
        for (const auto& c : d.children) add(c, index, path);
        // emplace leaves an existing entry alone, which makes the first object with a path win.
        // The path is moved away only here, after the children have built theirs from it.
        byPath.emplace(std::move(path), index);
    }
};

struct Content::IncludeFile {
    std::string error;  // empty when it was read and checked
    // Tells a file that could not be read from one with faulty content. parseScene reports the
    // first as a problem of the scene's "include" field and passes the second on unchanged, as
    // that message already names the included file.
    bool unreadable = false;
    // Shared because each scene that includes the file keeps the data too: its built list points
    // at these objects.
    std::shared_ptr<IncludedFile> data = std::make_shared<IncludedFile>();
    std::unique_ptr<ObjectIndex> objects, templates;
};

namespace {

// A file name given in content, relative to its folder, that stays inside it:
// not absolute, no ".." step, no control bytes (a NUL would end the name early).
bool insideFolder(const std::string& rel) {
    if (rel.empty() || rel[0] == '/') return false;
    for (char c : rel)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) return false;
    // Compares whole steps between slashes, so "a/../b" is refused while "a..b/c" passes. With no
    // further slash `end` is the length, and the next `at` lies one past it, which ends the loop.
    // After a trailing slash `at` equals the length, a position compare() still allows.
    for (size_t at = 0; at <= rel.size();) {
        size_t end = std::min(rel.find('/', at), rel.size());
        if (rel.compare(at, end - at, "..") == 0) return false;
        at = end + 1;
    }
    return true;
}

}  // namespace

// ---- Content ---------------------------------------------------------------------

Content::Content(const ComponentRegistry& registry) : registry_(&registry) {}

const SceneData* Content::scene(std::string_view name) const {
    auto it = scenes_.find(name);
    return it == scenes_.end() ? nullptr : &it->second;
}

// The work goes from shape to meaning: keys and camera, includes, own objects, the joint list,
// then references, which may point to an object anywhere in that list. On false `error` is set and
// `out` may be partly filled, so callers parse into a local and store it only on success.
bool Content::parseScene(const std::string& text, const std::string& file, SceneData& out,
                         std::string& error) const {
    json j;
    if (!readJson(text, file, ContentFile::scene, j, error)) return false;
    if (!j.is_object()) {
        error = file + ": expected a scene object at the top";
        return false;
    }
    auto fieldError = [&](const std::string& field, const std::string& why) {
        error = file + ": field " + inQuotes(field) + ": " + why;
        return false;
    };
    static const std::set<std::string> known = {"name",    "buildIndex", "camera",
                                                "include", "objects",    "templates"};
    for (auto it = j.begin(); it != j.end(); ++it)
        if (!known.count(it.key())) return fieldError(it.key(), "unknown field");

    // Starts from defaults, so nothing of an earlier scene in `out` can mix with this one.
    out = SceneData{};
    out.file = file;
    auto name = j.find("name");
    if (name == j.end() || !name->is_string() || name->get<std::string>().empty())
        return fieldError("name", "every scene needs a name");
    out.name = name->get<std::string>();

    const auto& list = buildList();
    auto listed = std::find(list.begin(), list.end(), out.name);
    // The index is the name's place in the build list, or -1 for a scene that is not listed. An
    // empty entry cannot match, because the name was checked above. The file may repeat the number
    // but must agree: with Scene1 first in the list, "buildIndex": 1 for it is an error.
    int expected = listed == list.end() ? -1 : static_cast<int>(listed - list.begin());
    out.buildIndex = expected;
    if (auto bi = j.find("buildIndex"); bi != j.end()) {
        int v = 0;
        if (!integer(*bi, v)) return fieldError("buildIndex", "expected a whole number");
        if (v != expected)
            return fieldError("buildIndex", "is " + std::to_string(v) + " but the build list puts " +
                                                inQuotes(out.name) + " at " + std::to_string(expected));
    }

    if (auto cam = j.find("camera"); cam != j.end()) {
        if (!cam->is_object()) return fieldError("camera", "expected an object");
        for (auto it = cam->begin(); it != cam->end(); ++it) {
            const std::string& k = it.key();
            const json& v = it.value();
            // Only a background of three numbers relies on the preset, for its alpha; a camera
            // position must give all three axes, with no default for z.
            float f[4] = {1, 1, 1, 1};
            if (k == "orthographicSize" || k == "designAspect") {
                if (!v.is_number() || v.get<float>() <= 0)
                    return fieldError("camera." + k, "expected a positive number");
                (k == "orthographicSize" ? out.camera.orthographicSize : out.camera.designAspect) =
                    v.get<float>();
            } else if (k == "position") {
                if (!numbers(v, 3, 3, f)) return fieldError("camera.position", "expected [x, y, z]");
                if (!placeable(f, 3)) return fieldError("camera.position", kFarAway);
                out.camera.position = {f[0], f[1], f[2]};
            } else if (k == "background") {
                if (!numbers(v, 3, 4, f))
                    return fieldError("camera.background", "expected a colour [r, g, b, a]");
                out.camera.background = {f[0], f[1], f[2], f[3]};
            } else {
                return fieldError("camera." + k, "unknown field");
            }
        }
    }

    // Plain pointers are enough: include() keeps each file in a shared_ptr, so its address stays
    // the same while further includes are added.
    std::vector<const IncludeFile*> includes;
    if (auto inc = j.find("include"); inc != j.end()) {
        if (!inc->is_array()) return fieldError("include", "expected a list of files");
        for (const json& e : *inc) {
            if (!e.is_string() || !insideFolder(e.get<std::string>()))
                return fieldError("include", "expected file names under scenes/");
            const IncludeFile& f = include(e.get<std::string>());
            if (f.unreadable) return fieldError("include", f.error);
            if (!f.error.empty()) {
                error = f.error;
                return false;
            }
            includes.push_back(&f);
            // The scene becomes a co-owner of the included objects, since its built list points at
            // them without copying.
            out.includes.push_back(f.data);
        }
    }

    ParseCtx ctx{file, &error};
    if (!parseObjectList(j, "objects", ctx, out.objects)) return false;
    if (!parseObjectList(j, "templates", ctx, out.templates)) return false;
    for (auto* list : {&out.objects, &out.templates})
        for (auto& o : *list)
            if (!prepareComponents(o, "", *registry_, sprites_, clips_, error)) return false;
    // These point into out.objects and out.templates, so nothing may be added to either list from
    // here on. The indexes themselves are needed only until this method returns.
    ObjectIndex ownObjects(out.objects), ownTemplates(out.templates);

    // The build order: included objects, the scene's own, then the templates likewise.
    std::vector<Segment> segments;
    // The place in the joint list where the next segment starts. An include with 3 objects and 1
    // template, in a scene with 2 objects and 1 template, gives offsets 0, 3, 5 and 6 and a total
    // of 7. The scene's second object, number 1 in its own index, becomes 1 + 3 = 4.
    int offset = 0;
    auto add = [&](const ObjectIndex& ix, bool templ) {
        segments.push_back({&ix, offset, templ});
        offset += static_cast<int>(ix.flat.size());
    };
    for (const IncludeFile* f : includes) add(*f->objects, false);
    add(ownObjects, false);
    for (const IncludeFile* f : includes) add(*f->templates, true);
    add(ownTemplates, true);
    out.built.reserve(static_cast<size_t>(offset));
    for (const Segment& seg : segments) {
        // Parent numbers count within their own segment and are moved by its offset. -1 marks a
        // root and has to stay -1, or the root would hang under an unrelated object.
        for (const auto& b : seg.index->flat) out.built.push_back({b.data, b.parent < 0 ? -1 : b.parent + seg.offset});
        if (seg.templ)
            for (int r : seg.index->roots) out.templateRoots.push_back(r + seg.offset);
    }
    // References come before lookups, and both need the finished built list. The lookup check is
    // skipped when checkLookups_ is off.
    if (!resolveRefs(out, segments, error)) return false;
    return !checkLookups_ || checkLookups(out, segments, error);
}

namespace {
// Walks up the parent numbers to the root, putting each name in front, so messages show the same
// kind of path that references use.
std::string pathOf(const SceneData& s, size_t i) {
    std::string p = s.built[i].data->name;
    for (int k = s.built[i].parent; k >= 0; k = s.built[static_cast<size_t>(k)].parent)
        p = s.built[static_cast<size_t>(k)].data->name + "/" + p;
    return p;
}
}  // namespace

// A path names the first object with it, in build order; "Main Camera" is the camera.
int Content::findPath(const std::vector<Segment>& segments, const std::string& path) {
    // Tested before the segments, so a scene object with this same name cannot be reached by path.
    if (path == "Main Camera") return SceneData::kCamera;
    // Segments are searched in build order, so an included object wins over the scene's own with
    // the same path, and objects win over templates.
    for (const Segment& seg : segments) {
        auto it = seg.index->byPath.find(path);
        if (it != seg.index->byPath.end()) return it->second + seg.offset;
    }
    return -1;
}

// Turns the paths into numbers in the built list, one inner list per slot. The result is kept in
// the scene, keyed by the component's address, and not in the component itself: an included
// component is shared, and the same path can lead to different numbers in different scenes.
bool Content::resolveRefs(SceneData& s, const std::vector<Segment>& segments, std::string& error) {
    for (size_t i = 0; i < s.built.size(); ++i) {
        for (const auto& cd : s.built[i].data->components) {
            if (!cd.hasRefs) continue;
            std::vector<std::vector<int>> targets(cd.refs.size());
            for (size_t k = 0; k < cd.refs.size(); ++k)
                for (const std::string& p : cd.refs[k].paths) {
                    int t = p.empty() ? -1 : findPath(segments, p);
                    // -1 from findPath means not found, so the camera's marker has to be a
                    // different value. An empty path was a null in the file and goes through as -1
                    // without an error.
                    if (!p.empty() && t == -1) {
                        error = contentError(s.built[i].data->file, pathOf(s, i), cd.type + "." + cd.refs[k].field,
                                             "no object " + inQuotes(p) + " in the scene");
                        return false;
                    }
                    targets[k].push_back(t);
                }
            s.refTargets.emplace(&cd, std::move(targets));
        }
    }
    return true;
}

// The names each placed script declares it looks up must be in the scene,
// with the components it uses on them, so play never misses them.
bool Content::checkLookups(const SceneData& s, const std::vector<Segment>& segments, std::string& error) const {
    // Calls `each` for the objects with this name until one returns true, and says whether one
    // did. Templates are skipped, so a name found only among them counts as missing.
    auto objectsNamed = [&](std::string_view name, auto&& each) {
        for (const Segment& seg : segments) {
            if (seg.templ) continue;
            auto it = seg.index->byName.find(name);
            if (it != seg.index->byName.end())
                for (const ObjectData* o : it->second)
                    if (each(*o)) return true;
        }
        return false;
    };
    auto exists = [&](std::string_view name) {
        return name == "Main Camera" || objectsNamed(name, [](const ObjectData&) { return true; });
    };
    // Looks at the roots alone; an object further down inside a template does not count.
    auto isTemplate = [&](std::string_view name) {
        for (const Segment& seg : segments)
            if (seg.templ)
                for (int r : seg.index->roots)
                    if (seg.index->flat[static_cast<size_t>(r)].data->name == name) return true;
        return false;
    };
    // A stand-alone Camera to test kinds against, because the scene's camera exists only once
    // build runs. It is created on the first call and kept; it can be null where the registry
    // knows no such type, which is why it is tested before use.
    static const std::shared_ptr<const Component> camera = registry_->create("Camera");
    // One fitting object is enough: with two objects named "Door", the component may sit on either
    // of them.
    auto carries = [&](std::string_view name, const ComponentKind& kind) {
        if (name == "Main Camera" && camera && kind.matches(*camera)) return true;
        return objectsNamed(name, [&](const ObjectData& o) {
            for (const auto& cd : o.components)
                if (cd.prototype && kind.matches(*cd.prototype)) return true;
            return false;
        });
    };
    // Goes over the whole built list, so components inside templates count here, unlike in
    // `carries`.
    auto anyCarries = [&](const ComponentKind& kind) {
        for (const auto& b : s.built)
            for (const auto& cd : b.data->components)
                if (cd.prototype && kind.matches(*cd.prototype)) return true;
        return false;
    };
    // `list` of a script on an object named `self`; `added` says what added it there.
    std::function<bool(const LookupList*, const std::string&, const std::string&, size_t, const std::string&, int)>
        check = [&](const LookupList* list, const std::string& script, const std::string& self, size_t at,
                    const std::string& added, int depth) {
            // No list means nothing to check. The depth limit ends chains of scripts that add each
            // other; depths 0 to 4 are checked and deeper ones count as fine.
            if (!list || depth > 4) return true;
            auto fail = [&](const std::string& why) {
                // A script that another one adds belongs to no placed object of its own, so its
                // message gives the plain name; a placed script's message gives the full path.
                error = s.file + ": object " + inQuotes(added.empty() ? pathOf(s, at) : self) + ", script " +
                        inQuotes(script) + added + ": " + why;
                return false;
            };
            for (const Lookup& l : *list) {
                if (l.fromEarlier || !l.appliesTo(s.name, self)) continue;
                // This kind of lookup names no object, so it is settled here and does not reach
                // the loop over names.
                if (l.what == Lookup::What::anyObject) {
                    for (const ComponentKind& k : l.carried)
                        if (!anyCarries(k)) return fail("no " + std::string(k.name) + " on any object in the scene");
                    continue;
                }
                for (const std::string& n : l.name.names()) {
                    if (l.what == Lookup::What::templateRoot) {
                        if (!isTemplate(n)) return fail("no template " + inQuotes(n) + " in the scene");
                        continue;
                    }
                    if (!exists(n)) return fail("no object " + inQuotes(n) + " in the scene");
                    for (const ComponentKind& k : l.carried)
                        if (!carries(n, k)) return fail("object " + inQuotes(n) + " has no " + k.name);
                    if (l.minChildren > 0 && !objectsNamed(n, [&](const ObjectData& o) {
                            return static_cast<int>(o.children.size()) >= l.minChildren;
                        }))
                        return fail("object " + inQuotes(n) + " needs " + std::to_string(l.minChildren) +
                                    (l.minChildren == 1 ? " child" : " children"));
                    // These scripts are checked as if they sat on the object just found: it
                    // becomes their `self`, and their own lookups must hold as well. The extra
                    // text tells the reader which script brought them in.
                    for (const char* t : l.scripts)
                        if (!check(lookupsOf(t), t, n, at, " (added by " + script + ")", depth + 1)) return false;
                }
            }
            return true;
        };
    // The built list includes templates, so scripts on them have their lookups checked too, before
    // a copy is ever made.
    for (size_t i = 0; i < s.built.size(); ++i)
        for (const auto& cd : s.built[i].data->components)
            if (cd.lookups && !check(cd.lookups, cd.type, s.built[i].data->name, i, "", 0)) return false;
    return true;
}

// Each include is read and prepared once, however many scenes name it.
const Content::IncludeFile& Content::include(const std::string& rel) const {
    // Results are kept whether good or bad, so a broken file gives the same message to each scene
    // that names it without being read again. `rel` is joined to the folder as it is; the caller
    // has already passed it through insideFolder.
    auto it = includes_.find(rel);
    if (it != includes_.end()) return *it->second;
    auto inc = std::make_shared<IncludeFile>();
    std::string file = "scenes/" + rel, text;
    inc->data->file = file;
    json j;
    // Without an assets folder, as before loadAssets has run, an include counts as unreadable.
    if (assetsDir_.empty() || !readFile(assetsDir_ + "/scenes/" + rel, text)) {
        inc->unreadable = true;
        inc->error = "cannot read " + inQuotes(file);
    } else if (readJson(text, file, ContentFile::include, j, inc->error)) {
        if (!j.is_object()) inc->error = file + ": expected an object with \"objects\" and \"templates\"";
        // Stops at the first problem. "include" is among the keys refused here, so included files
        // cannot include others.
        for (auto f = j.begin(); inc->error.empty() && j.is_object() && f != j.end(); ++f)
            if (f.key() != "objects" && f.key() != "templates")
                inc->error = file + ": field " + inQuotes(f.key()) + ": unknown field of an included file";
        ParseCtx ctx{file, &inc->error};
        if (inc->error.empty() && parseObjectList(j, "objects", ctx, inc->data->objects))
            parseObjectList(j, "templates", ctx, inc->data->templates);
        // Each step runs only while `error` is empty, which keeps the first message from being
        // overwritten by a later one.
        for (auto* list : {&inc->data->objects, &inc->data->templates})
            for (auto& o : *list)
                if (inc->error.empty()) prepareComponents(o, "", *registry_, sprites_, clips_, inc->error);
    }
    // Made after the lists are complete, as the indexes point into them, and also after an error,
    // so the two pointers are never null in a stored entry.
    inc->objects = std::make_unique<ObjectIndex>(inc->data->objects);
    inc->templates = std::make_unique<ObjectIndex>(inc->data->templates);
    return *includes_.emplace(rel, std::move(inc)).first->second;
}

namespace {
// Collects the collection names in order of first use, without repeats. They come from the JSON
// fields, so a component that relies on a default collection adds nothing here.
void noteCollections(SceneData& s) {
    for (const SceneData::Built& b : s.built)
        for (const ComponentData& c : b.data->components) {
            auto it = c.fields.find("collection");
            if (it == c.fields.end() || !it->is_string()) continue;
            const std::string& name = it->get_ref<const std::string&>();
            if (std::find(s.collections.begin(), s.collections.end(), name) == s.collections.end())
                s.collections.push_back(name);
        }
}
}  // namespace

bool Content::addSceneText(const std::string& text, const std::string& file, std::string& error) {
    SceneData s;
    if (!parseScene(text, file, s, error)) return false;
    noteCollections(s);
    std::string name = s.name;
    // Replaces a scene already stored under this name. It has to be a move: the objects then stay
    // at their addresses, which the pointers in `built` and the keys of refTargets rely on. A
    // copied scene would still point into the one it was copied from.
    scenes_[name] = std::move(s);
    return true;
}

// Goes through sprites, then sounds, then scenes, and stops at the first file with a problem; what
// was added before that stays. With withScenes false the libraries and the folder are still set,
// so addSceneText can check names and read includes afterwards.
bool Content::loadAssets(const std::string& assetsDir, std::string& error, bool withScenes) {
    assetsDir_ = assetsDir;
    const std::string& root = assetsDir;
    if (!isDirectory(root)) {
        error = "no assets folder at " + inQuotes(assetsDir);
        return false;
    }
    // A file's name without its folder and extension.
    auto stem = [](const std::string& rel, std::string_view ext) {
        // For "de/random1.ogg" the last slash is at 2, so 14 - 4 - 3 = 7 characters from position
        // 3 give "random1". With no slash rfind returns npos, and npos + 1 wraps to 0, the start
        // of the name.
        return rel.substr(rel.rfind('/') + 1, rel.size() - ext.size() - (rel.rfind('/') + 1));
    };

    for (const auto& name : listFiles(root + "/sprites", ".json", false)) {
        std::string file = "sprites/" + name, text;
        json j;
        if (!readFile(root + "/" + file, text)) {
            error = file + ": cannot read";
            return false;
        }
        if (!readJson(text, file, ContentFile::sprites, j, error)) return false;
        SpriteCollection col;
        // The file's own name is the default; a "name" key in the file replaces it.
        col.name = stem(name, ".json");
        auto bad = [&](const std::string& field, const std::string& why) {
            error = file + ": field " + inQuotes(field) + ": " + why;
            return false;
        };
        if (!j.is_object()) return bad("", "expected a collection object");
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "name") {
                if (!it->is_string()) return bad("name", "expected a text");
                col.name = it->get<std::string>();
            } else if (it.key() != "sprites") {
                return bad(it.key(), "unknown field");
            }
        }
        // The collection's name and each sprite's are the folder and file of its
        // image unless the sprite names one: every one of them stays under assets/.
        if (!insideFolder(col.name)) return bad("name", "expected a name of a folder under sprites/");
        auto sprites = j.find("sprites");
        if (sprites == j.end() || !sprites->is_array()) return bad("sprites", "expected a list of sprites");
        for (const json& s : *sprites) {
            SpriteDef d;
            // `s` is const, and operator[] on a const object requires the key to exist, so
            // contains() has to come first.
            if (!s.is_object() || !s.contains("name") || !s["name"].is_string())
                return bad("sprites", "every sprite needs a name");
            d.name = s["name"].get<std::string>();
            std::string at = "sprites/" + d.name + ".";
            for (auto it = s.begin(); it != s.end(); ++it) {
                float f[4] = {1, 1, 1, 1};
                const std::string& k = it.key();
                if (k == "name") {
                } else if (k == "size") {
                    if (!numbers(*it, 2, 2, f)) return bad(at + k, "expected [width, height]");
                    if (!positive(f, 2)) return bad(at + k, "a width and height above 0");
                    d.size = {f[0], f[1]};
                } else if (k == "image") {
                    if (!it->is_string()) return bad(at + k, "expected a file name");
                    d.image = it->get<std::string>();
                } else if (k == "fill") {
                    if (!numbers(*it, 3, 4, f)) return bad(at + k, "expected a colour [r, g, b, a]");
                    d.fill = {f[0], f[1], f[2], f[3]};
                } else {
                    return bad(at + k, "unknown field");
                }
            }
            // With an image the sprite's name is only a label and may hold anything; without one
            // the name itself serves as a file name and gets the same check.
            if (!d.image.empty() && !insideFolder(d.image))
                return bad(at + "image", "expected a file name inside the assets folder");
            if (d.image.empty() && !insideFolder(d.name))
                return bad(at + "name", "expected a file name inside the collection's folder (or an \"image\")");
            col.sprites.push_back(std::move(d));
        }
        sprites_.add(std::move(col));
    }

    for (const char* ext : {".ogg", ".wav"})
        for (const auto& name : listFiles(root + "/audio", ext, true)) {
            AudioClip clip;
            // A clip in a language's folder is named with it ("de/random1");
            // other sub-folders only sort the files.
            clip.name = stem(name, ext);
            // Only the first folder is compared with the languages: "de/animals/dog.ogg" becomes
            // "de/dog", while "animals/dog.ogg" becomes plain "dog".
            size_t cut = name.find('/');
            const auto& langs = supportedLanguages();
            if (cut != std::string::npos &&
                std::find(langs.begin(), langs.end(), name.substr(0, cut)) != langs.end())
                clip.name = name.substr(0, cut) + "/" + clip.name;
            clip.file = "audio/" + name;
            std::string why;
            if (!soundLength(root + "/" + clip.file, clip.length, why)) {
                error = clip.file + ": " + why;
                return false;
            }
            clips_.add(std::move(clip));
        }

    if (!withScenes) return true;
    for (const auto& name : listFiles(root + "/scenes", ".json", false)) {
        std::string file = "scenes/" + name, text;
        if (!readFile(root + "/" + file, text)) {
            error = file + ": cannot read";
            return false;
        }
        SceneData s;
        if (!parseScene(text, file, s, error)) return false;
        // Here the name must match the file, so scenes/Scene1.json has to hold "Scene1";
        // addSceneText makes no such demand.
        if (s.name != stem(name, ".json")) {
            error = file + ": field \"name\": is " + inQuotes(s.name) + " but the file is named for " +
                    inQuotes(stem(name, ".json"));
            return false;
        }
        noteCollections(s);
        scenes_[s.name] = std::move(s);
    }
    return true;
}

void Content::build(Engine& engine, const SceneData& scene) const { build(engine, scene, {}); }

// Works in passes over the scene's built list: create the objects, add their components, then
// switch off the inactive ones. `keys` runs parallel to that list and may be shorter or empty;
// objects past its end get a null key. The scene data is only read, so the same scene can be built
// again.
void Content::build(Engine& engine, const SceneData& scene, const std::vector<Engine::NameKey>& keys) const {
    // The camera is made apart from the list and not stored in `made`, so numbers there match
    // scene.built one to one.
    GameObject* cam = engine.createObject("Main Camera");
    cam->setTag("MainCamera");
    cam->transform().setLocalPosition(scene.camera.position);
    auto* camera = cam->addComponent<Camera>();
    camera->orthographicSize = scene.camera.orthographicSize;
    camera->backgroundColor = scene.camera.background;
    camera->designAspect = scene.camera.designAspect;

    // Objects first, so references may point forward.
    std::vector<GameObject*> made(scene.built.size());
    for (size_t i = 0; i < scene.built.size(); ++i) {
        const SceneData::Built& b = scene.built[i];
        const ObjectData& d = *b.data;
        // The parent has a lower number than its child, so its entry in `made` is already filled.
        Transform* parent = b.parent < 0 ? nullptr : &made[static_cast<size_t>(b.parent)]->transform();
        GameObject* o = engine.createObject(d.name, i < keys.size() ? keys[i] : nullptr, parent);
        o->reserve(d.components.size(), d.children.size());
        o->setTag(d.tag);
        o->transform().setLocalPosition(d.position);
        o->transform().setLocalEulerAngles({0, 0, d.rotation});
        o->transform().setLocalScale(d.scale);
        made[i] = o;
    }
    for (int t : scene.templateRoots) engine.markTemplate(made[static_cast<size_t>(t)]);

    for (size_t i = 0; i < scene.built.size(); ++i) {
        for (const auto& cd : scene.built[i].data->components) {
            std::unique_ptr<Component> c = cd.prototype->clone();
            if (cd.hasRefs) {
                // A component with hasRefs always got an entry in resolveRefs, so at() finds it.
                // The references are set on the clone, leaving the prototype as it was for the
                // next build.
                RefSetter refs(cd.refs, scene.refTargets.at(&cd), made, cam);
                c->fields(refs);
            }
            c->setEnabled(cd.enabled);
            made[i]->addComponent(std::move(c));
        }
    }
    // Deactivate last: the tree is complete when activation rules apply.
    for (size_t i = 0; i < scene.built.size(); ++i)
        if (!scene.built[i].data->active) made[i]->setActive(false);
}

// Copies the libraries and lists into the engine and leaves it a builder for scenes by name.
// Scenes, sprites or sounds added to the content afterwards are not covered by the lists and keys
// made here.
void Content::install(Engine& engine, const std::shared_ptr<const Content>& content) {
    engine.setBuildList(content->buildList());
    engine.setPlayOrder(content->chain().order());
    for (const auto& [name, col] : content->sprites().all()) engine.sprites().add(col);
    for (const auto& [name, clip] : content->clips().all()) engine.clips().add(clip);
    // Every object's place in the engine's name index, found now rather than at each load.
    std::map<std::string, std::vector<Engine::NameKey>, std::less<>> keys;
    for (const auto& [name, scene] : content->scenes()) {
        std::vector<Engine::NameKey>& k = keys[name];
        for (const SceneData::Built& b : scene.built) {
            // Pushed in the order of scene.built, because build picks keys[i] for object i. An
            // index entry with no room yet gets some now, so the first objects of that name need
            // not allocate during a load.
            k.push_back(engine.nameKey(b.data->name));
            if (k.back()->capacity() == 0) k.back()->reserve(2);
        }
    }
    // The callback holds the shared_ptr, which keeps the scenes and prototypes alive for as long
    // as the engine has the builder. `engine` is captured only to compare its address.
    engine.setSceneBuilder([content, keys = std::move(keys), &engine](Engine& e, const std::string& name,
                                                                     std::string& error) {
        const SceneData* s = content->scene(name);
        if (!s) {
            error = "no scene file scenes/" + name + ".json";
            return false;
        }
        static const std::vector<Engine::NameKey> none;
        // The keys belong to the name index of the engine they were found in. Another engine that
        // runs this builder gets the empty list instead, and build then passes null keys.
        auto k = &e == &engine ? keys.find(name) : keys.end();
        content->build(e, *s, k == keys.end() ? none : k->second);
        return true;
    });
}

}  // namespace hh
