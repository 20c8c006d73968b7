/*
 * Runs short scripts of player actions and checks the exit code, the failure text and the trace
 * they leave. The first half works in process, on a small game of two scenes written as text,
 * whose component classes are defined here; runInProcess carries a script to it, and some tests
 * call parseScript alone. The Command tests start the real program and look at its exit code,
 * output and files. Code 0 means the script passed, 1 that the game did not do what was expected,
 * 2 that the script, arguments or content could not be used.
 */
#include "app/runner.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/script.h"
#include "platform/render/sprites.h"
#include "platform/tween/tween.h"
#include "support/headless_game.h"
#include "support/script_run.h"

namespace hh {
namespace {

// Follows the pointer while held, as a dragged item does.
class Dragger : public Script {
    HH_COMPONENT(Dragger)
public:
    // The drag test looks for this line in the trace to know that the press hit the box.
    void onMouseDown() override { log().info("picked " + gameObject().name()); }
    void onMouseDrag() override {
        Camera* cam = engine().mainCamera();
        Vec2 m = engine().input().mousePosition();
        Vec3 w = cam->screenToWorld({m.x, m.y, 0}, engine().screenSize());
        // Only x and y follow the pointer. The object keeps its own z, so a drag cannot change its
        // depth.
        transform().setPosition({w.x, w.y, transform().position().z});
    }
};
HH_MESSAGES(Dragger)
HH_FIELDS(Dragger)

// Receives the button's message, starts a tween on "ball" and shows it 0.3 s later.
class Host : public Script {
    HH_COMPONENT(Host)
public:
    // Called by the button in kPlay, whose TouchUp names it. The ball needs 0.5 s for the way from
    // x 0 to 3, which is 0.1 for each frame of 1/60 s, and it is still moving when show runs at
    // 0.3 s.
    void go() {
        log().info("go pressed");
        tween::move(need("ball"), {.x = 3, .time = 0.5f, .easetype = Ease::linear});
        invoke("show", 0.3f);
    }
    // The ball starts with alpha 0 in kPlay, so this is the change that until-alpha waits for.
    void show() { need<ToolkitSprite>("ball")->color = white(1); }
};
// go and show are both reached by name, one from the scene text and one from invoke, so a renamed
// method has to be renamed there and in this list.
HH_MESSAGES(Host, go, show)
HH_FIELDS(Host)

// Survives scene loads from its creation step, as the music does.
class Keeper : public Script {
    HH_COMPONENT(Keeper)
public:
    void awake() override { engine().dontDestroyOnLoad(&gameObject()); }
};
HH_MESSAGES(Keeper)
HH_FIELDS(Keeper)

class Quitter : public Script {
    HH_COMPONENT(Quitter)
public:
    // Lets a script end the game from inside, to see what the runner does with the commands that
    // are left.
    void onMouseDown() override { engine().app().quit(); }
};
HH_MESSAGES(Quitter)
HH_FIELDS(Quitter)

const ComponentRegistry& registry() {
    // Built once, on first use, and handed out by reference. It starts from the game's own
    // component types because the scenes below also use BoxCollider, PressButton and
    // ToolkitSprite, then adds the four test classes.
    static const ComponentRegistry r = [] {
        ComponentRegistry reg = ComponentRegistry::game();
        reg.add<Dragger>();
        reg.add<Host>();
        reg.add<Keeper>();
        reg.add<Quitter>();
        return reg;
    }();
    return r;
}

// One object with a Keeper and one without: after a change of scene music should remain and logo
// should be gone.
const char* kScene1 = R"({"name": "Scene1", "objects": [
    {"name": "music", "components": [{"type": "Keeper"}]},
    {"name": "logo"}]})";

// The objects with colliders stand apart, so a press on one cannot land on another. Tests below
// repeat numbers from this text, such as the box's alpha 0.5 and order 7 or the ball's y of 2, so
// a change here has to be made there as well.
const char* kPlay = R"({"name": "Play", "objects": [
    {"name": "host", "components": [{"type": "Host"}]},
    {"name": "box", "position": [-2, 0, 0],
     "components": [{"type": "BoxCollider", "size": [1, 1, 0.2]}, {"type": "Dragger"},
                    {"type": "ToolkitSprite", "color": [1, 1, 1, 0.5], "sortingOrder": 7}]},
    {"name": "button", "position": [0, -3, 0],
     "components": [{"type": "BoxCollider", "size": [1, 1, 0.2]},
                    {"type": "PressButton", "targetObject": "host", "TouchUp": "go"}]},
    {"name": "ball", "position": [0, 2, 0], "components": [{"type": "ToolkitSprite", "color": [1, 1, 1, 0]}]},
    {"name": "exit", "position": [4, 3, 0],
     "components": [{"type": "BoxCollider", "size": [1, 1, 0.2]}, {"type": "Quitter"}]}]})";

