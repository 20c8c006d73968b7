/*
 * Settles which language the game shows and looks its texts up by key. Locale tags, whether asked
 * for or taken from the environment, are reduced to a supported code by matchLanguage. Strings
 * keeps two tables, English and the current language, and text tries the language's table before
 * the English one. load has to come before switchTo, which reuses the folder that load stored.
 */
#include "platform/services/strings.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/core/files.h"
#include "platform/services/log.h"

namespace hh {

const std::vector<std::string>& supportedLanguages() {
    static const std::vector<std::string> list = {"en", "de", "fr", "es", "it", "pt-BR", "nl", "pl", "tr"};
    return list;
}

std::string matchLanguage(std::string_view tag) {
    // Drop the encoding and modifier of a locale name ("de_DE.UTF-8@euro").
    tag = tag.substr(0, tag.find_first_of(".@"));
    std::string lang;
    // The unsigned char cast is needed because tolower is undefined for negative values. "de_DE"
    // gives "de", and a tag without a separator is taken whole.
    for (char c : tag.substr(0, tag.find_first_of("-_")))
        lang += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (lang.empty()) return "";
    // Portuguese speakers of any region are better served by Brazilian than by English.
    if (lang == "pt") return "pt-BR";
    // The region is gone by now, so "pt-BR" could never match here; that is why Portuguese is
    // answered above.
    for (const std::string& s : supportedLanguages())
        if (s == lang) return s;
    return "";
}

std::string chooseLanguage(std::string_view requested, const std::vector<std::string>& system, std::string* note) {
    if (!requested.empty()) {
        std::string m = matchLanguage(requested);
        if (!m.empty()) return m;
        // An unsupported request goes straight to English; the system list counts only when
        // nothing was requested.
        if (note) *note = "no texts in language \"" + std::string(requested) + "\"; using English";
        return "en";
    }
    for (const std::string& tag : system) {
        std::string m = matchLanguage(tag);
        if (!m.empty()) return m;
    }
    return "en";
}

std::vector<std::string> desktopLanguages(const std::function<const char*(const char*)>& getenv) {
    // The first variable that is set decides, as it does for the C library;
    // a later one does not rescue an unsupported earlier one.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = getenv(var);
        // Set but empty is treated like unset, so the next variable gets its turn.
        if (!v || !*v) continue;
        std::string s = v;
        if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) return {};
        return {s};
    }
    return {};
}

bool Strings::parse(const std::string& text, std::map<std::string, std::string, std::less<>>& out,
                    std::string& error) {
    // Through pointers, as every JSON text of the game is read: one parser in the program.
    nlohmann::json j = nlohmann::json::parse(text.data(), text.data() + text.size(), nullptr, false);
    // The parser was told not to throw, so broken JSON arrives here as a discarded value.
    if (j.is_discarded() || !j.is_object()) {
        error = "expected an object of key → text";
        return false;
    }
    out.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
        if (!it->is_string()) {
            error = "key \"" + it.key() + "\": expected a text";
            return false;
        }
        out[it.key()] = it->get<std::string>();
    }
    return true;
}

namespace {
bool readTable(const std::string& path, std::map<std::string, std::string, std::less<>>& out, std::string& error) {
    std::string text;
    if (!readWholeFile(path, text)) {
        error = path + ": cannot read";
        return false;
    }
    std::string why;
    if (!Strings::parse(text, out, why)) {
        error = path + ": " + why;
        return false;
    }
    return true;
}
}  // namespace

bool Strings::load(const std::string& dir, const std::string& language, std::string& error) {
    // English is the language until the other table has been read completely, so every early
    // return leaves it in place.
    language_ = "en";
    dir_ = dir;
    texts_.clear();
    english_.clear();
    if (!readTable(dir + "/en.json", english_, error)) return false;
    if (language == "en") return true;
    if (!readTable(dir + "/" + language + ".json", texts_, error)) return false;
    language_ = language;
    return true;
}

bool Strings::switchTo(const std::string& language, std::string& error) {
    if (dir_.empty()) {
        error = "no texts were read";
        return false;
    }
    // Read into a local table first: even a read that stops halfway leaves the current texts and
    // language alone. For English the table stays empty, and lookups fall through to english_.
    std::map<std::string, std::string, std::less<>> texts;
    if (language != "en" && !readTable(dir_ + "/" + language + ".json", texts, error)) return false;
    texts_ = std::move(texts);
    language_ = language;
    return true;
}

void Strings::set(std::string language, std::map<std::string, std::string, std::less<>> texts,
                  std::map<std::string, std::string, std::less<>> english) {
    language_ = std::move(language);
    texts_ = std::move(texts);
    english_ = std::move(english);
}

// Returns a reference into the tables, so it must not be kept across load, switchTo or set.
const std::string& Strings::text(std::string_view key, Log* log) const {
    if (auto it = texts_.find(key); it != texts_.end()) return it->second;
    if (auto it = english_.find(key); it != english_.end()) return it->second;
    if (log) log->error("no text for \"" + std::string(key) + "\" in strings/en.json");
    // Static, so the reference stays valid after the return.
    static const std::string none;
    return none;
}

bool Strings::has(std::string_view key) const { return texts_.count(key) || english_.count(key); }

}  // namespace hh
