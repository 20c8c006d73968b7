#include "minigame/bg_scrollling.h"

#include <cstdio>

#include "platform/render/sprites.h"

namespace hh {

HH_LOOKUPS(bgScrollling, component<ParticleSystem>("collision"), component<ParticleSystem>("partical1"))
HH_MESSAGES(bgScrollling)
HH_FIELDS(bgScrollling, speed)

SpriteRenderer* bgScrollling::renderer() const { return needOn<SpriteRenderer>(&gameObject()); }

void bgScrollling::start() {
    if (SpriteRenderer* r = renderer()) {
        savedOffset = engine().materials().textureOffset(r->material);
        saved_ = true;
    }
    for (const char* name : {"collision", "partical1"})
        if (auto* p = need<ParticleSystem>(name)) {
            p->sortingOrder = 50;
            p->play();
        }
}

void bgScrollling::update() {
    float o = mathf::repeat(static_cast<float>(time().time * speed), 1.f);
    if (o >= 1.f) o = 0;  // the remainder never reaches 1
    char line[40];
    std::snprintf(line, sizeof line, "X1 :%g", static_cast<double>(o));  // as a stream prints a float
    log().debug(line);  // every frame: not for the console
    if (SpriteRenderer* r = gameObject().getComponent<SpriteRenderer>())
        engine().materials().setTextureOffset(r->material, {o, 0});
}

void bgScrollling::onDisable() {
    // Only what start saved is put back: a component disabled before it started changed nothing.
    if (!saved_) return;
    if (SpriteRenderer* r = gameObject().getComponent<SpriteRenderer>())
        engine().materials().setTextureOffset(r->material, savedOffset);
}

}  // namespace hh