// Parsed once and shared by the tests. A mistake in the scene texts gives a null result, and the
// EXPECT prints the parser's reason the first time the content is asked for.
std::shared_ptr<const Content> testContent() {
    static std::shared_ptr<const Content> c = [] {
        std::string error;
        auto content = test::contentFromText({kScene1, kPlay}, error, registry());
        EXPECT_NE(content, nullptr) << error;
        return std::shared_ptr<const Content>(content);
    }();
    return c;
}

using ScriptRun = test::ScriptResult;

// Starts in Play unless told otherwise, since that is the scene with the objects the scripts act
// on.
ScriptRun runInProcess(const std::string& script, const std::string& scene = "Play") {
    return test::runScriptText(script, scene, testContent());
}

TEST(Runner, DragAndButtonPressShowInTheTrace) {
    // drag-to leaves the finger down, so the script lifts it with up before it presses the button.
    // In the until-log line the last word is the time limit, 2 s. The wait of 1 s outlasts the 0.5
    // s tween, so the ball has arrived when it is dumped.
    ScriptRun r = runInProcess(R"(# drag the box, then press the button
wait 0.1
drag-to box 2 1 0.5
up
dump box
press button
until-log go pressed 2
wait 1
dump ball
dump gone
)");
    ASSERT_EQ(r.code, 0) << r.failure;
    EXPECT_NE(r.trace.find("log info picked box"), std::string::npos) << r.trace;
    // Fixes the whole dump line, order of fields included. The position 2,1 comes from the drag,
    // alpha and order from the scene text.
    EXPECT_NE(r.trace.find(" obj box active=1 pos=2,1,0 lpos=2,1,0 rot=0 scale=1,1,1 alpha=0.5 order=7 "
                           "components=BoxCollider,Dragger,ToolkitSprite\n"),
              std::string::npos)
        << r.trace;
    EXPECT_NE(r.trace.find("log info go pressed"), std::string::npos) << r.trace;
    EXPECT_NE(r.trace.find(" obj ball active=1 pos=3,2,0 "), std::string::npos) << r.trace;
    // Dumping an object that does not exist writes this line and does not fail the run: the code
    // above is still 0.
    EXPECT_NE(r.trace.find(" obj gone missing\n"), std::string::npos);
    // The scene line comes before any frame.
    EXPECT_EQ(r.trace.rfind("t=0.000 f=0 scene Scene1 0\nt=0.000 f=0 scene Play -1\n", 0), 0u) << r.trace;
}

// A wait on what the player sees, not on how fast it gets there: the ball
// runs 0.1 a frame, past the box at x 1.55 (no frame lands on it), and shows
// 0.3 s after the press.
TEST(Runner, UntilOverAndUntilAlphaWaitForWhatTheyName) {
    // The ball stays at y 2 while the box is left at y 1, so coming over it does not require the
    // two to be at the same height.
    ScriptRun r = runInProcess("drag-to box 1.55 1 0.3\nup\npress button\nuntil-over ball box 2\ndump ball\n"
                               "until-alpha ball 1 2\ndump ball\n");
    ASSERT_EQ(r.code, 0) << r.failure;
    auto dumps = [&](size_t from) { return r.trace.find(" obj ball ", from); };
    // The first dump follows until-over, the second until-alpha. If there is no dump at all, npos
    // + 1 wraps to 0 and the second search fails too, so the one ASSERT covers both.
    size_t over = dumps(0), shown = dumps(over + 1);
    ASSERT_NE(shown, std::string::npos) << r.trace;
    // In a dump line pos= stands before lpos=, so the first hit is the world position. The 4 skips
    // the key, and stof stops at the comma after x.
    float x = std::stof(r.trace.substr(r.trace.find("pos=", over) + 4));
    EXPECT_GE(x, 1.55f);
    // In steps of 0.1 the ball goes from 1.5 to 1.6, the first place past the box. One more frame
    // would put it at 1.7.
    EXPECT_LT(x, 1.65f) << "waited a frame too long";
    // The text is cut at the line's end so that the alpha found belongs to this dump and not to a
    // later one.
    EXPECT_NE(r.trace.substr(over, r.trace.find('\n', over) - over).find(" alpha=0 "), std::string::npos);
    EXPECT_NE(r.trace.substr(shown, r.trace.find('\n', shown) - shown).find(" alpha=1 "), std::string::npos);
    // Shown 0.3 s after the press: 0.05 s after the ball passed the box, not a limit later.
    auto time = [&](size_t at) { return std::stod(r.trace.substr(r.trace.rfind("t=", at) + 2)); };
    // Each time is read from the t= that opens the dump's line. The tolerance is a little more
    // than one frame of 1/60 s.
    EXPECT_NEAR(time(shown) - time(over), 0.05, 0.02) << r.trace;
}

