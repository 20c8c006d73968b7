// The texts the game shows, in the player's language. One file per language
// (strings/<code>.json, a flat object of key → text); a key the chosen
// language lacks falls back to English, so a half-translated file still
// shows every text.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

class Log;

/// The languages the game ships, English first (the fallback).
const std::vector<std::string>& supportedLanguages();

/// The supported language for one tag ("de_AT.UTF-8", "pt-PT", "fr"), or ""
/// when none fits. Case and '_' / '-' do not matter; a region we do not ship
/// takes the language's own file ("es-MX" → "es", any Portuguese → "pt-BR").
std::string matchLanguage(std::string_view tag);

/// The language to use: `requested` (the command line) when it names a
/// supported language, else the first of `system` (most preferred first)
/// that does, else English. An unsupported request is noted in `note`.
std::string chooseLanguage(std::string_view requested, const std::vector<std::string>& system,
                           std::string* note = nullptr);

/// The desktop's preference from the locale variables, in the order the C
/// library reads them (LC_ALL, LC_MESSAGES, LANG); "C" and "POSIX" mean none.
std::vector<std::string> desktopLanguages(const std::function<const char*(const char*)>& getenv);

class Strings {
public:
    /// Reads English and (when different) `language` from `dir`. False with
    /// the reason when a file is missing or broken; English texts then still
    /// show when only the other file failed.
    bool load(const std::string& dir, const std::string& language, std::string& error);
    /// Shows `language` from now on, read from the folder `load` read; the
    /// texts stay as they were when it fails (with the reason).
    bool switchTo(const std::string& language, std::string& error);
    /// Sets the tables directly (tests).
    void set(std::string language, std::map<std::string, std::string, std::less<>> texts,
             std::map<std::string, std::string, std::less<>> english);

    const std::string& language() const { return language_; }
    /// The text for `key`: the language's, else English, else "" (with an
    /// error line in `log` when given).
    const std::string& text(std::string_view key, Log* log = nullptr) const;
    bool has(std::string_view key) const;

    /// Parses one strings file; false with the reason.
    static bool parse(const std::string& json, std::map<std::string, std::string, std::less<>>& out,
                      std::string& error);

private:
    std::string language_ = "en";
    std::string dir_;
    std::map<std::string, std::string, std::less<>> texts_, english_;
};

}  // namespace hh
