// The parental gate: a small panel in front of every way out of the game. It
// asks a grown-up to press four numbers, written as words ("seven, two,
// five, one"), in order, among the digits 1 to 9 in a random arrangement. A wrong
// press or the close button ends it and nothing opens; the numbers are drawn
// again for every ask. While open it lies over everything but a full-screen ad
// and takes every press, so nothing behind it responds.
//
// A wrong answer locks the gate: 10 s, doubling with each further wrong
// answer up to 5 minutes, until a right answer. An ask while locked shows the
// card with a countdown and no keys (its close still works); when the count
// ends with the card up, the keys come. Close and back are not wrong answers.
// The lock and the count of wrong answers are kept in the key-value store
// ("GateLockSeconds", "GateWrongAnswers"), so a restart does not lift it;
// the lock counts down while the game runs.
//
// Trace: "gate open TAG", "gate locked TAG", "gate pass TAG", "gate wrong TAG",
// "gate close TAG".
// Off (AppSettings::parentalGate false) an ask passes at once. Each ask that
// opens the card speaks kAskGrownUpVoice.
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

/// The voice line each question for a grown-up opens with, so that a child
/// who cannot read knows whom it is for: "Ask a grown-up to help" (a clip
/// in the child's language; a game without it stays silent).
inline constexpr const char* kAskGrownUpVoice = "askgrownup";

class ParentalGate {
public:
    explicit ParentalGate(Engine& engine) : engine_(engine) {}

    /// Asks for a grown-up; `passed` runs only after the right answer. `tag`
    /// names the way out in the trace. An open gate is closed first.
    void ask(std::string tag, std::function<void()> passed);
    bool isOpen() const { return open_; }
    /// Locked after a wrong answer: no keys until the count ends.
    bool isLocked() const;
    /// Real seconds the lock has left, 0 when unlocked.
    float lockSecondsLeft() const;
    /// Wrong answers since the last right one.
    int wrongAnswers() const;
    /// Lifts the lock and forgets the wrong answers, as a right answer does.
    void unlock();
    /// The lock after the `n`th wrong answer in a row: 10, 20, 40 ... 300 s.
    static float lockoutFor(int n);
    /// The count as the card shows it, "0:07", "4:30".
    std::string countdown() const;
    /// Open on the countdown card: no keys, only the close button.
    bool showsCountdown() const { return open_ && lockedCard_; }
    /// A press on the key showing `digit` (1..9).
    void pressKey(int digit);
    void close();

    /// How many digits an answer has: four, so that random pressing at the
    /// lockout's pace passes well under once in fifty hours.
    static constexpr int kDigits = 4;
    /// The digits to press, in order.
    const std::array<int, kDigits>& wanted() const { return wanted_; }
    /// How many of them were pressed so far.
    int answered() const { return answered_; }
    /// The digit on each of the nine keys, row by row from the top left.
    const std::array<int, 9>& keys() const { return keys_; }
    /// The numbers as words, "seven, two, five, one".
    std::string prompt() const;

    struct Layout {
        ScreenRect dim, card, title, prompt, close;
        std::array<ScreenRect, 9> keys;
    };
    /// Where everything is on a screen of `screen` pixels (origin bottom left).
    static Layout layout(Vec2 screen);
    /// Once a frame: counts the lock down and takes every press while open
    /// (keys and close act on the press, each on its touch area); the back
    /// key closes it.
    void takePresses(std::vector<InputEvent>& events, Vec2 screen);
    /// Screen point of a button by name while open: "gate-1".."gate-9", "gate-close".
    std::optional<Vec2> button(std::string_view name, Vec2 screen) const;

private:
    void end(const char* how);
    void drawQuestion();  // new numbers and keys
    void load() const;
    void store();
    void tick();

    static constexpr const char* kLockKey = "GateLockSeconds";
    static constexpr const char* kWrongKey = "GateWrongAnswers";

    Engine& engine_;
    bool open_ = false;
    std::string tag_;
    std::function<void()> passed_;
    std::array<int, kDigits> wanted_{};
    std::array<int, 9> keys_{1, 2, 3, 4, 5, 6, 7, 8, 9};
    int answered_ = 0;
    PressCapture capture_;
    // Read from the store at first use (the store is the engine's, set up after the gate).
    mutable bool loaded_ = false;
    mutable int wrong_ = 0;
    mutable float lockLeft_ = 0;
    mutable int storedSeconds_ = 0;  // the lock as last written, in whole seconds
    bool lockedCard_ = false;  // open on the countdown card
};

}  // namespace hh