TEST(Runner, SameScriptSameSeedSameTrace) {
    const char* script =
        "wait 0.25\ndrag-onto box ball 0.3\nup\npress button\nwait 0.7\ndump ball\ndump box\n";
    // The two traces are compared whole, so a value from the wall clock or state left over from
    // the first run would show as a difference.
    ScriptRun a = runInProcess(script), b = runInProcess(script);
    ASSERT_EQ(a.code, 0) << a.failure;
    EXPECT_EQ(a.trace, b.trace);
}

TEST(Runner, FailuresAndTheirExitCodes) {
    struct Case {
        std::string script;
        int code;
        // A piece of the failure text, not all of it, so the wording around it may change.
        const char* reason;
    };
    const Case cases[] = {
        {"wait 0.1\nexpect-scene Play\n", 0, ""},
        {"frames 2\nexpect-scene Scene1\n", 1, "line 2: expect-scene"},
        {"until-scene Scene1 0.5\n", 1, "line 1: until-scene"},
        {"until-log never written 0.2\n", 1, "line 1: until-log"},
        {"press nobody\n", 1, "no active object \"nobody\""},
        {"wait 1\nfly away\n", 2, "line 2: unknown command"},
        {"tap 1\n", 2, "line 1: tap takes 2"},
        {"\n\nwait soon\n", 2, "line 3:"},
        {"load Nowhere\n", 2, "no scene \"Nowhere\""},
        {"key home\n", 2, "back"},
        {"reachable 2\n", 2, "0 or 1"},
        {"until-log \"unclosed\n", 2, "quote"},
        {"until-over ball box 0.2\n", 1, "line 1: until-over: \"ball\" did not come over \"box\" within 0.2 s"},
        {"until-over ball nobody\n", 1, "line 1: until-over: no active object \"nobody\""},
        {"until-alpha box 1 0.2\n", 1, "line 1: until-alpha: \"box\" did not reach alpha 1 within 0.2 s"},
        {"until-alpha box 0.5\n", 0, ""},
        {"until-alpha box 1.5\n", 2, "an alpha from 0 to 1"},
        {"until-over ball box 0\n", 2, "bad time limit"},
        // No finger touches outside the view: a script fault, naming the line.
        {"wait 0.1\ntap 20 0\n", 2, "line 2: tap: the point 20 0 is outside the view (1280x720)"},
        {"down 0 -5.5\n", 2, "line 1: down: the point 0 -5.5"},
        {"drag-to box 2 9 0.2\n", 2, "line 1: drag-to: the point"},
        // Limits past their documented maxima are refused, not wrapped round.
        {"wait 40000000\n", 2, "line 1: a time of at most 86400 s"},
        {"until-scene Scene1 1e9\n", 2, "at most 86400 s"},
        {"until-log never 90000\n", 2, "at most 86400 s"},
        {"drag 0 0 1 1 1e12\n", 2, "at most 86400 s"},
        {"frames 20000000\n", 2, "at most 10000000 frames"},
        {"set-int K 2147483648\n", 2, "set-int takes a whole number"},
        {"set-int K 2147483647\nset-int L -2147483648\n", 0, ""},
        {"wait 1e400\n", 2, "is not a number"},
        // Control bytes are a bad line, not silently dropped.
        {std::string("wait 0.1\nwait\0 1\n", 17), 2, "line 2: control character"},
        {"press a\x01b\n", 2, "control character"},
    };
    for (const auto& c : cases) {
        ScriptRun r = runInProcess(c.script);
        EXPECT_EQ(r.code, c.code) << c.script << r.failure;
        EXPECT_NE(r.failure.find(c.reason), std::string::npos) << c.script << ": " << r.failure;
    }
}

