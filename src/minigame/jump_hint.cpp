#include "minigame/jump_hint.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "effects/calm_motion.h"
#include "platform/core/engine.h"
#include "platform/core/script.h"
#include "platform/physics/physics2d.h"
#include "platform/tween/tween.h"

namespace hh::jumphint {

namespace {

using Box = Box2D;
const Collider2D* solidOn(const GameObject& o) {
    for (Collider2D* c : o.getComponents<Collider2D>())
        if (!c->isTrigger && c->enabled()) return c;
    return nullptr;
}

// The widest solid box of the wall and its children: its top is the deck.
bool deckOf(const GameObject& wall, Box& deck) {
    bool found = false;
    auto visit = [&](auto& self, const Transform& t) -> void {
        if (const Collider2D* c = solidOn(t.gameObject())) {
            Box b = c->worldBox();
            if (!found || b.max.x - b.min.x > deck.max.x - deck.min.x) deck = b;
            found = true;
        }
        for (int i = 0; i < t.childCount(); ++i) self(self, *t.child(i));
    };
    visit(visit, wall.transform());
    return found;
}

}  // namespace

float landingMargin(const GameObject& runner, const GameObject& from, const GameObject& target, Jump jump) {
    const float miss = -std::numeric_limits<float>::infinity();
    const Collider2D* box = solidOn(runner);
    const auto* rb = runner.getComponent<Rigidbody2D>();
    const Collider2D* stop = solidOn(from);
    const Collider2D* kerb = solidOn(target);
    Box deck;
    if (!box || !rb || !stop || !deckOf(target, deck)) return miss;
    Box me = box->worldBox(), at = stop->worldBox();
    float halfW = (me.max.x - me.min.x) / 2;
    // Where the runner comes to rest: against the front of its wall's kerb.
    float x = at.min.x - halfW, bottom = at.min.y;
    float right = kerb ? kerb->worldBox().min.x : deck.max.x;
    Engine& e = runner.engine();
    float g = e.physics2d().gravity.y * rb->gravityScale, h = Physics2DWorld::kSubStep;
    float vy = jump.vy;
    bool over = false;  // the runner's front has reached the deck's near side
    for (int i = 0; i < 20000; ++i) {
        vy += g * h;
        bottom += vy * h;
        x += jump.vx * h;
        if (!over && x + halfW >= deck.min.x) {
            if (bottom < deck.max.y) return miss;  // against the side
            over = true;
        }
        if (vy < 0 && bottom <= deck.max.y) {
            if (!over) return miss;
            return std::min(x - halfW - deck.min.x, right - (x + halfW));
        }
    }
    return miss;
}

std::string rightButton(const GameObject& runner, const GameObject& from, const GameObject& target) {
    float s = landingMargin(runner, from, target, kShort), l = landingMargin(runner, from, target, kLong);
    if (s <= 0 && l <= 0) return "";
    return s >= l ? kShort.button : kLong.button;
}

void start(const Script& s, const GameObject& runner, const GameObject& from, const GameObject& target) {
    stop(s);
    std::string button = rightButton(runner, from, target);
    if (button.empty()) return;
    GameObject* b = s.need(button);
    if (!b) return;
    // Calm motion: the right button stands still at the pulse's full size.
    if (calmMotion(s.engine())) {
        b->transform().setLocalScale({1.12f, 1.12f, 1});
        return;
    }
    // Half a second each way on the real clock, whatever the jumps did to the time scale.
    float time = 0.5f * std::max(0.01f, s.engine().time().timeScale);
    tween::scale(b, {.x = 1.12f, .y = 1.12f, .time = time, .easetype = Ease::easeOutSine,
                     .looptype = LoopType::pingPong});
}

void stop(const Script& s) {
    for (const char* name : {kShort.button, kLong.button})
        if (GameObject* b = s.need(name)) {
            tween::stop(b);  // keyed tweens only: the buttons' slide-in is a fluent move
            b->transform().setLocalScale({1, 1, 1});
        }
}

}  // namespace hh::jumphint
