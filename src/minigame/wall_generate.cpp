/*
 * Extends the row of walls and scores the jumps. A trigger tagged WallCol leads to CreateWalls,
 * which places a wall beyond the last one and starts the jump hint for it. A contact with Ground
 * while Minigame::isGrounded is set leads to landed, which either lengthens the bar and allows the
 * next jump or ends the run. Both handlers act only on the object named MainObj.
 */
#include "minigame/wall_generate.h"

#include "flow/choreography.h"
#include "minigame/jump_hint.h"
#include "minigame/minigame.h"
#include "platform/physics/physics2d.h"
#include "platform/render/sprites.h"
#include "platform/tween/tween.h"

namespace hh {

int WallGenerate::PrevNumberStore = 1;

HH_LOOKUPS(WallGenerate, component<SpriteRenderer>("SingleTap"), component<SpriteRenderer>("DoubelTap"),
           particles("starpar"), sound("Task"))
HH_MESSAGES(WallGenerate)
HH_FIELDS(WallGenerate, templates, Walls, Bar, NextButton, ReplayButton)

namespace {
// x distance from the wall spawned last to the new one, by template numbers.
float spawnDistance(int previous, int next) {
    // The gap depends on the pair: 5 from template 2 to 2, 4.32 from 2 to 1, 4 from 1 to 2 and
    // 3.33 from 1 to 1.
    if (previous == 2) return next == 2 ? 5.f : 4.32f;
    return next == 2 ? 4.f : 3.33f;
}

SpriteRenderer* secondChildSprite(const Script& s, GameObject& wall) {
    Transform* face = wall.transform().child(1);
    if (!face) {
        s.log().error("WallGenerate: \"" + wall.name() + "\" has no second child");
        return nullptr;
    }
    return s.needOn<SpriteRenderer>(&face->gameObject());
}
}  // namespace

// A replay starts from what the run before it earned (Minigame::earned).
void WallGenerate::awake() { setBar(Minigame::earned.bar); }
void WallGenerate::start() { setBar(Minigame::earned.bar); }

void WallGenerate::setBar(float width) {
    GameObject* o = Bar.get();
    if (!o) {
        log().error("WallGenerate: no progress bar");
        return;
    }
    if (auto* r = needOn<SpriteRenderer>(o)) r->size = {width, Minigame::kBarHeight};
}

float WallGenerate::barWidth() const {
    auto* r = Bar.get() ? needOn<SpriteRenderer>(Bar.get()) : nullptr;
    return r ? r->size.x : 0.f;
}

void WallGenerate::onTriggerEnter2D(Collider2D& other) {
    if (other.gameObject().compareTag("WallCol") && gameObject().name() == "MainObj") CreateWalls();
}

void WallGenerate::onCollisionEnter2D(const Collision2D& collision) {
    if (gameObject().name() != "MainObj" || !collision.gameObject) return;
    if (collision.gameObject->compareTag("Ground") && Minigame::isGrounded) landed(*collision.gameObject);
}

void WallGenerate::CreateWalls() {
    if (Walls.empty()) return;  // success has cleared the row
    int t = random().range(1, 3);
    // The first wall of each visit is template 1, whatever was drawn.
    if (firtTime) {
        firtTime = false;
        t = 1;
    }
    float distance = spawnDistance(PrevNumberStore, t);
    GameObject* last = Walls.back().get();
    // Template numbers count from 1 and the vector from 0; a number past its end gives null and
    // ends in the error below.
    GameObject* original = static_cast<size_t>(t - 1) < templates.size() ? templates[t - 1].get() : nullptr;
    if (!last || !original) {
        log().error(std::string("WallGenerate: no ") +
                    (last ? "wall template " + std::to_string(t) : "last wall"));
        return;
    }
    GameObject* wall = engine().instantiate(*original);
    wall->transform().setParent(last->transform().parent(), false);
    wall->transform().setPosition({last->transform().position().x + distance, kRowY, 0});
    tempWall = wall;
    Walls.push_back(wall);
    // The new wall's face fades out here; landed fades it in again when the runner comes down on
    // it.
    if (auto* face = secondChildSprite(*this, *wall)) fluent::color(face, white(0), 1);
    // Stored only once the wall stands, so a failed spawn leaves the next distance tied to the
    // real last wall.
    PrevNumberStore = t;
    // The runner is coming down on the wall before it; from there one of the jumps reaches this one.
    jumphint::start(*this, gameObject(), *last, *wall);
}

void WallGenerate::landed(GameObject& ground) {
    if (auto* face = secondChildSprite(*this, ground)) fluent::color(face, white(1), 1);
    // The sprite's width is the counter. From 0 in steps of 0.15, the 25th counted landing brings
    // it to 3.75, and the 26th finds it past 3.72 and wins.
    float w = barWidth();
    if (w >= kFull) {
        log().info("Game Over");
        Minigame::earned = {};  // a replay of a won run starts afresh
        jumphint::stop(*this);
        Minigame::SingleTapButton = false;
        Minigame::DoubleTapButton = false;
        Walls.clear();
        for (const char* name : {"SingleTap", "DoubelTap"})
            if (auto* r = need<SpriteRenderer>(name)) fluent::color(r, white(0), 1);
        // Both end on the same point: the buttons leave the screen together.
        for (const char* name : {"SingleTap", "DoubelTap"})
            if (GameObject* b = need(name)) b->transform().setLocalPosition({-3.53f, -6.73f, 0});
        playParticles(*this, "starpar");
        playSound(*this, "Task");
        for (ObjectRef* b : {&NextButton, &ReplayButton}) {
            if (GameObject* o = b->get())
                o->setActive(true);
            else
                log().error("WallGenerate: no next or replay button");
        }
    } else {
        Minigame::SingleTapButton = true;
        Minigame::DoubleTapButton = true;
        setBar(w + kStep);
        // Kept beside the sprite, so a replay after a fall resumes at this width.
        Minigame::earned.bar = w + kStep;
    }
    // Cleared on both paths, so further contacts before the next jump are not counted.
    Minigame::isGrounded = false;
}

}  // namespace hh