// Each of the runner's limits holds at its exact value and refuses just past it.
TEST(Runner, EveryLimitTakesItsBoundAndRefusesOnePast) {
    // Left is a command at its limit, right the same command just past it. The limit for a
    // coordinate, 3e38, lies below the largest float, about 3.4e38.
    const std::pair<const char*, const char*> lines[] = {
        {"wait 86400", "wait 86400.001"},
        {"drag 0 0 1 1 86400", "drag 0 0 1 1 86400.001"},
        {"drag-to box 1 1 86400", "drag-to box 1 1 86400.001"},
        {"until-scene Scene1 86400", "until-scene Scene1 86400.001"},
        {"until-log text 86400", "until-log text 86400.001"},
        {"until-over ball box 86400", "until-over ball box 86400.001"},
        {"until-alpha box 1 86400", "until-alpha box 1 86400.001"},
        {"frames 10000000", "frames 10000001"},
        {"set-int K 2147483647", "set-int K 2147483648"},
        {"set-int K -2147483648", "set-int K -2147483649"},
        {"tap 3e38 0", "tap 3.1e38 0"},
    };
    std::vector<ScriptCommand> cmds;
    std::string error;
    for (const auto& [at, past] : lines) {
        // The lines are parsed and never run, so a wait of 86400 s costs no time here.
        EXPECT_TRUE(parseScript(std::string(at) + "\n", *testContent(), cmds, error)) << at << ": " << error;
        EXPECT_FALSE(parseScript(std::string(past) + "\n", *testContent(), cmds, error)) << past;
        EXPECT_NE(error.find("line 1:"), std::string::npos) << error;
    }
}

TEST(Runner, AHugeArgumentGivesAShortError) {
    std::vector<ScriptCommand> cmds;
    std::string error;
    // 10 << 20 is 10,485,760 characters. The text is tried as a scene name, as the command itself
    // and as a number, since each of these is echoed in an error.
    std::string big(10 << 20, 'x');
    for (const std::string& script : {"load " + big + "\n", big + "\n", "wait " + big + "\n"}) {
        EXPECT_FALSE(parseScript(script, *testContent(), cmds, error));
        // The message must stay short however long the input is, and a failing check prints 400
        // characters at most, not ten million.
        EXPECT_LT(error.size(), 400u) << error.substr(0, 400);
        EXPECT_NE(error.find("bytes)"), std::string::npos) << error.substr(0, 400);
    }
}

TEST(Runner, TextsAndNamesWithSpaces) {
    std::vector<ScriptCommand> cmds;
    std::string error;
    // Without quotes a number at the end of until-log is the time limit, so "Chummi Number 3 5"
    // gives the text "Chummi Number 3" and 5. Quotes keep the 3 in the text, and "hello world"
    // ends in no number, so it is text as a whole.
    ASSERT_TRUE(
        parseScript("until-log Chummi Number 3 5\nuntil-log \"Chummi Number 3\"\nuntil-log hello world\n",
                    *testContent(), cmds, error))
        << error;
    EXPECT_EQ(cmds[0].names[0], "Chummi Number 3");
    EXPECT_EQ(cmds[0].numbers, std::vector<double>{5});
    EXPECT_EQ(cmds[1].names[0], "Chummi Number 3");
    // A limit that was not written stays absent; the parser does not fill in a default.
    EXPECT_TRUE(cmds[1].numbers.empty());
    EXPECT_EQ(cmds[2].names[0], "hello world");

    // The vector still holds the three commands from above. Finding the new ones at 0 and 1 shows
    // that parseScript replaces its contents and does not append.
    ASSERT_TRUE(parseScript("dump Main Camera\npress \"Main Camera\"\n", *testContent(), cmds, error))
        << error;
    EXPECT_EQ(cmds[0].names[0], "Main Camera");
    EXPECT_EQ(cmds[1].names[0], "Main Camera");
}

TEST(Runner, StartingElsewhereKeepsTheFirstScenesSurvivors) {
    test::HeadlessGame g({.content = testContent()});
    // Both music and logo belong to Scene1. Finding the first without the second shows that Scene1
    // was loaded and then replaced by Play.
    ASSERT_TRUE(g.load("Play"));
    EXPECT_EQ(g.scene(), "Play");
    EXPECT_NE(g.find("music"), nullptr);
    EXPECT_EQ(g.find("logo"), nullptr);
    EXPECT_NE(g.find("box"), nullptr);
}

