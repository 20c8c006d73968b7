// What a script looks up by name: the objects (with the components it uses on
// them) and the templates. One list per class, written next to its messages:
//
//   HH_LOOKUPS(s3, object("carparent"), sprite("Arrow1").in("Scene3"),
//              objects("slice", 1, 5), component<ParticleSystem>("waterpar"))
//
// The check at start verifies each list against every scene the script is
// placed in, so a file that would fail in play is refused before the game
// starts; at run time a `need` of a name that no entry covers writes one error
// line, so a list cannot fall behind its script unnoticed.
//
// The lists are made while compiling: each becomes a constant table, so the
// game builds nothing for them at start (the browser build pays for every
// instruction a start-up list would take).
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

class Component;

/// A list with room for N entries, filled while a table is made. A list
/// that outgrows its room does not compile (std::abort is not constant).
template <class T, std::size_t N> struct Few {
    std::array<T, N> items{};
    std::uint8_t count = 0;

    constexpr void add(T v) {
        if (count == N) std::abort();
        items[count++] = v;
    }
    constexpr const T* begin() const { return items.data(); }
    constexpr const T* end() const { return items.data() + count; }
    constexpr bool empty() const { return count == 0; }
    constexpr std::size_t size() const { return count; }
};

/// One name, or a numbered family: prefix "slice", 1..5 is "slice1".."slice5".
struct NamePattern {
    std::string_view prefix;
    std::int16_t lo = 1, hi = 0;  ///< hi < lo: the exact name `prefix`

    constexpr bool numbered() const { return hi >= lo; }
    bool matches(std::string_view name) const;
    /// Every name of the pattern, in order.
    std::vector<std::string> names() const;
    /// "slice1..slice5" or "carparent", for messages.
    std::string describe() const;
};

/// A component type a lookup uses on its object, with a test that works for
/// subclasses (or, without one, the exact type name).
struct ComponentKind {
    const char* name = nullptr;
    bool (*is)(const Component&) = nullptr;
    bool matches(const Component& c) const;
};
template <class T> constexpr ComponentKind componentKind() {
    return {T::kTypeName, [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }};
}

struct Lookup {
    enum class What : std::uint8_t { object, templateRoot, anyObject };
    What what = What::object;
    bool selfCondition = false;
    bool fromEarlier = false;      ///< made by an earlier scene and kept: not in this file
    std::uint8_t minChildren = 0;  ///< the object has at least this many children in the file
    NamePattern name;
    NamePattern self;  ///< only for a script on an object named so
    // The room of each list is what the game's lists need; more fails to compile.
    Few<ComponentKind, 3> carried;  ///< the file must give the object these
    Few<ComponentKind, 2> added;    ///< added in play: used, but not in the file
    Few<const char*, 2> scripts;    ///< script types the script adds to the object
    Few<const char*, 3> scenes;     ///< only in these scenes (empty: in every one)

    /// Only while one of these scenes is loaded.
    constexpr Lookup in(std::initializer_list<const char*> names) const {
        Lookup l = *this;
        for (const char* n : names) l.scenes.add(n);
        return l;
    }
    constexpr Lookup in(const char* scene) const { return in({scene}); }
    /// Only for a script on the object of this name (or numbered family).
    constexpr Lookup on(std::string_view n) const { return on(n, 1, 0); }
    constexpr Lookup on(std::string_view prefix, int lo, int hi) const {
        Lookup l = *this;
        l.selfCondition = true;
        l.self = {prefix, static_cast<std::int16_t>(lo), static_cast<std::int16_t>(hi)};
        return l;
    }
    /// The object also carries these components in the file.
    template <class... T> constexpr Lookup with() const {
        Lookup l = *this;
        (l.carried.add(componentKind<T>()), ...);
        return l;
    }
    /// The same, for a type this folder cannot include (checked by its name).
    constexpr Lookup with(const char* typeName) const {
        Lookup l = *this;
        l.carried.add({typeName});
        return l;
    }
    /// The script adds these script types to the object; their own lookups
    /// are then checked as if they were placed on it in the file.
    constexpr Lookup adds(std::initializer_list<const char*> typeNames) const {
        Lookup l = *this;
        for (const char* t : typeNames) l.scripts.add(t);
        return l;
    }
    /// The script adds these components itself before it looks them up.
    template <class... T> constexpr Lookup gains() const {
        Lookup l = *this;
        (l.added.add(componentKind<T>()), ...);
        return l;
    }
    /// The script reaches the object's children by position.
    constexpr Lookup children(int n) const {
        Lookup l = *this;
        l.minChildren = static_cast<std::uint8_t>(n);
        return l;
    }
    /// Kept from an earlier scene (a surviving object), so no file holds it.
    constexpr Lookup earlier() const {
        Lookup l = *this;
        l.fromEarlier = true;
        return l;
    }

