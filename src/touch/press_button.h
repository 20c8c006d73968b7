// The press button behind every on-screen button: a press that begins on the
// button's collider (and not behind another one) scales it up, plays its
// sound, swaps its sprite and sends `TouchDown` to the target; a press that
// ends on the button sends `TouchUp`. Sliding off cancels without a message.
// Feedback runs on real time, so the game's time scale never slows a button.
#pragma once
#include <string>

#include "platform/core/math.h"
#include "platform/core/script.h"

namespace hh {

class Camera;
class ToolkitSprite;

class PressButton final : public Script {
    HH_COMPONENT(PressButton)
public:
    /// Object carrying the camera touches are cast through; resolved at start when unset.
    ObjectRef viewCamera;
    /// Sent with both messages; 0 sends none.
    int ObjectNumber = 0;
    std::string buttonDownSprite, buttonUpSprite, buttonPressedSprite;
    int buttonDownSpriteId = -1, buttonUpSpriteId = -1, buttonPressedSpriteId = -1;
    /// Clip names, played one-shot on the button's audio source.
    std::string buttonDownSound, buttonUpSound, buttonPressedSound;
    ObjectRef targetObject;
    std::string TouchDown, TouchUp;
    /// True while a press is handled; new presses are ignored meanwhile.
    bool buttonDown = false;
    float targetScale = 1.1f;      ///< factor while held; 1 turns scaling off
    float scaleTime = 0.05f;       ///< real seconds per scale change
    float pressedWaitTime = 0.3f;  ///< real seconds the pressed sprite stays

    void start() override;
    void update() override;
    /// Would a press at this screen point reach the button: it hits the
    /// button's collider with nothing closer than 0.01 in front of it.
    bool pressable(Vec2 screen) const;

private:
    Camera* camera() const;
    /// Ray from the view camera through a screen point against the button's collider.
    bool hitsButton(Vec2 screen, float* distance = nullptr) const;
    Routine press(int fingerId);
    /// The button's own sprite, looked up at use so a removed one is never touched.
    ToolkitSprite* sprite() const;
    void playClip(const std::string& clip);
    void showSprite(int id);
    void send(const std::string& method);
};

}  // namespace hh
