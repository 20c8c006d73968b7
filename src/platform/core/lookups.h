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
#pragma once
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

class Component;

/// One name, or a numbered family: prefix "slice", 1..5 is "slice1".."slice5".
struct NamePattern {
    std::string prefix;
    int lo = 1, hi = 0;  ///< hi < lo: the exact name `prefix`

    bool numbered() const { return hi >= lo; }
    bool matches(std::string_view name) const;
    /// Every name of the pattern, in order.
    std::vector<std::string> names() const;
    /// "slice1..slice5" or "carparent", for messages.
    std::string describe() const;
};

/// A component type a lookup uses on its object, with a test that works for
/// subclasses (or, without one, the exact type name).
struct ComponentKind {
    const char* name;
    bool (*is)(const Component&) = nullptr;
    bool matches(const Component& c) const;
};
template <class T> ComponentKind componentKind() {
    return {T::kTypeName, [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }};
}

struct Lookup {
    enum class What { object, templateRoot, anyObject };
    What what = What::object;
    NamePattern name;
    std::vector<ComponentKind> carried;  ///< the file must give the object these
    std::vector<ComponentKind> added;    ///< added in play: used, but not in the file
    std::vector<std::string> scripts;  ///< script types the script adds to the object
    std::vector<std::string> scenes;   ///< only in these scenes (empty: in every one)
    bool selfCondition = false;
    NamePattern self;        ///< only for a script on an object named so
    bool fromEarlier = false;  ///< made by an earlier scene and kept: not in this file
    int minChildren = 0;       ///< the object has at least this many children in the file

    /// Only while one of these scenes is loaded.
    Lookup in(std::initializer_list<const char*> names) &&;
    Lookup in(const char* scene) && { return std::move(*this).in({scene}); }
    /// Only for a script on the object of this name (or numbered family).
    Lookup on(std::string name) &&;
    Lookup on(std::string prefix, int lo, int hi) &&;
    /// The object also carries these components in the file.
    template <class... T> Lookup with() && {
        (carried.push_back(componentKind<T>()), ...);
        return std::move(*this);
    }
    /// The same, for a type this folder cannot include (checked by its name).
    Lookup with(const char* typeName) && {
        carried.push_back({typeName});
        return std::move(*this);
    }
    /// The script adds these script types to the object; their own lookups
    /// are then checked as if they were placed on it in the file.
    Lookup adds(std::initializer_list<const char*> typeNames) &&;
    /// The script adds these components itself before it looks them up.
    template <class... T> Lookup gains() && {
        (added.push_back(componentKind<T>()), ...);
        return std::move(*this);
    }
    /// The script reaches the object's children by position.
    Lookup children(int n) && {
        minChildren = n;
        return std::move(*this);
    }
    /// Kept from an earlier scene (a surviving object), so no file holds it.
    Lookup earlier() && {
        fromEarlier = true;
        return std::move(*this);
    }

    /// Whether this entry applies in `scene` to a script on an object named `self`.
    bool appliesTo(std::string_view scene, std::string_view selfName) const;
    bool uses(std::string_view component) const;
};

using LookupList = std::vector<Lookup>;

/// An entry of HH_LOOKUPS: one lookup or a shared list of them.
struct LookupItems {
    LookupList list;
    LookupItems(Lookup l) { list.push_back(std::move(l)); }  // NOLINT: list entries read as plain values
    LookupItems(LookupList l) : list(std::move(l)) {}        // NOLINT
};

/// The list a class declared with HH_LOOKUPS; null when it declared none.
const LookupList* lookupsOf(std::string_view typeName);

namespace lookup {
inline Lookup objects(std::string prefix, int lo, int hi) {
    Lookup l;
    l.name = {std::move(prefix), lo, hi};
    return l;
}
inline Lookup object(std::string name) { return objects(std::move(name), 1, 0); }
template <class T> Lookup component(std::string name) { return object(std::move(name)).with<T>(); }
template <class T> Lookup components(std::string prefix, int lo, int hi) {
    return objects(std::move(prefix), lo, hi).with<T>();
}
/// Some object of the scene carries T (a script reached through its instance, not by name).
template <class T> Lookup anyWith() {
    Lookup l;
    l.what = Lookup::What::anyObject;
    l.carried.push_back(componentKind<T>());
    return l;
}
inline Lookup templateRoot(std::string name) {
    Lookup l = object(std::move(name));
    l.what = Lookup::What::templateRoot;
    return l;
}
}  // namespace lookup

namespace detail {
struct LookupRegistrar {
    LookupRegistrar(const char* typeName, std::vector<LookupItems> items);
};
}  // namespace detail

#define HH_LOOKUPS_CAT2(a, b) a##b
#define HH_LOOKUPS_CAT(a, b) HH_LOOKUPS_CAT2(a, b)
#define HH_LOOKUPS(Cls, ...)                                                               \
    static const ::hh::detail::LookupRegistrar HH_LOOKUPS_CAT(hhLookups_, Cls){           \
        Cls::kTypeName, [] {                                                               \
            using namespace ::hh::lookup;                                                  \
            return std::vector<::hh::LookupItems>{__VA_ARGS__};                            \
        }()};

}  // namespace hh
