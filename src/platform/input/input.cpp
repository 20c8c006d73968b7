/*
 * Turns one frame's events into state that scripts poll: a touch list and a single primary
 * pointer. Last frame's one-shot flags and finished touches are cleared first, then events apply
 * in order, so an ended touch stays listed until the next call.
 */
#include "platform/input/input.h"

#include <algorithm>

namespace hh {

void Input::beginFrame(const std::vector<InputEvent>& events) {
    mouseDown_ = mouseUp_ = back_ = releasedFirst_ = false;
    // Touches that ended last frame are gone; the rest are stationary until moved.
    touches_.erase(std::remove_if(touches_.begin(), touches_.end(),
                                  [](const Touch& t) {
                                      return t.phase == TouchPhase::ended ||
                                             t.phase == TouchPhase::cancelled;
                                  }),
                   touches_.end());
    for (auto& t : touches_) t.phase = TouchPhase::stationary;

    for (const auto& e : events) {
        if (e.kind == InputEvent::Kind::back) {
            back_ = true;
            continue;
        }
        auto it = std::find_if(touches_.begin(), touches_.end(),
                               [&](const Touch& t) { return t.fingerId == e.pointerId; });
        // With multi-touch off, a new finger needs an empty list; a touch that ended earlier this
        // frame still fills it.
        bool accepted = multiTouch_ || it != touches_.end() || touches_.empty();
        if (e.phase == PointerPhase::began && accepted && it == touches_.end()) {
            touches_.push_back({e.pointerId, e.position, TouchPhase::began});
            // push_back may reallocate, so the iterator is taken again.
            it = touches_.end() - 1;
        } else if (it != touches_.end()) {
            it->position = e.position;
            // Began outlasts a move in the same frame, but not an end: began, moved, ended reads
            // as ended.
            if (e.phase == PointerPhase::moved && it->phase != TouchPhase::began) it->phase = TouchPhase::moved;
            if (e.phase == PointerPhase::ended) it->phase = TouchPhase::ended;
            if (e.phase == PointerPhase::cancelled) it->phase = TouchPhase::cancelled;
        }

        // The primary pointer follows the first finger down (the mouse is finger 0).
        if (e.phase == PointerPhase::began && !mouseHeld_ && accepted) {
            primaryFinger_ = e.pointerId;
            mouse_ = e.position;
            mouseHeld_ = true;
            // With no primary finger, pointer 0 still moves the position, as a hovering mouse
            // does.
            mouseDown_ = true;
        } else if (e.pointerId == primaryFinger_ || (primaryFinger_ < 0 && e.pointerId == 0)) {
            mouse_ = e.position;
            if (mouseHeld_ && (e.phase == PointerPhase::ended || e.phase == PointerPhase::cancelled)) {
                mouseHeld_ = false;
                mouseUp_ = true;
                // Press then release within one frame gives false; releasing an earlier press
                // before a new one gives true.
                releasedFirst_ = !mouseDown_;
                primaryFinger_ = -1;
            }
        }
    }
}

}  // namespace hh
