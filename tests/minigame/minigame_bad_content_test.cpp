// The minigame's scripts on a scene that lacks what they name: error lines,
// never a crash.
#include <gtest/gtest.h>

#include "minigame/bg_scrollling.h"
#include "minigame/camera_smooth_follow.h"
#include "minigame/destroy_obj.h"
#include "minigame/minigame.h"
#include "minigame/wall_generate.h"
#include "platform/core/engine.h"
#include "platform/physics/physics2d.h"

namespace hh {
namespace {

TEST(MinigameBadContent, MissingObjectsAndReferencesAreReportedNotFollowed) {
    Minigame::SingleTapButton = Minigame::DoubleTapButton = Minigame::isGrounded = false;
    Minigame::earned = {};  // what a failed run earned for its replay
    Minigame::replaying = false;
    Engine e;
    e.createObject("Minigame")->addComponent<Minigame>();
    e.createObject("cam")->addComponent<CameraSmoothFollow>();
    e.createObject("sky")->addComponent<bgScrollling>();
    GameObject* runner = e.createObject("MainObj");
    runner->addComponent<BoxCollider2D>();
    runner->addComponent<Rigidbody2D>()->gravityScale = 0;
    runner->addComponent<WallGenerate>();
    GameObject* gate = e.createObject("gate");
    gate->setTag("WallCol");
    gate->addComponent<BoxCollider2D>()->isTrigger = true;
    GameObject* ground = e.createObject("ground");
    ground->setTag("Ground");
    ground->transform().setPosition({0, -1.5f, 0});
    ground->addComponent<BoxCollider2D>()->size = {4, 1};
    GameObject* pit = e.createObject("pit");
    pit->transform().setPosition({0, -10, 0});
    pit->addComponent<BoxCollider2D>()->isTrigger = true;
    pit->addComponent<DestroyObj>();

    for (int i = 0; i < 60 * 8; ++i) e.frame(1 / 60.f);  // the ad break ends at once without its bar
    e.sendMessage(e.find("Minigame"), "SingleTap");  // rb not set: nothing happens
    EXPECT_EQ(e.time().timeScale, 1);
    Minigame::isGrounded = true;
    runner->transform().setPosition({0, 0.5f, 0});
    runner->getComponent<Rigidbody2D>()->gravityScale = 1;
    for (int i = 0; i < 60; ++i) e.frame(1 / 60.f);  // lands on a wall without a second child
    EXPECT_FALSE(Minigame::isGrounded);
    runner->transform().setPosition({0, -10, 0});
    for (int i = 0; i < 5; ++i) e.frame(1 / 60.f);  // falls into a pit without buttons or sounds
    EXPECT_EQ(e.find("MainObj"), nullptr);
    e.sendMessage(e.find("Minigame"), "Replay");
    e.frame(1 / 60.f);  // no build list: reported

    size_t errors = 0;
    for (const auto& l : e.log().lines()) errors += l.first == LogLevel::error;
    EXPECT_GE(errors, 6u);
    DestroyObj::CamMovementStop = true;
    Minigame::isGrounded = false;
}

}  // namespace
}  // namespace hh
