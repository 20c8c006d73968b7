/*
 * Turns the command line into an Options value and finds the assets and data folders. One table
 * pairs each flag with its help and a setter, and both the parser and the usage text walk it; a
 * second holds the limits of the numeric flags and supplies the wording of their help and errors.
 * The parser writes to its output as it goes and checks which flags may stand together only at the
 * end. After a false return the output may be partly filled.
 */
#include "app/options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <functional>

#include "platform/core/files.h"
#include "platform/services/log.h"
#include "platform/services/time.h"

namespace hh {

namespace {

// One command-line flag. The setter gets the options, the value (empty for a flag without one) and
// a place for the reason; returning false refuses the value. The reason may stay empty, and the
// error then shows only arg.
struct Flag {
    const char* name;
    const char* arg;  // nullptr: takes no value
    std::string help;
    std::function<bool(Options&, const std::string&, std::string&)> set;
};

// Limits for each side of the screen, both included.
constexpr long long kMinScreen = 16, kMaxScreen = 8192;

// The numeric flags, each with its bounds: a new one is a row here and a
// row in the table below made by intFlag or realFlag, and the bounds show in
// its help, its error and the tests that hold every row at and past them.
const std::vector<NumericFlag> kNumeric = {
    {"--seed", 0, 4294967295.0, true},
    // Shorter frames would let "wait" and autoplay run for ever; the engine
    // clamps longer ones, which would make "wait" lie.
    {"--dt", 0.001, 0.1, false},
    {"--monkey", 1, 100000000, true},
    {"--loop", 0, 1000000, true},
    {"--mistakes", 0, 1, false},
};

// Returns a reference into kNumeric, which is never changed, so the setters can hold on to it. A
// missing row stops the program when the flag table is first built, whether or not the flag is
// used.
const NumericFlag& bounds(const char* name) {
    for (const auto& n : kNumeric)
        if (n.name == name) return n;
    std::abort();  // a numeric flag without its row
}

// Reads a whole decimal number from lo to hi, both included. On failure out keeps its old value.
bool toInt(const std::string& s, long long lo, long long hi, long long& out) {
    // strtoll would read empty text as 0 with nothing left over, so it has to be caught here.
    if (s.empty()) return false;
    // strtoll sets errno on overflow but does not clear it on success, so an old error would
    // otherwise look like a new one.
    errno = 0;
    char* end = nullptr;
    long long v = std::strtoll(s.c_str(), &end, 10);
    // *end is the first character not read: for "12x" it is the x, and the text is refused.
    if (errno || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

// The value of a numeric flag, written plainly: digits, a decimal point and
// an exponent for the others, a minus sign only where the bounds go below 0.
// strtod and strtoll alone would also take leading blanks of every kind, a
// "+", hex ("0x1p-5") and "-0" (which would make --loop play for ever).
bool plainNumber(const NumericFlag& b, const std::string& s) {
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    size_t i = 0;
    if (i < s.size() && s[i] == '-') {
        // Refused by the sign alone, before any value is known, which is what stops "-0".
        if (b.lo >= 0) return false;
        ++i;
    }
    const size_t from = i;
    while (i < s.size() && digit(s[i])) ++i;
    // A whole number needs at least one digit and nothing else: "42" passes, while "4.2" stops at
    // the point and fails.
    if (b.whole) return i > from && i == s.size();
    // Counts the digits on both sides of the point together, so ".5" and "5." pass and a lone "."
    // does not.
    size_t whole = i - from;
    if (i < s.size() && s[i] == '.') {
        const size_t f = ++i;
        while (i < s.size() && digit(s[i])) ++i;
        whole += i - f;
    }
    if (whole == 0) return false;
    // An exponent needs a digit of its own: "1e-3" passes, "1e" and "1e+" fail.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
        const size_t e = i;
        while (i < s.size() && digit(s[i])) ++i;
        if (i == e) return false;
    }
    return i == s.size();
}

// The value of a numeric flag: a whole number (or a decimal one) within its bounds, nothing after it.
bool inBounds(const NumericFlag& b, const std::string& s, double& out) {
    // The form is checked first, so the conversions below see only plainly written numbers.
    if (!plainNumber(b, s)) return false;
    if (b.whole) {
        long long v;
        // The casts lose nothing, as the limits of the whole-number rows are whole and fit both
        // types exactly.
        if (!toInt(s, static_cast<long long>(b.lo), static_cast<long long>(b.hi), v)) return false;
        out = static_cast<double>(v);
        return true;
    }
    errno = 0;
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // Text can have the right form and still be too big: "1e999" overflows and is refused here.
    // Both limits are allowed values.
    if (errno || *end || !std::isfinite(v) || v < b.lo || v > b.hi) return false;
    out = v;
    return true;
}

// Used for the help and for the error, so the two give the same limits. Ten significant digits
// show the largest seed in full, as 4294967295, where the default six would turn it into an
// exponent.
std::string range(const NumericFlag& b) {
    auto text = [](double v) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%.10g", v);
        return std::string(buf);
    };
    return "from " + text(b.lo) + " to " + text(b.hi);
}

// Makes a table row whose setter checks the limits before it calls set. The casts in the rows
// below rely on this: set never sees a number out of range.
template <class Set>
Flag numericFlag(const char* name, const char* arg, const std::string& help, Set set) {
    const NumericFlag& b = bounds(name);
    return {name, arg, help + ", " + range(b), [&b, set](Options& o, const std::string& v, std::string& why) {
                // Left without a value because inBounds fills it whenever it returns true, and it
                // is not read otherwise.
                double n;
                if (!inBounds(b, v, n)) {
                    why = std::string(b.whole ? "a whole number " : "a number ") + range(b);
                    return false;
                }
                set(o, n);
                return true;
            }};
}

const std::vector<Flag>& flags() {
    // Built on the first call and kept. That first call must come after kNumeric has been set up,
    // since building the rows looks up their limits there.
    static const std::vector<Flag> table = {
        {"--scene", "NAME", "start at this scene (the surviving objects of Scene1 still come first)",
         [](Options& o, const std::string& v, std::string&) {
             o.scene = v;
             // An empty value, as in "--scene=", is refused; the other text flags do the same.
             return !v.empty();
         }},
        {"--data-dir", "DIR", "folder of the key-value store",
         [](Options& o, const std::string& v, std::string&) {
             o.dataDir = v;
             return !v.empty();
         }},
        {"--assets", "DIR", "assets folder",
         [](Options& o, const std::string& v, std::string&) {
             o.assetsDir = v;
             return !v.empty();
         }},
        numericFlag("--seed", "N", "seed of the random source (default 1)",
                    [](Options& o, double n) { o.seed = static_cast<uint32_t>(n); }),
        numericFlag("--dt", "SECONDS", "fixed frame time in seconds (default 1/60)",
                    [](Options& o, double n) { o.dt = static_cast<float>(n); }),
        {"--verbose", nullptr, "print info log lines (errors always print)",
         [](Options& o, const std::string&, std::string&) { return o.verbose = true; }},
        {"--list-scenes", nullptr, "print the build list and exit",
         [](Options& o, const std::string&, std::string&) { return o.listScenes = true; }},
        {"--help", nullptr, "print this help and exit",
         [](Options& o, const std::string&, std::string&) { return o.help = true; }},
        {"--headless", nullptr, "run without a window at the fixed frame time",
         [](Options& o, const std::string&, std::string&) { return o.headless = true; }},
        {"--script", "FILE", "input script for the headless runner",
         [](Options& o, const std::string& v, std::string&) {
             o.script = v;
             return !v.empty();
         }},
        {"--trace", "FILE", "write the trace here (default: standard output)",
         [](Options& o, const std::string& v, std::string&) {
             o.trace = v;
             return !v.empty();
         }},
        numericFlag("--monkey", "N", "N random input events through the chain, then autoplay finishes the scene",
                    [](Options& o, double n) { o.monkey = static_cast<long>(n); }),
        {"--ads", "fill|nofill|offline", "how the simulated ad network answers (default fill)",
         [](Options& o, const std::string& v, std::string&) {
             o.ads = v;
             return v == "fill" || v == "nofill" || v == "offline";
         }},
        {"--no-gate", nullptr, "no parental gate before the store, the policy and the ad test panel (tests)",
         [](Options& o, const std::string&, std::string&) {
             // This assignment yields false, which would read as a refused value, so true is
             // returned on its own line.
             o.gate = false;
             return true;
         }},
        {"--autoplay", nullptr, "the game plays itself through the whole chain",
         [](Options& o, const std::string&, std::string&) { return o.autoplay = true; }},
        numericFlag("--loop", "N", "autoplay rounds (0 = forever; default 1)",
                    [](Options& o, double n) { o.loop = static_cast<int>(n); }),
        numericFlag("--mistakes", "P",
                    "autoplay as a small child in the minigame: each press 0.3-2.0 s late, "
                    "the other jump with probability P (random by --seed)",
                    [](Options& o, double p) { o.mistakes = static_cast<float>(p); }),
        {"--tap-only", nullptr,
         "autoplay as a child who only taps, with Easy touch: taps 0.3-3 s apart, one in four beside "
         "what it aims at (random by --seed)",
         [](Options& o, const std::string&, std::string&) { return o.tapOnly = true; }},
        {"--screenshot-dir", "DIR", "write screenshots into this folder",
         [](Options& o, const std::string& v, std::string&) {
             o.screenshotDir = v;
             return !v.empty();
         }},
        {"--lang", "CODE", "language of texts and voices (en de fr es it pt-BR nl pl tr; default: the system's)",
         [](Options& o, const std::string& v, std::string&) {
             o.lang = v;
             return !v.empty();
         }},
        {"--screen", "WxH", "window size, and the view of headless runs (default 1280x720)",
         [](Options& o, const std::string& v, std::string&) {
             auto x = v.find('x');
             // Only digits and x may appear, which keeps out the signs and blanks strtoll would
             // accept. A second x passes here, but "640x480x2" fails below, where toInt stops at
             // it.
             if (x == std::string::npos || v.find_first_not_of("0123456789x") != std::string::npos) return false;
             long long w, h;
             // Beyond these no screen exists, and a picture that big would not fit in memory.
             if (!toInt(v.substr(0, x), kMinScreen, kMaxScreen, w) ||
                 !toInt(v.substr(x + 1), kMinScreen, kMaxScreen, h))
                 return false;
             o.screenWidth = static_cast<int>(w);
             o.screenHeight = static_cast<int>(h);
             return true;
         }},
        {"--fullscreen", nullptr, "start in full-screen mode",
         [](Options& o, const std::string&, std::string&) { return o.fullscreen = true; }},
    };
    return table;
}

}  // namespace

const std::vector<NumericFlag>& numericFlags() { return kNumeric; }

// Takes both "--flag value" and "--flag=value". When a flag is repeated, the last one wins, since
// each setter overwrites the field.
bool parseOptions(const std::vector<std::string>& args, Options& out, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i], value;
        bool inlineValue = false;
        // Splits at the first "=", so the value may contain more of them. An argument that does
        // not begin with "--" is left whole.
        if (auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            value = name.substr(eq + 1);
            name = name.substr(0, eq);
            inlineValue = true;
        }
        const Flag* flag = nullptr;
        for (const auto& f : flags())
            if (name == f.name) flag = &f;
        if (!flag) {
            error = "unknown argument " + quotedText(args[i]);
            return false;
        }
        if (flag->arg) {
            if (!inlineValue) {
                if (i + 1 >= args.size()) {
                    error = name + " needs " + flag->arg;
                    return false;
                }
                // The next argument is taken whatever it looks like: "--scene --help" asks for a
                // scene named "--help". The step of i keeps it from being read again as a flag.
                value = args[++i];
            }
        } else if (inlineValue) {
            // Catches forms such as "--headless=1".
            error = name + " takes no value";
            return false;
        }
        std::string why;
        // Setters of flags without a value all return true, so flag->arg is not null when the
        // message below uses it.
        if (!flag->set(out, value, why)) {
            error = "bad value " + quotedText(value) + " for " + name + " (expected " + flag->arg +
                    (why.empty() ? "" : ", " + why) + ")";
            return false;
        }
    }
    // The combinations are checked after the last argument, so the order of the flags does not
    // matter.
    if (!out.script.empty() && !out.headless) {
        error = "--script needs --headless";
        return false;
    }
    // Zero stands for no monkey run; the flag itself accepts nothing below 1.
    if (out.monkey && (!out.headless || !out.script.empty() || out.autoplay)) {
        error = "--monkey needs --headless, without --script or --autoplay";
        return false;
    }
    // Any value from 0 up counts as given, even "--mistakes 0". This relies on the field starting
    // below 0.
    if (out.mistakes >= 0 && !out.autoplay) {
        error = "--mistakes needs --autoplay";
        return false;
    }
    if (out.tapOnly && !out.autoplay) {
        error = "--tap-only needs --autoplay";
        return false;
    }
    if (!out.trace.empty() && out.script.empty()) {
        error = "--trace needs --script";
        return false;
    }
    return true;
}

