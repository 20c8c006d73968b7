// The parental gate: a small panel in front of every way out of the game. It
// asks a grown-up to press three numbers, written as words ("seven, two,
// five"), in order, among the digits 1 to 9 in a random arrangement. A wrong
// press or the close button ends it and nothing opens; the numbers are drawn
// again for every ask. While open it lies over everything but a full-screen ad
// and takes every press, so nothing behind it responds.
//
// Trace: "gate open TAG", "gate pass TAG", "gate wrong TAG", "gate close TAG".
// Off (AppSettings::parentalGate false) an ask passes at once.
#pragma once
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/overlay/screen_panel.h"

namespace hh {

class Engine;

class ParentalGate {
public:
    explicit ParentalGate(Engine& engine) : engine_(engine) {}

    /// Asks for a grown-up; `passed` runs only after the right answer. `tag`
    /// names the way out in the trace. An open gate is closed first.
    void ask(std::string tag, std::function<void()> passed);
    bool isOpen() const { return open_; }
    /// A press on the key showing `digit` (1..9).
    void pressKey(int digit);
    void close();

    /// The three digits to press, in order.
    const std::array<int, 3>& wanted() const { return wanted_; }
    /// How many of them were pressed so far.
    int answered() const { return answered_; }
    /// The digit on each of the nine keys, row by row from the top left.
    const std::array<int, 9>& keys() const { return keys_; }
    /// The numbers as words, "seven, two, five".
    std::string prompt() const;

    struct Layout {
        ScreenRect dim, card, title, prompt, close;
        std::array<ScreenRect, 9> keys;
    };
    /// Where everything is on a screen of `screen` pixels (origin bottom left).
    static Layout layout(Vec2 screen);
    /// Takes every press while open (keys and close act on the press); the
    /// back key closes it.
    void takePresses(std::vector<InputEvent>& events, Vec2 screen);
    /// Screen point of a button by name while open: "gate-1".."gate-9", "gate-close".
    std::optional<Vec2> button(std::string_view name, Vec2 screen) const;

private:
    void end(const char* how);

    Engine& engine_;
    bool open_ = false;
    std::string tag_;
    std::function<void()> passed_;
    std::array<int, 3> wanted_{};
    std::array<int, 9> keys_{1, 2, 3, 4, 5, 6, 7, 8, 9};
    int answered_ = 0;
    PressCapture capture_;
};

}  // namespace hh
