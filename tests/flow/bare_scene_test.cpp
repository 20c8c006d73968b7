// Flow steps on a scene that lacks what they name: one error line naming the
// missing object, and nothing else touched.
#include <gtest/gtest.h>

#include "content/registry.h"
#include "platform/core/engine.h"

namespace hh {
namespace {

// Counts error lines only; a mention of the name at another level does not count.
size_t errorsNaming(const Log& log, const std::string& name) {
    size_t n = 0;
    for (const auto& [level, text] : log.lines())
        if (level == LogLevel::error && text.find(name) != std::string::npos) ++n;
    return n;
}

TEST(BareScene, EachFlowStepReportsWhatItMissesOnce) {
    struct Step {
        const char* type;
        const char* method;
        const char* missing;
    };
    for (Step s : {Step{"Logo", "StartLogo", "Tomble"}, Step{"Logo", "ScaleQuib", "Quib"},
                   Step{"Logo", "ScaleVarnel", "Varnel"}, Step{"Logo", "AnimHat", "HatAnim"},
                   Step{"Logo", "StartMenu", "MenuObj"}, Step{"s1", "StartMenuObjects", "Play"},
                   Step{"s1", "rateusscale", "rate"}, Step{"s1", "okBtn", "privacybtn"},
                   Step{"s7", "endscene", "next"}, Step{"s7", "nexteffect", "next"},
                   Step{"scenefinish", "endscene", "task5"}, Step{"ExitDialog", "BtnNo", "rate"}}) {
        SCOPED_TRACE(std::string(s.type) + "." + s.method);
        Engine e;
        GameObject* o = e.createObject("holder");
        o->setActive(false);  // only the step under test runs
        o->addComponent(ComponentRegistry::game().create(s.type));
        e.frame(1.f / 60);
        // Drops whatever the setup frame logged, so that only the step's own lines are counted.
        e.log().clear();
        // True means a component took the message, so a misspelt method fails here.
        EXPECT_TRUE(e.sendMessage(o, s.method));
        // Half a second of frames gives a delayed error time to appear and a repeated one time to
        // be counted twice.
        for (int i = 0; i < 30; ++i) e.frame(1.f / 60);
        // The quotes belong to the search, so "rate" is not found inside a longer word such as
        // rateusscale.
        EXPECT_EQ(errorsNaming(e.log(), std::string("\"") + s.missing + "\""), 1u);
    }
}

}  // namespace
}  // namespace hh