TEST(Runner, QuittingEndsTheRun) {
    // The press quits the game, so the wait and the dump after it leave nothing in the trace, and
    // the run still counts as passed.
    ScriptRun r = runInProcess("wait 0.1\npress exit\nwait 1\ndump box\n");
    EXPECT_EQ(r.code, 0) << r.failure;
    // "quit\n" is five characters long, so this compares the very end of the trace.
    EXPECT_EQ(r.trace.substr(r.trace.size() - 5), "quit\n") << r.trace;
    // Quitting while a command still waits for something is a failure, since what it waits for can
    // no longer happen.
    ScriptRun u = runInProcess("hold exit\nuntil-scene Scene1\n");
    EXPECT_EQ(u.code, 1);
    EXPECT_NE(u.failure.find("quit"), std::string::npos) << u.failure;
}

TEST(Runner, EveryEventStaysOnOneLine) {
    Engine e;
    // Without an engine the stamp is time 0 and frame 0. The line break inside the message is
    // written as a backslash and an n, which keeps one event on one line.
    EXPECT_EQ(traceLine(nullptr, "log info two\nlines"), "t=0.000 f=0 log info two\\nlines\n");
    e.frame(0.25f);
    EXPECT_EQ(traceLine(&e, "quit"), "t=0.100 f=1 quit\n");  // the frame was clamped to 0.1 s
}

TEST(Runner, StoreAndReachabilityCommands) {
    std::vector<ScriptCommand> cmds;
    std::string error;
    // Concent is set before it is deleted, so its absence later comes from the delete and not from
    // never having been written.
    ASSERT_TRUE(parseScript("set-int ConsentSet 1\nset-int Concent 0\ndelete-key Concent\nreachable 0\n",
                            *testContent(), cmds, error))
        << error;
    std::string dir = test::makeTempDir("hh-store");
    Options o;
    o.dataDir = dir;
    {
        // This game ends with the block, before the second one opens the same folder, so what that
        // one finds has come from the disk.
        Game game(testContent(), o);
        ASSERT_TRUE(game.start("Play", error)) << error;
        std::string failure;
        EXPECT_EQ(runScript(game, cmds, failure), 0) << failure;
        EXPECT_FALSE(game.engine().app().internetReachable());
    }
    Game again(testContent(), o);  // the store is on disk
    // The fallback of -1 differs from the stored 1, so a missing key cannot pass for a saved one.
    EXPECT_EQ(again.engine().store().getInt("ConsentSet", -1), 1);
    EXPECT_FALSE(again.engine().store().hasKey("Concent"));
    std::filesystem::remove_all(dir);
}

// ---- the command itself ---------------------------------------------------------

using test::readFile;
using Proc = test::CommandResult;
// Runs the built program and returns its exit code with standard output and standard error kept
// apart.
Proc hammerhouse(const std::string& args) { return test::runHammerhouse(args); }
std::string writeTemp(const std::string& dir, const std::string& name, const std::string& text) {
    return test::writeFile(dir, name, text);
}

TEST(Command, TwoRunsOfOneScriptWriteTheSameTraceFile) {
    std::string dir = test::makeTempDir("hh-det");
    std::string script = writeTemp(dir, "s.txt", "wait 2\ntap 0 0\nwait 1\ndump \"Main Camera\"\n");
    // Seed, script and data folder are the same for both runs; only the trace file differs.
    std::string common = "--headless --seed 7 --script " + script + " --data-dir " + dir + "/data";
    Proc a = hammerhouse(common + " --trace " + dir + "/a.txt");
    // The first run may have saved settings. Removing them lets the second start from an empty
    // folder as the first did.
    std::filesystem::remove_all(dir + "/data");
    Proc b = hammerhouse(common + " --trace " + dir + "/b.txt");
    EXPECT_EQ(a.code, 0) << a.err;
    EXPECT_EQ(b.code, 0) << b.err;
    std::string ta = readFile(dir + "/a.txt");
    EXPECT_NE(ta.find("t=0.000 f=0 scene Scene1 0\n"), std::string::npos) << ta;
    EXPECT_NE(ta.find("obj Main Camera active=1"), std::string::npos) << ta;
    EXPECT_EQ(ta, readFile(dir + "/b.txt"));
    // The in-process helper writes what the program writes.
    EXPECT_EQ(test::runScriptText(readFile(script), "Scene1", nullptr, 7).trace, ta);
    std::filesystem::remove_all(dir);
}

