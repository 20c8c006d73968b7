// Input as the scripts see it: the primary pointer, touches with finger ids
// and phases, the back key. Backends fill it from one engine-owned event type.
// Screen coordinates are pixels with the origin at the bottom left.
#pragma once
#include <vector>

#include "platform/core/math.h"

namespace hh {

enum class PointerPhase { began, moved, ended, cancelled };

/// The one event type every backend produces. Pointer id 0 is the mouse or
/// the first finger; further fingers have their own ids.
struct InputEvent {
    enum class Kind { pointer, back };
    Kind kind = Kind::pointer;
    int pointerId = 0;
    PointerPhase phase = PointerPhase::began;
    Vec2 position{};
};

enum class TouchPhase { began, moved, stationary, ended, cancelled };
struct Touch {
    int fingerId = 0;
    Vec2 position{};
    TouchPhase phase = TouchPhase::began;
};

class Input {
public:
    /// Applies one frame's events; called by the engine at the start of a frame.
    void beginFrame(const std::vector<InputEvent>& events);

    Vec2 mousePosition() const { return mouse_; }
    bool mouseButtonDown() const { return mouseDown_; }  ///< went down this frame
    bool mouseButton() const { return mouseHeld_; }      ///< held now
    bool mouseButtonUp() const { return mouseUp_; }      ///< went up this frame
    /// Both happened this frame and the release ended an earlier press.
    bool releasedBeforePress() const { return releasedFirst_; }
    /// Touches this frame; with multi-touch off, only the first finger.
    const std::vector<Touch>& touches() const { return touches_; }
    bool backKeyDown() const { return back_; }

    bool multiTouchEnabled() const { return multiTouch_; }
    void setMultiTouchEnabled(bool on) { multiTouch_ = on; }
    bool cursorVisible() const { return cursorVisible_; }
    void setCursorVisible(bool on) { cursorVisible_ = on; }

private:
    Vec2 mouse_{};
    bool mouseDown_ = false, mouseHeld_ = false, mouseUp_ = false, back_ = false;
    bool releasedFirst_ = false;
    bool multiTouch_ = true;
    bool cursorVisible_ = true;
    std::vector<Touch> touches_;
    int primaryFinger_ = -1;  // finger that drives the primary pointer
};

}  // namespace hh
