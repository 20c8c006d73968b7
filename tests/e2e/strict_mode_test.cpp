// A method called by name that nothing on its target defines: silent in play,
// and under tests, autoplay and the monkey one error line naming the method
// and the object, so the slip fails at once instead of a scene that never ends.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/autoplay.h"
#include "platform/core/engine.h"
#include "platform/core/script.h"
#include "platform/tween/tween.h"
#include "support/headless_game.h"
#include "touch/press_button.h"

namespace hh {
namespace {

class Caller : public Script {
    HH_COMPONENT(Caller)
public:
    int known = 0;
    void Known() { ++known; }
};
HH_MESSAGES(Caller, Known)
HH_FIELDS(Caller)

size_t linesAt(const Log& log, LogLevel level, const std::string& text) {
    size_t n = 0;
    for (const auto& [l, line] : log.lines()) n += l == level && line == text;
    return n;
}

// Each way a method is called by name, with a name "Scene4" lacks and then
// with one it has: the slip's one line (error when strict, info only where the
// caller asks for a report in play), and nothing for the method it has.
TEST(StrictMode, AMethodNothingDefinesIsOneErrorLineWhenStrictAndSilentInPlay) {
    struct Way {
        const char* name;
        bool reported;  // the caller asks for a line in play too (buttons, drop rules)
        std::function<void(Engine&, Caller&, const char*)> call;
    };
    const Way ways[] = {
        {"message", false, [](Engine& e, Caller& c, const char* m) { e.sendMessage(&c.gameObject(), m); }},
        {"reported message", true,
         [](Engine& e, Caller& c, const char* m) { e.sendMessage(&c.gameObject(), m, std::nullopt, true); }},
        {"completion method", false,
         [](Engine&, Caller& c, const char* m) {
             tween::move(&c.gameObject(), {.x = 1, .time = 0.2f, .oncomplete = m, .oncompletetarget = &c.gameObject()});
         }},
        {"delayed call", false, [](Engine&, Caller& c, const char* m) { c.invoke(m, 0.2f); }},
    };
    const std::string slip = "message PaintDg has no receiver on \"Scene4\"";
    for (const Way& w : ways)
        for (bool strict : {false, true}) {
            SCOPED_TRACE(std::string(w.name) + (strict ? ", strict" : ", in play"));
            Engine e;
            e.setStrictMessages(strict);
            auto* caller = e.createObject("Scene4")->addComponent<Caller>();
            e.frame(1 / 60.f);
            for (const char* method : {"PaintDg", "Known"}) {  // one at a time: a new tween replaces one running
                w.call(e, *caller, method);
                for (int f = 0; f < 30; ++f) e.frame(1 / 60.f);
            }
            EXPECT_EQ(caller->known, 1);
            EXPECT_EQ(linesAt(e.log(), LogLevel::error, slip), strict ? 1u : 0u);
            EXPECT_EQ(linesAt(e.log(), LogLevel::info, slip), !strict && w.reported ? 1u : 0u);
            EXPECT_EQ(e.log().lines().size(), strict || w.reported ? 1u : 0u) << "one line, naming the slip";
        }
}

// The truck scene's arrow wired to a misspelt method: autoplay taps it and
// fails on the line at once, rather than waiting out the scene's 300 s.
TEST(StrictMode, AutoplayFailsOnTheFirstErrorLineNamingIt) {
    test::HeadlessGame g;
    ASSERT_TRUE(g.load("Scene2"));
    auto* arrow = g.find("next") ? g.find("next")->getComponent<PressButton>() : nullptr;
    ASSERT_NE(arrow, nullptr);
    arrow->TouchUp = "nxet";
    Autoplay a(g.engine(), {.finalScene = "Scene3"});
    std::vector<InputEvent> events;
    Autoplay::Status status = Autoplay::Status::playing;
    for (int f = 0; f < 400 * 60 && status == Autoplay::Status::playing; ++f) {
        events.clear();
        status = a.step(events);
        g.engine().frame(1 / 60.f, events);
    }
    EXPECT_EQ(status, Autoplay::Status::failed);
    EXPECT_EQ(a.failure(), "the game wrote an error line: message nxet has no receiver on \"Scene2\"");
    EXPECT_LT(g->time().time, 120) << "the scene takes under a minute; the limit is 300 s";
}

}  // namespace
}  // namespace hh
