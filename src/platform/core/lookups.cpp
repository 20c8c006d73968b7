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
    if (!numbered()) return {prefix};
    std::vector<std::string> out;
    for (int n = lo; n <= hi; ++n) out.push_back(prefix + std::to_string(n));
    return out;
}

std::string NamePattern::describe() const {
    if (!numbered()) return prefix;
    return prefix + std::to_string(lo) + ".." + prefix + std::to_string(hi);
}

Lookup Lookup::in(std::initializer_list<const char*> names) && {
    for (const char* n : names) scenes.emplace_back(n);
    return std::move(*this);
}

Lookup Lookup::on(std::string name) && {
    selfCondition = true;
    self = {std::move(name)};
    return std::move(*this);
}

Lookup Lookup::on(std::string prefix, int lo, int hi) && {
    selfCondition = true;
    self = {std::move(prefix), lo, hi};
    return std::move(*this);
}

Lookup Lookup::adds(std::initializer_list<const char*> typeNames) && {
    for (const char* t : typeNames) scripts.emplace_back(t);
    return std::move(*this);
}

bool ComponentKind::matches(const Component& c) const {
    return is ? is(c) : std::string_view(c.typeName()) == name;
}

bool Lookup::appliesTo(std::string_view scene, std::string_view selfName) const {
    if (!scenes.empty() && std::find(scenes.begin(), scenes.end(), scene) == scenes.end()) return false;
    return !selfCondition || self.matches(selfName);
}

bool Lookup::uses(std::string_view component) const {
    auto named = [&](const ComponentKind& k) { return component == k.name; };
    return std::any_of(carried.begin(), carried.end(), named) || std::any_of(added.begin(), added.end(), named);
}

namespace {
std::map<std::string, LookupList, std::less<>>& tables() {
    static std::map<std::string, LookupList, std::less<>> t;
    return t;
}
}  // namespace

detail::LookupRegistrar::LookupRegistrar(const char* typeName, std::vector<LookupItems> items) {
    auto& t = tables()[typeName];
    for (auto& item : items)
        t.insert(t.end(), std::make_move_iterator(item.list.begin()), std::make_move_iterator(item.list.end()));
}

const LookupList* lookupsOf(std::string_view typeName) {
    auto it = tables().find(typeName);
    return it == tables().end() ? nullptr : &it->second;
}

}  // namespace hh