// Skips argv[0], the program's name, and hands the rest to the overload above.
bool parseOptions(int argc, char** argv, Options& out, std::string& error) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseOptions(args, out, error);
}

std::string usageText() {
    std::string s =
        "usage: hammerhouse [options]\n"
        "       hammerhouse --headless --script FILE [--trace FILE] [options]\n\noptions:\n";
    // Help comes in table order, so a new row shows up here by itself.
    for (const auto& f : flags()) {
        std::string left = std::string("  ") + f.name + (f.arg ? std::string(" ") + f.arg : "");
        // Pads the names to 32 characters so that the help texts line up: "  --seed N" has 10 and
        // gets 22 blanks. A longer one gets two blanks, so that it does not run into its help.
        if (left.size() < 32)
            left.resize(32, ' ');
        else
            left += "  ";
        s += left + f.help + "\n";
    }
    return s;
}

// A folder given by flag is returned unchecked. The built-in one is used only if it exists, and
// the last resort is relative to the working directory.
std::string resolveAssetsDir(const std::string& flag) {
    if (!flag.empty()) return flag;
#ifdef HH_ASSETS_DIR
    if (isDirectory(HH_ASSETS_DIR)) return HH_ASSETS_DIR;
#endif
    return "assets";
}

// Tries the flag, then XDG_DATA_HOME, then HOME. An empty result means there is nowhere to save;
// defaultStore and defaultHouses then return null.
std::string resolveDataDir(const std::string& flag) {
    if (!flag.empty()) return flag;
    const char* xdg = std::getenv("XDG_DATA_HOME");
    // Only an absolute path counts: "/data" gives "/data/hammerhouse", while a relative "data" is
    // passed over in favour of HOME.
    if (xdg && *xdg == '/') return std::string(xdg) + "/hammerhouse";
    const char* home = std::getenv("HOME");
    if (home && *home) return std::string(home) + "/.local/share/hammerhouse";
    return "";
}

}  // namespace hh
