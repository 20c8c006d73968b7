#include "platform/core/lookups.h"

#include <algorithm>
#include <map>

#include "platform/core/component.h"

namespace hh {

bool NamePattern::matches(std::string_view name) const {
    if (!numbered()) return name == prefix;
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return false;
    std::string_view digits = name.substr(prefix.size());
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

bool Lookup::uses(std::string_view component) const {
    auto named = [&](const ComponentKind& k) { return component == k.name; };
    return std::any_of(carried.begin(), carried.end(), named) || std::any_of(added.begin(), added.end(), named);
}

namespace {
// Registrations happen while the program's statics are made, in no fixed
// order between files; the joined lists are made at the first lookup, after.
struct Parts {
    LookupList own;
    std::vector<LookupList> more;
};
std::map<std::string_view, Parts>& parts() {
    static std::map<std::string_view, Parts> t;
    return t;
}
struct Joined {
    std::vector<std::vector<Lookup>> storage;
    std::map<std::string_view, LookupList> lists;
};
const Joined& joined() {
    static const Joined j = [] {
        Joined out;
        out.storage.reserve(parts().size());
        for (const auto& [name, p] : parts()) {
            if (p.more.empty()) {
                out.lists[name] = p.own;
                continue;
            }
            std::vector<Lookup>& all = out.storage.emplace_back(p.own.begin(), p.own.end());
            for (LookupList m : p.more) all.insert(all.end(), m.begin(), m.end());
            out.lists[name] = all;
        }
        return out;
    }();
    return j;
}
}  // namespace

detail::LookupRegistrar::LookupRegistrar(const char* typeName, LookupList list, bool more) {
    Parts& p = parts()[typeName];
    if (more)
        p.more.push_back(list);
    else
        p.own = list;
}

const LookupList* lookupsOf(std::string_view typeName) {
    const auto& lists = joined().lists;
    auto it = lists.find(typeName);
    return it == lists.end() ? nullptr : &it->second;
}

}  // namespace hh
