// Arcade 2D physics: dynamic and static bodies with axis-aligned boxes.
#pragma once
#include <string>

#include "platform/core/component.h"

namespace hh {

class Collider2D : public Component {
public:
    Vec2 size{1, 1};
    Vec2 offset{};
    bool isTrigger = false;
};

struct Collision2D {
    Collider2D* collider = nullptr;  ///< the other collider
    GameObject* gameObject = nullptr;
};

class Physics2DWorld {
public:
    explicit Physics2DWorld(Engine& engine) : engine_(engine) {}
    void step(float gameDelta) { (void)gameDelta; (void)engine_; }

private:
    Engine& engine_;
};

}  // namespace hh
