#include "platform/services/log.h"

namespace hh {

void Log::write(LogLevel level, std::string_view text) {
    lines_.emplace_back(level, std::string(text));
    if (lines_.size() > kMaxLines) lines_.pop_front();
    for (auto& l : listeners_) l(level, text);
}

bool Log::contains(std::string_view text) const {
    for (const auto& [lvl, line] : lines_)
        if (line == text) return true;
    return false;
}

size_t Log::count(std::string_view text) const {
    size_t n = 0;
    for (const auto& [lvl, line] : lines_)
        if (line == text) ++n;
    return n;
}

}  // namespace hh
