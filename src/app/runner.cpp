/*
 * Turns the text of a test script into a list of commands and plays that list against a running
 * game through an InputDriver. parseScript splits each line into an operation, its names and its
 * numbers, and refuses bad counts, ranges and scene names up front. runScript relies on that: it
 * indexes names and numbers without checking their sizes, so a list must come from parseScript or
 * keep to the same shapes. Time passes only as the driver runs frames, and a failure carries the
 * script line it came from. traceLine and describeObject shape the text of the trace.
 */
#include "app/runner.h"

#include <cmath>
#include <cstdlib>
#include <memory>

#include "app/driver.h"
#include "app/stop_signals.h"
#include "app/screenshots.h"
#include "platform/overlay/overlay_items.h"
#include "platform/overlay/parental_gate.h"
#include "platform/render/sprites.h"

namespace hh {

namespace {

constexpr double kMaxSeconds = 86400;  // a day of game time
// Also keeps the later cast of the frame count from double to long long well within range.
constexpr double kMaxFrames = 10000000;
constexpr size_t kMaxQuoted = 60;  // characters of a script's text repeated in an error

// The whole text must be consumed, so "5s" fails on the leftover "s", and 1e39 fails because it
// would overflow a float. On failure `out` keeps its old value.
bool number(const std::string& s, double& out) {
    if (s.empty()) return false;
    char* end = nullptr;
    double f = std::strtod(s.c_str(), &end);
    // A coordinate must also survive the trip to float.
    if (*end || !std::isfinite(f) || std::fabs(f) > 3.0e38) return false;
    out = f;
    return true;
}

// Script text quoted in an error, cut to a readable length.
// Control bytes show as escapes, so the error stays one line on the terminal.
std::string shortQuote(const std::string& s) {
    // Text of exactly 60 bytes is still quoted whole. A longer one is cut below.
    if (s.size() <= kMaxQuoted) return quotedText(s);
    size_t cut = kMaxQuoted;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;  // whole UTF-8 characters
    // The byte count is that of the full text, so a 200-byte name shows at most 60 bytes and then
    // "(200 bytes)".
    return "\"" + printable(s.substr(0, cut)) + "...\" (" + std::to_string(s.size()) + " bytes)";
}

// Tab and carriage return pass, because trim and words deal with them. parseScript runs this on
// the raw line, so a control byte inside a comment is refused too.
bool hasControl(const std::string& s) {
    for (char ch : s) {
        // Through unsigned char, UTF-8 bytes from 0x80 up compare as large values. As a signed
        // char they would be negative and count as control bytes.
        auto c = static_cast<unsigned char>(ch);
        if ((c < 0x20 && c != '\t' && c != '\r') || c == 0x7F) return true;
    }
    return false;
}

// Carriage return is in the set so that a script with CRLF line ends parses the same as one with
// LF. Blank text gives "".
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r");
    return s.substr(a, b - a + 1);
}

// Whitespace-separated words; "double quotes" group words with spaces.
bool words(const std::string& s, std::vector<std::string>& out) {
    // A quote groups only at the start of a word: `a"b c"` splits into `a"b` and `c"`. There is no
    // escape for a quote inside quotes.
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
        if (i >= s.size()) break;
        if (s[i] == '"') {
            size_t close = s.find('"', i + 1);
            if (close == std::string::npos) return false;
            // An empty pair of quotes still yields a word, the empty one, which parseScript later
            // refuses as a name.
            out.push_back(s.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            size_t end = s.find_first_of(" \t", i);
            if (end == std::string::npos) end = s.size();
            out.push_back(s.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

// A # starts a comment only outside quotes and at the line's start or after a blank, so a name
// such as `Box#2` needs no quotes.
std::string stripComment(const std::string& line) {
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') quoted = !quoted;
        if (line[i] == '#' && !quoted && (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\t'))
            return line.substr(0, i);
    }
    return line;
}

// Argument shapes: N a number, S a scene, O an object or key name; a trailing
// '?' marks an optional number.
struct Shape {
    const char* op;
    const char* args;
};
// Numbers and names land in separate lists, each in argument order: "OON" gives names[0], names[1]
// and numbers[0]. until-log has no row, because its free text doesn't fit a shape and parseScript
// handles it before the lookup. A new command needs a row here and a branch in runScript, which
// passes silently over an operation it has no branch for.
const Shape kShapes[] = {
    {"wait", "N"},      {"frames", "N"}, {"until-scene", "SN?"}, {"down", "NN"},
    {"move", "NN"},     {"up", ""},      {"tap", "NN"},          {"drag", "NNNNN"},
    {"press", "O"},     {"hold", "O"},   {"drag-to", "ONNN"},    {"drag-onto", "OON"},
    {"key", "O"},       {"load", "S"},   {"set-int", "ON"},      {"delete-key", "O"},
    {"reachable", "N"}, {"dump", "O"},   {"expect-scene", "S"},  {"screenshot", "O"},
    {"answer-gate", ""}, {"until-over", "OON?"}, {"until-alpha", "ONN?"},
};

// Six significant digits, so 0.5 prints as "0.5" and 1234567 as "1.23457e+06".
std::string fmt(float v) {
    if (v == 0) v = 0;  // no "-0" in traces
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.6g", static_cast<double>(v));
    return buf;
}
std::string fmt(Vec3 v) { return fmt(v.x) + "," + fmt(v.y) + "," + fmt(v.z); }

}  // namespace

// Stops at the first bad line with its number and reason in `error`. `out` then still holds the
// commands before that line, so use it only when the result is true. An empty script is valid and
// gives no commands.
bool parseScript(const std::string& text, const Content& content, std::vector<ScriptCommand>& out,
                 std::string& error) {
    out.clear();
    size_t start = 0;
    int lineNo = 0;
    // The last line sets start to size + 1, which ends the loop. With `<=`, text that ends in a
    // newline gives one more, empty line, which is skipped.
    while (start <= text.size()) {
        size_t nl = text.find('\n', start);
        std::string raw = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
        start = nl == std::string::npos ? text.size() + 1 : nl + 1;
        ++lineNo;
        // Returns false so that a caller can report and leave in one statement.
        auto fail = [&](const std::string& why, const std::string& line) {
            error = "line " + std::to_string(lineNo) + ": " + why + " (" + shortQuote(line) + ")";
            return false;
        };
        // A NUL or other control byte would be cut or ignored somewhere on the way.
        if (hasControl(raw)) return fail("control character in the line", trim(raw));
        std::string line = trim(stripComment(raw));
        if (line.empty()) continue;
        auto bad = [&](const std::string& why) { return fail(why, line); };
        size_t sp = line.find_first_of(" \t");
        ScriptCommand cmd;
        cmd.line = lineNo;
        // When the line has no blank, sp is npos and substr takes the whole line as the operation.
        cmd.op = line.substr(0, sp);
        std::string rest = sp == std::string::npos ? "" : trim(line.substr(sp));

        // The text may hold spaces without quotes, so it is split here by hand and not by words.
        if (cmd.op == "until-log") {
            // TEXT [MAX_S]: quote a text that ends in a number.
            std::string textArg = rest, tail;
            if (!rest.empty() && rest[0] == '"') {
                size_t close = rest.find('"', 1);
                if (close == std::string::npos) return bad("unclosed quote");
                textArg = rest.substr(1, close - 1);
                tail = trim(rest.substr(close + 1));
            } else if (size_t cut = rest.find_last_of(" \t"); cut != std::string::npos) {
                double f;
                // Only a last word that is a number becomes the limit: `until-log game ready 5`
                // waits for "game ready" for 5 s, while `until-log game ready` keeps both words. A
                // lone `until-log 5` has no blank to cut at and waits for the text "5".
                if (number(trim(rest.substr(cut)), f)) {
                    tail = trim(rest.substr(cut));
                    textArg = trim(rest.substr(0, cut));
                }
            }
            if (textArg.empty()) return bad("until-log needs a log text");
            cmd.names.push_back(textArg);
            if (!tail.empty()) {
                double f;
                if (!number(tail, f) || f <= 0) return bad("bad time limit " + shortQuote(tail));
                if (f > kMaxSeconds) return bad("a time of at most 86400 s");
                cmd.numbers.push_back(f);
            }
            out.push_back(std::move(cmd));
            continue;
        }

        const Shape* shape = nullptr;
        for (const auto& s : kShapes)
            if (cmd.op == s.op) shape = &s;
        if (!shape) return bad("unknown command " + shortQuote(cmd.op));
        std::vector<std::string> args;
        if (!words(rest, args)) return bad("unclosed quote");
        // A lone object name may have spaces without quotes: "dump Main Camera".
        if (std::string(shape->args) == "O" && args.size() > 1 && rest.find('"') == std::string::npos)
            args = {rest};
        std::string spec = shape->args;
        // A letter followed by '?' counts towards `most` but not `need`: "SN?" needs 1 and takes
        // up to 2, "OON?" needs 2 and takes up to 3.
        size_t need = 0, most = 0;
        for (size_t i = 0; i < spec.size(); ++i) {
            if (spec[i] == '?') continue;
            ++most;
            if (i + 1 >= spec.size() || spec[i + 1] != '?') ++need;
        }
        if (args.size() < need || args.size() > most)
            return bad(cmd.op + " takes " + std::to_string(need) +
                        (most != need ? " or " + std::to_string(most) : "") + " arguments");
        size_t a = 0;
        // Ends when the arguments run out, which leaves an omitted optional number out of
        // cmd.numbers. The size of that list is how later code tells whether a limit was given.
        for (size_t i = 0; i < spec.size() && a < args.size(); ++i) {
            char k = spec[i];
            if (k == '?') continue;
            const std::string& v = args[a++];
            if (k == 'N') {
                double f;
                if (!number(v, f)) return bad(shortQuote(v) + " is not a number");
                cmd.numbers.push_back(f);
            } else {
                if (v.empty()) return bad("empty name");
                // Checked at parse time, so a misspelt scene is reported before any command has
                // run.
                if (k == 'S' && !content.scene(v)) return bad("no scene " + shortQuote(v));
                cmd.names.push_back(v);
            }
        }
        // Values that parse but make no sense.
        const std::string& op = cmd.op;
        // In these four shapes the time is the last number, hence back(). Zero is allowed.
        if ((op == "wait" || op == "drag" || op == "drag-to" || op == "drag-onto") && cmd.numbers.back() < 0)
            return bad("negative time");
        if (op == "frames" && (cmd.numbers[0] < 0 || std::floor(cmd.numbers[0]) != cmd.numbers[0]))
            return bad("frames takes a whole number");
        bool until = op == "until-scene" || op == "until-over" || op == "until-alpha";
        // The limit is present when there is one number more than the command must have.
        // until-alpha always has its alpha, so `until-alpha Title 0.5` has one number and no
        // limit, and with a 5 added it has two. Unlike the times above, a limit of 0 is refused.
        if (until && cmd.numbers.size() == (op == "until-alpha" ? 2u : 1u) && cmd.numbers.back() <= 0)
            return bad("bad time limit");
        if (op == "until-alpha" && !(cmd.numbers[0] >= 0 && cmd.numbers[0] <= 1))
            return bad("an alpha from 0 to 1");
        if (op == "key" && cmd.names[0] != "back") return bad("the only key is \"back\"");
        if (op == "reachable" && cmd.numbers[0] != 0 && cmd.numbers[0] != 1)
            return bad("reachable takes 0 or 1");
        // These bounds are those of a 32-bit int, which lets runScript cast the value without
        // overflow.
        if (op == "set-int" && (std::floor(cmd.numbers[0]) != cmd.numbers[0] || cmd.numbers[0] < -2147483648.0 ||
                                cmd.numbers[0] > 2147483647.0))
            return bad("set-int takes a whole number from -2147483648 to 2147483647");
        bool timed = op == "wait" || op == "drag" || op == "drag-to" || op == "drag-onto" ||
                     (until && cmd.numbers.size() == (op == "until-alpha" ? 2u : 1u));
        if (timed && cmd.numbers.back() > kMaxSeconds)
            return bad("a time of at most 86400 s");
        if (op == "frames" && cmd.numbers[0] > kMaxFrames) return bad("at most 10000000 frames");
        out.push_back(std::move(cmd));
    }
    return true;
}

// Line breaks inside the event become the two characters \n or \r, so one event stays one line of
// the trace. Without an engine the time and frame are 0.
std::string traceLine(const Engine* engine, std::string_view event) {
    char buf[64];
    double t = engine ? engine->time().time : 0.0;
    unsigned long long f = engine ? static_cast<unsigned long long>(engine->time().frameCount) : 0;
    std::snprintf(buf, sizeof buf, "t=%.3f f=%llu ", t, f);
    std::string line = buf;
    for (char ch : event) {
        if (ch == '\n')
            line += "\\n";
        else if (ch == '\r')
            line += "\\r";
        else
            line += ch;
    }
    line += '\n';
    return line;
}

namespace {

// The alpha and sorting order of the object's sprite; false without one.
bool spriteOf(GameObject& o, float& alpha, int& order) {
    // ToolkitSprite wins when an object has both kinds. With neither, alpha and order are left
    // unset, so read them only after a true result.
    if (auto* s = o.getComponent<ToolkitSprite>()) {
        alpha = s->color.a;
        order = s->sortingOrder;
    } else if (auto* r = o.getComponent<SpriteRenderer>()) {
        alpha = r->color.a;
        order = r->sortingOrder;
    } else {
        return false;
    }
    return true;
}

// False both for an object that isn't found and for one without a sprite.
bool alphaOf(Engine& engine, const std::string& name, float& alpha) {
    GameObject* o = engine.find(name);
    int order;
    return o && spriteOf(*o, alpha, order);
}

}  // namespace

// Always gives one record: an object that isn't found reads "missing", and one without a sprite
// has "-" for alpha and order.
std::string describeObject(Engine& engine, const std::string& name) {
    GameObject* o = engine.find(name);
    if (!o) return "obj " + name + " missing";
    const Transform& t = o->transform();
    std::string alpha = "-", order = "-";
    float a;
    int k;
    if (spriteOf(*o, a, k)) {
        alpha = fmt(a);
        order = std::to_string(k);
    }
    std::string comps;
    for (const auto& c : o->components()) {
        // A component already marked for removal is left out, although it is still in the list.
        if (c->pendingRemoval()) continue;
        if (!comps.empty()) comps += ",";
        comps += c->typeName();
    }
    return "obj " + name + " active=" + (o->activeInHierarchy() ? "1" : "0") + " pos=" + fmt(t.position()) +
           " lpos=" + fmt(t.localPosition()) + " rot=" + fmt(t.eulerAngles().z) +
           " scale=" + fmt(t.localScale()) + " alpha=" + alpha + " order=" + order + " components=" + comps;
}

// Returns 0 when the script ran through or was ended early by a quit or stop signal, 1 when a
// command failed, and 2 when a point lies outside the view or the screenshot writer isn't ready.
// `failure` is set for 1 and 2.
int runScript(Game& game, const std::vector<ScriptCommand>& commands, std::string& failure) {
    Engine& e = game.engine();
    InputDriver drive(e, game.options().dt);
    drive.setStopOnQuit(true);
    drive.setRefuseOffScreen(true);
    std::unique_ptr<ScreenshotWriter> shots;
    if (!game.options().screenshotDir.empty())
        shots = std::make_unique<ScreenshotWriter>(e, game.content().assetsDir(), game.options().screenshotDir);
    if (shots && !shots->ready()) {
        failure = shots->failure();
        return 2;
    }

    // Log lines written while an until-log runs.
    auto watched = std::make_shared<std::string>();
    auto seen = std::make_shared<bool>(false);
    // The listener holds its own shared pointers, so both values live as long as it does, even
    // after this function returns. The log text must equal the watched text in full, and an empty
    // watched text switches the match off.
    e.log().addListener([watched, seen](LogLevel, std::string_view text) {
        if (!watched->empty() && text == *watched) *seen = true;
    });

    for (const ScriptCommand& c : commands) {
        // A game that quit runs no further; the trace ends with its "quit".
        if (e.app().quitRequested() || stopSignal()) break;
        auto fail = [&](const std::string& why) {
            failure = "line " + std::to_string(c.line) + ": " + c.op + ": " + why;
            return 1;
        };
        auto at = [&](const std::string& name, Vec3& p) { return drive.positionOf(name, p); };
        const auto& n = c.numbers;
        auto xy = [&](size_t i) { return Vec2{static_cast<float>(n[i]), static_cast<float>(n[i + 1])}; };
        const std::string& op = c.op;
        const char* noCamera = "no main camera to place the pointer";
        // A point no finger can touch is a fault of the script, not of the game.
        auto pointerFailed = [&] {
            // refused tells the two causes apart and fills in the point: false means there was no
            // camera, which counts as a failure with 1, not 2.
            Vec2 p;
            if (!drive.refused(p)) return fail(noCamera);
            Vec2 size = e.screenSize();
            failure = "line " + std::to_string(c.line) + ": " + c.op + ": the point " + fmt(p.x) + " " + fmt(p.y) +
                      " is outside the view (" + fmt(size.x) + "x" + fmt(size.y) + ")";
            return 2;
        };

        if (op == "wait") {
            drive.run(n[0]);
        } else if (op == "frames") {
            drive.frames(static_cast<long long>(n[0]));
        } else if (op == "until-scene" || op == "until-log" || op == "until-over" || op == "until-alpha") {
            const bool isAlpha = op == "until-alpha";
            // until-alpha's first number is the alpha, so a limit there is the second:
            // `until-alpha Title 1 5` gives 5 s. Without a limit it is 120 s.
            double limit = n.size() > (isAlpha ? 1u : 0u) ? n.back() : 120.0;
            long long maxFrames = drive.framesFor(limit);
            *watched = op == "until-log" ? c.names[0] : "";
            *seen = false;
            // until-over: NAME's x reaches TARGET's from the side it starts on,
            // however fast it moves.
            auto apart = [&](float& dx) {
                // False as soon as either object can't be found. If one vanishes during the wait,
                // the goal just stays unmet until the limit.
                GameObject* a = e.find(c.names[0]);
                GameObject* b = op == "until-over" ? e.find(c.names[1]) : nullptr;
                if (!a || !b) return false;
                dx = a->transform().position().x - b->transform().position().x;
                return true;
            };
            // Only the sign matters. Starting at dx = -3, a jump to dx = 0.5 changes the sign and
            // counts as reached, though no frame had dx = 0. A start at exactly 0 is done at once.
            float side = 0;
            if (op == "until-over" && !apart(side))
                return fail("no active object " + shortQuote(e.find(c.names[0]) ? c.names[1] : c.names[0]));
            std::string goal = "come";
            if (op == "until-over") goal = "come over " + shortQuote(c.names[1]);
            if (isAlpha) goal = "reach alpha " + fmt(static_cast<float>(n[0]));
            auto done = [&] {
                if (op == "until-scene") return e.activeSceneName() == c.names[0];
                if (op == "until-log") return *seen;
                if (isAlpha) {
                    float a;
                    // Within 0.001, so 0.9995 passes for 1. An exact match could be missed through
                    // float rounding.
                    return alphaOf(e, c.names[0], a) && std::fabs(a - n[0]) < 0.001;
                }
                float dx;
                return apart(dx) && (dx == 0 || (dx > 0) != (side > 0));
            };
            long long f = 0;
            // The goal is tested before the first frame, so one already met costs no frame.
            // until-log is the exception: `seen` was just cleared, and lines logged earlier don't
            // count.
            while (!done() && f < maxFrames && !e.app().quitRequested() && !stopSignal()) {
                drive.frame();
                ++f;
            }
            watched->clear();
            // A stop signal is no failure of the script, so it leaves before the goal is judged.
            if (stopSignal()) break;
            // Tested again because the loop may also end on a quit or on the last frame allowed. A
            // goal met in that same frame still counts.
            if (!done())
                return fail(shortQuote(c.names[0]) + " did not " + goal + " " +
                            (e.app().quitRequested() ? "before the game quit"
                                                     : "within " + fmt(static_cast<float>(limit)) + " s"));
        } else if (op == "down" || op == "move" || op == "tap") {
            Vec2 p = xy(0);
            bool ok = op == "down" ? drive.down(p) : op == "move" ? drive.move(p) : drive.tap(p);
            if (!ok) return pointerFailed();
        } else if (op == "up") {
            drive.up();
        } else if (op == "drag") {
            if (!drive.drag(xy(0), xy(2), n[4])) return pointerFailed();
        } else if (op == "press" || op == "hold" || op == "drag-to" || op == "drag-onto") {
            Vec3 from, to;
            // Positions are looked up when the command runs, so the pointer goes to where the
            // object is now.
            if (!at(c.names[0], from)) return fail("no active object " + shortQuote(c.names[0]));
            bool ok = true;
            if (op == "press") {
                ok = drive.tap({from.x, from.y});
            } else if (op == "hold") {
                ok = drive.down({from.x, from.y});
            } else if (op == "drag-to") {
                ok = drive.drag({from.x, from.y}, xy(0), n[2]);
            } else {
                // The target is measured before the drag begins. If it moves meanwhile, the drag
                // still ends at the old place.
                if (!at(c.names[1], to)) return fail("no active object " + shortQuote(c.names[1]));
                ok = drive.drag({from.x, from.y}, {to.x, to.y}, n[0]);
            }
            if (!ok) return pointerFailed();
        } else if (op == "answer-gate") {
            // The right keys, one press each, as a grown-up gives them;
            // a press just before (on its release) may still be opening it.
            for (int f = 0; f < 10 && !overlayButton(e, "gate-next", e.screenSize()); ++f) drive.frame();
            for (int k = 0; k < ParentalGate::kDigits; ++k) {
                Vec3 p;
                // Looked up again for each digit, since the next key may be elsewhere. With no
                // gate open after the frames waited above, the first lookup fails.
                if (!at("gate-next", p)) return fail("no parental gate is open");
                if (!drive.tap({p.x, p.y})) return pointerFailed();
                drive.frames(2);
            }
        } else if (op == "key") {
            drive.backKey();
        } else if (op == "screenshot") {
            // Without --screenshot-dir the command draws nothing and is no failure.
            if (shots && !shots->save(c.names[0])) return fail(shots->failure());
        } else if (op == "load") {
            if (!e.loadSceneNow(c.names[0])) return fail("cannot load " + shortQuote(c.names[0]));
        } else if (op == "set-int") {
            // The cast is exact, because parseScript accepts only whole numbers in the range of
            // int here.
            e.store().setInt(c.names[0], static_cast<int>(n[0]));
        } else if (op == "delete-key") {
            e.store().deleteKey(c.names[0]);
        } else if (op == "reachable") {
            e.app().setInternetReachable(n[0] != 0);
        } else if (op == "dump") {
            // A missing object is traced as missing and doesn't fail the script.
            e.trace(describeObject(e, c.names[0]));
        } else if (op == "expect-scene") {
            // Judges the scene loaded at this moment and runs no frames. To wait for a scene,
            // until-scene comes first.
            if (e.activeSceneName() != c.names[0])
                return fail("the loaded scene is \"" + e.activeSceneName() + "\", not \"" + c.names[0] +
                            "\"");
        }
    }
    return 0;
}

}  // namespace hh