TEST(Command, BadArgumentsBadScriptsAndBadContentExitTwo) {
    std::string dir = test::makeTempDir("hh-bad");
    std::string script = writeTemp(dir, "bad.txt", "# fine\nwait 1\ndrag 1 2 3\n");
    std::string assets = dir + "/assets";
    // A component type that is not registered makes the content invalid, though the JSON itself is
    // well formed.
    writeTemp(assets, "scenes/Scene1.json",
              R"({"name": "Scene1", "objects": [{"name": "a", "components": [{"type": "Nope"}]}]})");

    Proc unknown = hammerhouse("--fly");
    EXPECT_EQ(unknown.code, 2);
    EXPECT_NE(unknown.err.find("usage:"), std::string::npos);
    EXPECT_EQ(hammerhouse("--seed x").code, 2);
    EXPECT_EQ(hammerhouse("--dt").code, 2);
    EXPECT_EQ(hammerhouse("--ads sometimes").code, 2);

    Proc badScript = hammerhouse("--headless --script " + script + " --data-dir " + dir + "/data");
    EXPECT_EQ(badScript.code, 2);
    EXPECT_NE(badScript.err.find("line 3"), std::string::npos) << badScript.err;

    // A folder and a missing file give the same answer, so a path that exists but is not a
    // readable file is caught as well.
    for (const std::string& notAFile : {dir, dir + "/missing.txt"}) {
        Proc p = hammerhouse("--headless --script " + notAFile + " --data-dir " + dir + "/data");
        EXPECT_EQ(p.code, 2) << notAFile;
        EXPECT_NE(p.err.find("cannot read script"), std::string::npos) << p.err;
    }

    // The script given here is the bad one from above, yet the content's error has to be reported,
    // with the file, the object and the field at fault.
    Proc badContent = hammerhouse("--headless --assets " + assets + " --script " + script);
    EXPECT_EQ(badContent.code, 2);
    EXPECT_NE(badContent.err.find("scenes/Scene1.json: object \"a\", field \"type\""), std::string::npos)
        << badContent.err;

    // The view follows --screen: a point above a 16:9 view is inside a 4:3 one.
    std::string high = writeTemp(dir, "high.txt", "wait 0.1\ntap 0 6\n");
    Proc wide = hammerhouse("--headless --script " + high + " --data-dir " + dir + "/data");
    EXPECT_EQ(wide.code, 2);
    EXPECT_NE(wide.err.find("line 2: tap: the point 0 6 is outside the view"), std::string::npos) << wide.err;
    Proc tall = hammerhouse("--headless --screen 1024x768 --script " + high + " --data-dir " + dir + "/data");
    EXPECT_EQ(tall.code, 0) << tall.err;
    for (const char* bad : {"--screen 1024", "--screen 0x768", "--screen 1024x-768", "--screen x", "--screen 99999x10"})
        EXPECT_EQ(hammerhouse(bad).code, 2) << bad;

    // Help that was asked for goes to standard output with code 0, whereas the usage text after an
    // unknown flag goes to standard error with code 2.
    Proc help = hammerhouse("--help");
    EXPECT_EQ(help.code, 0);
    for (const char* flag :
         {"--scene", "--data-dir", "--seed", "--dt", "--verbose", "--list-scenes", "--headless", "--script",
          "--trace", "--ads", "--autoplay", "--loop", "--screenshot-dir", "--fullscreen", "--screen"})
        EXPECT_NE(help.out.find(flag), std::string::npos) << flag;

    // Scenes are listed with their index, counted from 0, so adding or moving one before these
    // breaks the checks.
    Proc list = hammerhouse("--list-scenes");
    EXPECT_EQ(list.code, 0);
    EXPECT_NE(list.out.find("0 Scene1"), std::string::npos);
    EXPECT_NE(list.out.find("14 AdTest"), std::string::npos);
    EXPECT_NE(list.out.find("15 Minigame"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(Command, FailedExpectationExitsOneWithTheReason) {
    std::string dir = test::makeTempDir("hh-exp");
    std::string script = writeTemp(dir, "s.txt", "frames 1\nexpect-scene Scene7\n");
    Proc p = hammerhouse("--headless --script " + script + " --data-dir " + dir + "/data");
    EXPECT_EQ(p.code, 1);
    EXPECT_NE(p.err.find("line 2: expect-scene"), std::string::npos) << p.err;
    EXPECT_NE(p.out.find("scene Scene1 0"), std::string::npos);  // the trace went to standard output
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hh
