#include "platform/overlay/parental_gate.h"

#include <algorithm>
#include <cmath>
#include <span>

#include "platform/audio/audio.h"
#include "platform/core/engine.h"
#include "platform/overlay/overlay_texts.h"
#include "platform/services/kv_store.h"

namespace hh {

float ParentalGate::lockoutFor(int n) {
    if (n <= 0) return 0;
    return n >= 6 ? 300.f : 10.f * static_cast<float>(1 << (n - 1));
}

void ParentalGate::load() const {
    if (loaded_) return;
    loaded_ = true;
    KeyValueStore& s = engine_.store();
    wrong_ = std::clamp(s.getInt(kWrongKey, 0), 0, 1000);
    // A stored lock longer than any lockout was not written by us: the longest.
    int left = s.getInt(kLockKey, 0);
    lockLeft_ = left <= 0 ? 0.f : std::min(static_cast<float>(left), lockoutFor(6));
    storedSeconds_ = static_cast<int>(std::ceil(lockLeft_));
}

bool ParentalGate::isLocked() const { return lockSecondsLeft() > 0; }
float ParentalGate::lockSecondsLeft() const {
    load();
    return lockLeft_;
}
int ParentalGate::wrongAnswers() const {
    load();
    return wrong_;
}

std::string ParentalGate::countdown() const {
    int s = static_cast<int>(std::ceil(lockSecondsLeft()));
    std::string secs = std::to_string(s % 60);
    return std::to_string(s / 60) + ":" + (secs.size() < 2 ? "0" : "") + secs;
}

void ParentalGate::store() {
    KeyValueStore& s = engine_.store();
    storedSeconds_ = static_cast<int>(std::ceil(lockLeft_));
    if (s.getInt(kLockKey, 0) != storedSeconds_) s.setInt(kLockKey, storedSeconds_);
    if (s.getInt(kWrongKey, 0) != wrong_) s.setInt(kWrongKey, wrong_);
}

void ParentalGate::unlock() {
    load();
    wrong_ = 0;
    lockLeft_ = 0;
    store();
}

void ParentalGate::tick() {
    load();
    if (lockLeft_ <= 0) return;
    lockLeft_ = std::max(0.f, lockLeft_ - engine_.time().unscaledDeltaTime);
    // Whole seconds are enough for a restart to keep the lock.
    if (static_cast<int>(std::ceil(lockLeft_)) != storedSeconds_) store();
    if (lockLeft_ <= 0 && open_ && lockedCard_) {
        drawQuestion();
        engine_.trace("gate open " + tag_);
    }
}

void ParentalGate::ask(std::string tag, std::function<void()> passed) {
    if (open_) end("close");
    if (!engine_.app().settings.parentalGate) {
        if (passed) passed();
        return;
    }
    tag_ = std::move(tag);
    passed_ = std::move(passed);
    open_ = true;
    playClip(engine_, kAskGrownUpVoice);
    if (isLocked()) {
        lockedCard_ = true;
        engine_.trace("gate locked " + tag_);
        return;
    }
    drawQuestion();
    engine_.trace("gate open " + tag_);
}

void ParentalGate::drawQuestion() {
    lockedCard_ = false;
    // Four different digits in order, the keys shuffled: new every time. The
    // frame of the ask is mixed in, so a real start (where it varies) does not
    // repeat the last start's questions, while a fixed-input run stays the same.
    Random rnd(static_cast<uint32_t>(engine_.random().range(0, 1 << 30)) ^
               static_cast<uint32_t>(static_cast<uint64_t>(engine_.time().frameCount) * 2654435761u));
    for (int i = 8; i > 0; --i) std::swap(keys_[static_cast<size_t>(i)], keys_[static_cast<size_t>(rnd.range(0, i + 1))]);
    std::array<int, 9> pool{1, 2, 3, 4, 5, 6, 7, 8, 9};
    for (size_t i = 0; i < static_cast<size_t>(kDigits); ++i) {
        std::swap(pool[i], pool[i + static_cast<size_t>(rnd.range(0, static_cast<int>(9 - i)))]);
        wanted_[i] = pool[i];
    }
    answered_ = 0;
}

void ParentalGate::pressKey(int digit) {
    if (!open_ || lockedCard_) return;
    if (digit != wanted_[static_cast<size_t>(answered_)]) {
        load();
        ++wrong_;
        lockLeft_ = lockoutFor(wrong_);
        store();
        end("wrong");
        return;
    }
    if (++answered_ < kDigits) return;
    unlock();
    auto passed = std::move(passed_);
    end("pass");
    if (passed) passed();
}

void ParentalGate::close() {
    if (open_) end("close");
}

void ParentalGate::end(const char* how) {
    open_ = false;
    lockedCard_ = false;
    passed_ = nullptr;
    engine_.trace(std::string("gate ") + how + " " + tag_);
}

std::string ParentalGate::prompt() const {
    std::string s;
    for (size_t i = 0; i < static_cast<size_t>(kDigits); ++i) s += (i ? ", " : "") + overlayText(engine_.strings(), "number." + std::to_string(wanted_[i]));
    return s;
}

// In centimetres (cm): a 3 × 3 pad of keys of 1.05 cm under two lines of text,
// the close button at the card's top right corner; the card fits a phone's
// 6.5 cm height and a 4:3 tablet's width.
ParentalGate::Layout ParentalGate::layout(Vec2 screen) {
    float cm = screenCentimetre(screen);
    Layout l;
    l.dim = {{screen.x / 2, screen.y / 2}, {screen.x / 2, screen.y / 2}};
    const float key = 1.05f * cm, gap = 0.2f * cm, pad = 0.3f * cm;
    const float titleH = 0.5f * cm, promptH = 0.65f * cm;
    float grid = 3 * key + 2 * gap;
    float w = std::min(screen.x * 0.96f, 6.4f * cm);
    float h = pad + titleH + 0.1f * cm + promptH + 0.25f * cm + grid + pad;
    l.card = {{screen.x / 2, screen.y / 2}, {w / 2, h / 2}};
    float top = l.card.center.y + h / 2;
    l.title = {{l.card.center.x, top - pad - titleH / 2}, {w / 2 - 1.2f * cm, titleH / 2}};
    l.prompt = {{l.card.center.x, top - pad - titleH - 0.1f * cm - promptH / 2}, {w / 2 - pad, promptH / 2}};
    float gridTop = top - pad - titleH - 0.1f * cm - promptH - 0.25f * cm;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            l.keys[static_cast<size_t>(r) * 3 + static_cast<size_t>(c)] = {
                {l.card.center.x + static_cast<float>(c - 1) * (key + gap), gridTop - key / 2 - static_cast<float>(r) * (key + gap)},
                {key / 2, key / 2}};
    float cs = 1.0f * cm;
    l.close = {{l.card.center.x + w / 2 - cs / 2 - 0.1f * cm, top - cs / 2 - 0.1f * cm}, {cs / 2, cs / 2}};
    // The spoken numbers run long in some languages: they shrink to pass the close button.
    l.title = clearOfClose(l.title, l.close);
    l.prompt = clearOfClose(l.prompt, l.close);
    return l;
}

void ParentalGate::takePresses(std::vector<InputEvent>& events, Vec2 screen) {
    tick();
    if (events.empty()) return;
    // The back key closes the gate instead of reaching the game behind it.
    if (open_) {
        auto back = std::find_if(events.begin(), events.end(),
                                 [](const InputEvent& ev) { return ev.kind == InputEvent::Kind::back; });
        if (back != events.end()) {
            events.erase(std::remove_if(events.begin(), events.end(),
                                        [](const InputEvent& ev) { return ev.kind == InputEvent::Kind::back; }),
                         events.end());
            close();
        }
    }
    Layout l = layout(screen);
    capture_.filter(events, [&](Vec2 p) {
        if (!open_) return false;
        // The keys' touch areas reach into the gaps between them; none overlaps the close button's.
        std::array<ScreenRect, 10> buttons;
        std::copy(l.keys.begin(), l.keys.end(), buttons.begin());
        buttons[9] = l.close;
        int hit = nearestTouched(lockedCard_ ? std::span<const ScreenRect>(&buttons[9], 1)
                                             : std::span<const ScreenRect>(buttons), p, screen);
        if (lockedCard_ && hit == 0) hit = 9;
        if (hit == 9) {
            close();
        } else if (hit >= 0) {
            pressKey(keys_[static_cast<size_t>(hit)]);
        }
        return true;  // the rest of the card and the dimmed game behind it
    });
}

std::optional<Vec2> ParentalGate::button(std::string_view name, Vec2 screen) const {
    if (!open_) return std::nullopt;
    Layout l = layout(screen);
    if (name == "gate-close") return l.close.center;
    if (lockedCard_) return std::nullopt;
    if (name.size() == 6 && name.substr(0, 5) == "gate-" && name[5] >= '1' && name[5] <= '9') {
        int digit = name[5] - '0';
        for (size_t i = 0; i < 9; ++i)
            if (keys_[i] == digit) return l.keys[i].center;
    }
    return std::nullopt;
}

}  // namespace hh