    /// Whether this entry applies in `scene` to a script on an object named `self`.
    bool appliesTo(std::string_view scene, std::string_view selfName) const;
    bool uses(std::string_view component) const;
};

/// A class's declared lookups: a constant table.
using LookupList = std::span<const Lookup>;

/// A few entries that go together (a shared part of several lists).
using LookupGroup = Few<Lookup, 8>;

/// An entry of HH_LOOKUPS: one lookup or a group of them.
struct LookupItems {
    LookupGroup group;
    constexpr LookupItems(const Lookup& l) { group.add(l); }  // NOLINT: list entries read as plain values
    constexpr LookupItems(const LookupGroup& g) : group(g) {}  // NOLINT
};

/// The list a class declared with HH_LOOKUPS; null when it declared none.
const LookupList* lookupsOf(std::string_view typeName);

namespace lookup {
constexpr Lookup objects(std::string_view prefix, int lo, int hi) {
    Lookup l;
    l.name = {prefix, static_cast<std::int16_t>(lo), static_cast<std::int16_t>(hi)};
    return l;
}
constexpr Lookup object(std::string_view name) { return objects(name, 1, 0); }
template <class T> constexpr Lookup component(std::string_view name) { return object(name).with<T>(); }
template <class T> constexpr Lookup components(std::string_view prefix, int lo, int hi) {
    return objects(prefix, lo, hi).with<T>();
}
/// Some object of the scene carries T (a script reached through its instance, not by name).
template <class T> constexpr Lookup anyWith() {
    Lookup l;
    l.what = Lookup::What::anyObject;
    l.carried.add(componentKind<T>());
    return l;
}
constexpr Lookup templateRoot(std::string_view name) {
    Lookup l = object(name);
    l.what = Lookup::What::templateRoot;
    return l;
}
}  // namespace lookup

namespace detail {
template <class... A> constexpr std::array<LookupItems, sizeof...(A)> lookupItems(const A&... a) {
    return {LookupItems(a)...};
}
template <std::size_t N> constexpr std::size_t lookupCount(const std::array<LookupItems, N>& items) {
    std::size_t n = 0;
    for (const auto& i : items) n += i.group.size();
    return n;
}
/// The table of one HH_LOOKUPS list; `Make` is the list's lambda. Only
/// `entries` reaches the program.
template <class Make> struct LookupTable {
    static constexpr auto items = Make{}();
    static constexpr std::size_t size = lookupCount(items);
    static constexpr std::array<Lookup, size> entries = [] {
        std::array<Lookup, size> out{};
        std::size_t k = 0;
        for (const auto& i : items)
            for (const Lookup& l : i.group) out[k++] = l;
        return out;
    }();
};
struct LookupRegistrar {
    /// `added`: entries added to the class's list rather than the list itself.
    LookupRegistrar(const char* typeName, LookupList list, bool added = false);
};
template <class Make> LookupList lookupTable(Make /*list*/) { return LookupTable<Make>::entries; }
}  // namespace detail

#define HH_LOOKUPS_CAT2(a, b) a##b
#define HH_LOOKUPS_CAT(a, b) HH_LOOKUPS_CAT2(a, b)
#define HH_LOOKUPS(Cls, ...)                                                               \
    static const ::hh::detail::LookupRegistrar HH_LOOKUPS_CAT(hhLookups_, Cls){           \
        Cls::kTypeName, ::hh::detail::lookupTable([] {                                     \
            using namespace ::hh::lookup;                                                  \
            return ::hh::detail::lookupItems(__VA_ARGS__);                                 \
        })};
/// More entries for the list of a class declared elsewhere, from the file whose
/// names they are: a scene's own objects that a shared script (the draggable
/// item, the stuck-child hint) looks up there. `Key` keeps the registrations of
/// one file apart (the scene's class name). The lists of a class are joined
/// when it is first looked up.
#define HH_MORE_LOOKUPS(Cls, Key, ...)                                                     \
    static const ::hh::detail::LookupRegistrar HH_LOOKUPS_CAT(hhMoreLookups_##Cls##_, Key){ \
        Cls::kTypeName,                                                                    \
        ::hh::detail::lookupTable([] {                                                     \
            using namespace ::hh::lookup;                                                  \
            return ::hh::detail::lookupItems(__VA_ARGS__);                                 \
        }),                                                                                \
        true};

}  // namespace hh
