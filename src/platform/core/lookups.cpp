/*
 * Decides which names, components and scenes a lookup entry covers, and keeps the table of lists
 * by class name. Registrars fill two stores while statics are made: a class's own list goes into
 * `tables()`, added entries wait in `more()`. The first `lookupsOf` call joins them once, so every
 * registration must come before it.
 */
#include "platform/core/lookups.h"

#include <algorithm>
#include <map>

#include "platform/core/component.h"

namespace hh {

bool NamePattern::matches(std::string_view name) const {
    if (!numbered()) return name == prefix;
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return false;
    std::string_view digits = name.substr(prefix.size());
    // `digits` has at least one character here. Nine digits at most keep `n` within an int, and a
    // leading zero is refused because `names()` never writes one: "slice01" fails, "slice1"
    // passes.
    if (digits.size() > 9 || (digits[0] == '0' && digits.size() > 1)) return false;
    int n = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    return n >= lo && n <= hi;
}

std::vector<std::string> NamePattern::names() const {
    if (!numbered()) return {std::string(prefix)};
    std::vector<std::string> out;
    // `n` is wider than `hi`, so the loop ends even when `hi` is the largest 16-bit value.
    for (int n = lo; n <= hi; ++n) out.push_back(std::string(prefix) + std::to_string(n));
    return out;
}

std::string NamePattern::describe() const {
    std::string p(prefix);
    if (!numbered()) return p;
    return p + std::to_string(lo) + ".." + p + std::to_string(hi);
}

bool ComponentKind::matches(const Component& c) const {
    return is ? is(c) : std::string_view(c.typeName()) == name;
}

bool Lookup::appliesTo(std::string_view scene, std::string_view selfName) const {
    if (!scenes.empty() &&
        std::none_of(scenes.begin(), scenes.end(), [&](const char* s) { return scene == s; }))
        return false;
    return !selfCondition || self.matches(selfName);
}

// Compares type names only, so unlike `ComponentKind::matches` a subclass name does not count as
// its base.
bool Lookup::uses(std::string_view component) const {
    auto named = [&](const ComponentKind& k) { return component == k.name; };
    return std::any_of(carried.begin(), carried.end(), named) || std::any_of(added.begin(), added.end(), named);
}

namespace {
std::map<std::string_view, LookupList>& tables() {
    static std::map<std::string_view, LookupList> t;
    return t;
}
// Lists added from other files, joined to their class's list at the first
// lookup: registrations come while the program's statics are made, in no
// fixed order between files.
std::vector<std::pair<std::string_view, LookupList>>& more() {
    static std::vector<std::pair<std::string_view, LookupList>> m;
    return m;
}
bool join() {
    static std::vector<std::vector<Lookup>> storage;  // the joined lists, for good
    storage.reserve(more().size());
    for (size_t i = 0; i < more().size(); ++i) {
        std::string_view name = more()[i].first;
        bool first = true;
        // Each class is joined at its first registration: for A, B, A, step 0 gathers both A lists
        // and step 2 is skipped.
        for (size_t k = 0; k < i && first; ++k) first = more()[k].first != name;
        if (!first) continue;
        std::vector<Lookup>& all = storage.emplace_back();
        // Gives an empty list when the class has only added entries, which then form its whole
        // list.
        LookupList own = tables()[name];
        all.assign(own.begin(), own.end());
        for (size_t k = i; k < more().size(); ++k)
            if (more()[k].first == name) all.insert(all.end(), more()[k].second.begin(), more()[k].second.end());
        // The table now views `all`'s memory, so `all` must not grow or go away after this.
        tables()[name] = all;
    }
    return true;
}
}  // namespace

detail::LookupRegistrar::LookupRegistrar(const char* typeName, LookupList list, bool added) {
    if (added)
        more().emplace_back(typeName, list);
    else
        tables()[typeName] = list;
}

const LookupList* lookupsOf(std::string_view typeName) {
    static const bool joined = join();
    (void)joined;
    auto it = tables().find(typeName);
    // Map entries keep their address, so callers may hold the pointer.
    return it == tables().end() ? nullptr : &it->second;
}

}  // namespace hh
