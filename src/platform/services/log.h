// The debug log: information and error lines. Tests read the lines back;
// listeners (the trace, the console) see each line as it is written.
#pragma once
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hh {

/// debug: lines a script writes every frame; kept and traced like the rest,
/// but no console prints them.
enum class LogLevel { info, error, debug };

class Log {
public:
    using Listener = std::function<void(LogLevel, std::string_view)>;
    void info(std::string_view text) { write(LogLevel::info, text); }
    void error(std::string_view text) { write(LogLevel::error, text); }
    void debug(std::string_view text) { write(LogLevel::debug, text); }
    void write(LogLevel level, std::string_view text);

    /// The most recent lines, oldest first (bounded: a per-frame logger must
    /// not grow memory without end).
    const std::deque<std::pair<LogLevel, std::string>>& lines() const { return lines_; }
    bool contains(std::string_view text) const;
    size_t count(std::string_view text) const;
    void clear() { lines_.clear(); }
    void addListener(Listener l) { listeners_.push_back(std::move(l)); }

    static constexpr size_t kMaxLines = 20000;

private:
    std::deque<std::pair<LogLevel, std::string>> lines_;
    std::vector<Listener> listeners_;
};

/// Text from outside (a flag, a file name, a script line) made safe to echo:
/// control bytes, C1 controls and bytes that are not UTF-8 become escapes
/// (\n, \t, \x1b, \u009b), so the message stays one line and nothing in it
/// reaches the terminal as a command.
std::string printable(std::string_view text);
/// printable(text) in double quotes; a text longer than 200 characters is
/// cut there, with its whole length after it.
std::string quotedText(std::string_view text);

}  // namespace hh
