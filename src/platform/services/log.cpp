/*
 * Stores log lines in a bounded queue, hands them to listeners as they arrive, and turns outside
 * text into something fit to print. The searches see only what the queue still holds, while a
 * listener has seen the lines that were dropped since it was added. The text helpers stand apart
 * from the log and keep no state: quotedText() picks where to cut, printable() escapes what is
 * left, and utf8At() tells it which bytes form a real character.
 */
#include "platform/services/log.h"

#include <cstdint>
#include <cstdio>

namespace hh {

void Log::write(LogLevel level, std::string_view text) {
    lines_.emplace_back(level, std::string(text));
    if (lines_.size() > kMaxLines) lines_.pop_front();
    // The line is stored first, so a listener that reads the log back finds it there.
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

namespace hh {

namespace {
// Length of the well-formed UTF-8 sequence at s[i] and its code point; 0 when
// the bytes there are not one.
size_t utf8At(std::string_view s, size_t i, uint32_t& cp) {
    auto c = static_cast<unsigned char>(s[i]);
    size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 0;
    // Refuses stray continuation bytes, lead bytes that cannot begin a valid character, and a
    // sequence cut off by the end of the text, so the loop below never reads past it.
    if (n == 0 || c > 0xF4 || c == 0xC0 || c == 0xC1 || i + n > s.size()) return 0;
    // The mask keeps the payload bits of the lead byte. For E2 82 AC, n is 3 and the mask 0x0F: cp
    // goes 0x2, 0x82, 0x20AC.
    cp = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        auto b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (b & 0x3F);
    }
    const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    // Overlong forms are refused: E0 80 AF decodes to 0x2F, below the 0x800 that three bytes must
    // reach.
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
    return n;
}
}  // namespace

std::string printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    char buf[12];
    for (size_t i = 0; i < text.size();) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        if (c < 0x80) {
            const char* named = c == '\n' ? "\\n" : c == '\t' ? "\\t" : c == '\r' ? "\\r" : nullptr;
            if (named) {
                out += named;
            } else {
                std::snprintf(buf, sizeof buf, "\\x%02x", c);
                out += buf;
            }
            ++i;
            continue;
        }
        uint32_t cp = 0;
        size_t n = utf8At(text, i, cp);
        if (n == 0) {  // not UTF-8: the byte itself, escaped
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
            // Moves on by one byte only, so a good character right after a bad byte is still
            // recognised.
            ++i;
            continue;
        }
        // C1 controls, line separators and the marks that reorder text on screen.
        bool control = cp < 0xA0 || cp == 0x2028 || cp == 0x2029 || (cp >= 0x202A && cp <= 0x202E) ||
                       (cp >= 0x2066 && cp <= 0x2069);
        if (control) {
            std::snprintf(buf, sizeof buf, "\\u%04x", static_cast<unsigned>(cp));
            out += buf;
        } else {
            out.append(text.substr(i, n));
        }
        i += n;
    }
    return out;
}

std::string quotedText(std::string_view text) {
    constexpr size_t kMax = 200;  // characters shown of a longer text
    size_t chars = 0, cut = text.size();
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;  // inside a UTF-8 sequence
        // Marks the start of character 201 and goes on counting: 250 ASCII letters give cut 200
        // and chars 250, exactly 200 leave the text whole.
        if (chars++ == kMax) cut = i;
    }
    if (cut == text.size()) return "\"" + printable(text) + "\"";
    return "\"" + printable(text.substr(0, cut)) + "...\" (" + std::to_string(chars) + " characters)";
}

}  // namespace hh
