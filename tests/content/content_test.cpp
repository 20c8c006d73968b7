/*
 * Feeds scene, sprite and sound files to Content, either as text in memory or written to a
 * temporary folder, and checks both outcomes: bad content is refused with an error that names
 * where it is wrong, and good content turns into live objects with the values given. Three small
 * scripts serve as fixtures, one carrying fields and two declaring lookups, and testRegistry adds
 * them to the game's own components. Tests that work from text hand that registry to
 * contentFromText and, where the content is good, may start it in a HeadlessGame. Tests about
 * files and folders build a fresh folder, call loadAssets on it and remove it at the end.
 */
#include "content/content.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/core/script.h"
#include "platform/physics/collider.h"
#include "support/headless_game.h"
#include "support/script_run.h"

namespace hh {
namespace {

// Carries one field of every kind a scene file can set.
class AllKinds : public Script {
    HH_COMPONENT(AllKinds)
public:
    // The number, flag and text defaults differ from what EveryFieldKindRoundTrips sets (1.5, -7,
    // true, "hi"), so a field the loader passed over would show there as its default.
    float f = 0;
    int i = 0;
    bool b = false;
    std::string s;
    Vec2 v2{};
    Vec3 v3{};
    Color c{};
    ObjectRef ref;
    std::vector<ObjectRef> refs;
    std::vector<std::string> texts;
    std::vector<int> ints;
    std::vector<float> floats;
};
// The names given to HH_FIELDS are the keys the scene texts below use, and errors quote them after
// the type, as in AllKinds.i. A key outside that list, such as "colour", is refused as an unknown
// field.
HH_MESSAGES(AllKinds)
HH_FIELDS(AllKinds, f, i, b, s, v2, v3, c, ref, refs, texts, ints, floats)

// Looks up names the way scene scripts do; what it declares is what the check
// at start holds a scene to.
class Seeker : public Script {
    HH_COMPONENT(Seeker)
public:
    // "gate" is declared below with the same component, and "slot2" falls under the numbered slot
    // entry. "stray" is in no declaration and in no scene that seekerScene builds, so this call
    // yields the two log lines counted in
    // AScriptLooksUpWhatItDeclaresAndAnUndeclaredNameIsReported.
    void start() override {
        need<BoxCollider>("gate");
        need("slot2");
        need("stray");  // undeclared
    }
};
// The conditional entries matter as much as the plain ones. "lamp" is asked for only in a scene
// named T2, and "hook" only when the script sits on an object named "crane", so the usual scene T
// with its "seeker" loads without either. "slot3" must also have a child, and the AudioSource may
// be on any object; in seekerScene the crate carries it. The adds entry brings Helper's own
// lookups into the check.
HH_LOOKUPS(Seeker, component<BoxCollider>("gate"), objects("slot", 1, 3), templateRoot("Wall"),
           object("slot3").children(1), anyWith<AudioSource>(),
           object("lamp").in("T2"), object("hook").on("crane"), object("crate").adds({"Helper"}))
HH_MESSAGES(Seeker)
HH_FIELDS(Seeker)

// Added in play by Seeker; needs its own object's partner.
class Helper : public Script {
    HH_COMPONENT(Helper)
};
// No scene text here lists Helper as a component, so this lookup is checked through the adds entry
// of Seeker. When "partner" is missing, the error therefore names "crate" as the object and says
// that Seeker added the script.
HH_LOOKUPS(Helper, object("partner"))
HH_MESSAGES(Helper)
HH_FIELDS(Helper)

const ComponentRegistry& testRegistry() {
    // Built once, on first use, as a copy of the game's registry plus the three scripts, so the
    // game's own registry stays unchanged. Being static, it outlives the content that the tests
    // load with it. Without these entries the scenes would fail on an unknown type instead of on
    // the fault under test.
    static const ComponentRegistry r = [] {
        ComponentRegistry reg = ComponentRegistry::game();
        reg.add<AllKinds>();
        reg.add<Seeker>();
        reg.add<Helper>();
        return reg;
    }();
    return r;
}

// Both arguments are pasted in as raw JSON without any check, which lets a case pass broken text
// straight to the loader. The fixed scene name T is why many expected messages mention T.json.
std::string sceneWith(const std::string& objects, const std::string& templates = "[]") {
    return R"({"name": "T", "objects": )" + objects + R"(, "templates": )" + templates + "}";
}

// `levels` objects, each the only child of the one before.
std::string nestedObjects(int levels) {
    // Openers and closers are equal in number, so the JSON is valid at any depth. Two levels give
    // [{"name": "n", "children": [{"name": "n", "children": []}]}]: the innermost object has an
    // empty child list and the depth equals `levels`.
    std::string s;
    for (int i = 0; i < levels; ++i) s += R"({"name": "n", "children": [)";
    for (int i = 0; i < levels; ++i) s += "]}";
    return "[" + s + "]";
}

// Two levels give [[]], which is balanced, so depth is the one thing a parser can object to. The
// round brackets select the constructor that repeats a character; curly ones would be taken as a
// list of characters.
std::string nestedArrays(int levels) { return std::string(levels, '[') + std::string(levels, ']'); }

// Everything Seeker declares, with `drop` left out and `extra` objects added.
std::string seekerScene(const std::string& drop, const std::string& extra = "", const char* name = "T",
                        const char* seekerObject = "seeker") {
    // `drop` is searched for together with its quotes, so it must be a whole quoted text within an
    // object's JSON. An empty `drop` keeps all the objects, and "Wall" matches none of them
    // because it is a template, handled further down.
    std::string objects;
    for (std::string o : {std::string(R"({"name": "gate", "components": [{"type": "BoxCollider"}]})"),
                          std::string(R"({"name": "slot1"})"), std::string(R"({"name": "slot2"})"),
                          std::string(R"({"name": "slot3", "children": [{"name": "peg"}]})"),
                          std::string(R"({"name": "crate", "components": [{"type": "AudioSource"}]})"),
                          std::string(R"({"name": "partner"})")})
        if (drop.empty() || o.find("\"" + drop + "\"") == std::string::npos) objects += o + ",";
    // Pasted as it stands in front of the last object, so a text that isn't empty must end with a
    // comma, as the callers' do. Dropping "gate" and passing another "gate" here replaces the
    // object by one without its collider.
    objects += extra;
    // The Seeker object comes last and has no comma after it, which is what lets everything before
    // it end in one. Passing "crane" as its name brings the "hook" lookup into force.
    objects += std::string(R"({"name": ")") + seekerObject + R"(", "components": [{"type": "Seeker"}]})";
    std::string templates = drop == "Wall" ? "[]" : R"([{"name": "Wall"}])";
    return std::string(R"({"name": ")") + name + R"(", "objects": [)" + objects + R"(], "templates": )" +
           templates + "}";
}

// A refused text gives a null content and fills `error`. The fragments in `mentions` must all
// occur in that message, in any order, so its other wording may change freely. A case with a
// script lookup needs the rest of its scene to be right, or another missing object could be
// reported in place of the intended one.
TEST(ContentLoader, BrokenFilesNameFileObjectAndField) {
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> mentions;
    };
    // Where a file name is expected, syntax errors and the camera's 1e400 are reported under
    // inline0.json, the others under the scene's own name. The numbers sit past different limits:
    // 1e400 is too large for a double, -1e39 fits a double but not a float, whose limit is about
    // 3.4e38, and 18446744073709551615 is 2^64 - 1, far beyond an int. The object depth of 65 is
    // one more than NestingUpToTheLimitLoads accepts.
    const std::vector<Case> cases = {
        {"bad JSON",
         R"({"name": "T", "objects": [ {"name": "a",, } ]})",
         {"inline0.json", "not valid JSON", "line 1"}},
        {"unknown type",
         sceneWith(R"([{"name": "a", "children": [{"name": "b", "components": [{"type": "Nope"}]}]}])"),
         {"T.json", "\"a/b\"", "\"type\"", "Nope"}},
        {"unknown field",
         sceneWith(R"([{"name": "a", "components": [{"type": "AllKinds", "colour": [1,1,1]}]}])"),
         {"T.json", "\"a\"", "AllKinds.colour", "unknown field"}},
        {"unknown object key",
         sceneWith(R"([{"name": "a", "positon": [0, 0]}])"),
         {"T.json", "\"a\"", "positon"}},
        {"wrong kind: text for int",
         sceneWith(R"([{"name": "a", "components": [{"type": "AllKinds", "i": "3"}]}])"),
         {"\"a\"", "AllKinds.i", "whole number"}},
        {"wrong kind: fraction for int",
         sceneWith(R"([{"name": "a", "components": [{"type": "AllKinds", "i": 1.5}]}])"),
         {"AllKinds.i"}},
        {"wrong kind: short vector",
         sceneWith(R"([{"name": "a", "components": [{"type": "BoxCollider", "size": [1, 2]}]}])"),
         {"\"a\"", "BoxCollider.size", "[x, y, z]"}},
        {"wrong kind: list",
         sceneWith(R"([{"name": "a", "components": [{"type": "AllKinds", "ints": [1, "x"]}]}])"),
         {"AllKinds.ints"}},
        {"wrong kind: enabled",
         sceneWith(R"([{"name": "a", "components": [{"type": "AllKinds", "enabled": 1}]}])"),
         {"AllKinds.enabled"}},
        {"missing reference",
         sceneWith(
             R"([{"name": "a", "children": [{"name": "b"}]}, {"name": "c", "components": [{"type": "AllKinds", "ref": "a/x"}]}])"),
         {"T.json", "\"c\"", "AllKinds.ref", "\"a/x\""}},
        {"missing reference in a list",
         sceneWith(R"([{"name": "a", "components": [{"type": "AllKinds", "refs": ["a", "b"]}]}])"),
         {"AllKinds.refs", "\"b\""}},
        {"wrong build index",
         R"({"name": "Scene3", "buildIndex": 4, "objects": []})",
         {"Scene3.json", "buildIndex"}},
        {"object without name",
         sceneWith(R"([{"name": "a", "children": [{"tag": "x"}]}])"),
         {"\"a/?\"", "name"}},
        {"unknown sprite collection",
         sceneWith(
             R"([{"name": "a", "components": [{"type": "ToolkitSprite", "collection": "nowhere", "sprite": "x"}]}])"),
         {"\"a\"", "ToolkitSprite.collection", "nowhere"}},
        {"unknown sound",
         sceneWith(R"([{"name": "a", "components": [{"type": "AudioSource", "clip": "no_such_clip"}]}])"),
         {"\"a\"", "AudioSource.clip", "no_such_clip"}},
        {"bad include", R"({"name": "T", "include": ["../secret.json"]})", {"T.json", "include"}},
        {"syntax error inside a component",
         sceneWith(R"([{"name": "a", "children": [{"name": "b", "components": [{"type": "BoxCollider", "size": [1, 2,, 3]}]}]}])"),
         {"inline0.json", "object \"a/b\"", "field \"BoxCollider.size\"", "not valid JSON", "line 1"}},
        {"number out of range in the camera", R"({"name": "T", "camera": {"orthographicSize": 1e400}})",
         {"inline0.json", "field \"camera.orthographicSize\"", "number out of range", "1e400"}},
        {"number out of range in a field",
         sceneWith(R"([{"name": "a", "components": [{"type": "AllKinds", "f": -1e39}]}])"),
         {"object \"a\"", "AllKinds.f", "number out of range"}},
        {"number out of range for a whole number",
         sceneWith(R"([{"name": "a", "components": [{"type": "AllKinds", "i": 18446744073709551615}]}])"),
         {"object \"a\"", "AllKinds.i", "whole number"}},
        {"objects nested too deep", sceneWith(nestedObjects(65)),
         {"T.json", "objects nested deeper than 64 levels", "n/n/n"}},
        {"values nested too deep",
         sceneWith(R"([{"name": "a", "components": [{"type": "AllKinds", "ints": )" + nestedArrays(5000) + "}]}]"),
         {"object \"a\"", "AllKinds.ints", "values nested deeper than 64 levels"}},
        {"values nested too deep outside any object", R"({"name": "T", "extra": )" + nestedArrays(100000) + "}",
         {"T.json", "field \"extra\"", "values nested deeper than 64 levels"}},
        {"long text in a message",
         sceneWith(R"([{"name": "a", "components": [{"type": "AllKinds", ")" + std::string(1 << 20, 'k') +
                   R"(": 1}]}])"),
         {"object \"a\"", "kkk...kkk", "bytes)", "unknown field"}},
        {"long token in a syntax error", R"({"name": "T", "objects": ")" + std::string(1 << 20, 't') + R"(\q"})",
         {"inline0.json", "field \"objects\"", "not valid JSON", "bytes)"}},
        {"declared object missing", seekerScene("slot2"),
         {"T.json", "object \"seeker\"", "script \"Seeker\"", "no object \"slot2\""}},
        {"declared object without its component",
         seekerScene("gate", R"({"name": "gate", "components": [{"type": "AudioSource"}]},)"),
         {"T.json", "script \"Seeker\"", "object \"gate\" has no BoxCollider"}},
        {"declared object only inside a template",
         R"({"name": "T", "objects": [{"name": "seeker", "components": [{"type": "Seeker"}]}],
             "templates": [{"name": "Wall", "children": [{"name": "gate"}]}]})",
         {"script \"Seeker\"", "no object \"gate\""}},
        {"declared template missing", seekerScene("Wall"), {"script \"Seeker\"", "no template \"Wall\""}},
        {"declared only in another scene", seekerScene("", "", "T2"), {"T2.json", "no object \"lamp\""}},
        {"declared only for an object of that name", seekerScene("", "", "T", "crane"),
         {"object \"crane\"", "no object \"hook\""}},
        {"declared object without the child reached by position",
         seekerScene("slot3", R"({"name": "slot3"},)"), {"script \"Seeker\"", "object \"slot3\" needs 1 child"}},
        {"no object with a component reached through its instance",
         seekerScene("crate", R"({"name": "crate"},)"), {"script \"Seeker\"", "no AudioSource on any object in the scene"}},
        {"what a script it adds looks up", seekerScene("partner"),
         {"object \"crate\"", "script \"Helper\" (added by Seeker)", "no object \"partner\""}},
    };
    // The error string is new for each case, so a message left from an earlier one can't satisfy a
    // later check.
    for (const auto& c : cases) {
        std::string error;
        auto content = test::contentFromText({c.text}, error, testRegistry());
        EXPECT_EQ(content, nullptr) << c.what;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": one line: " << error;
        // Matters most for the cases with a key or token of 1 << 20 = 1048576 characters: the
        // message has to shorten it, as the expected "kkk...kkk" shows, and still name the place.
        EXPECT_LT(error.size(), 400u) << c.what << ": readable: " << error.substr(0, 400);
        for (const auto& m : c.mentions)
            EXPECT_NE(error.find(m), std::string::npos) << c.what << ": " << error;
    }
}

// Content that would start but could never be finished, or that says two
// things at once, is refused at start like any other bad content.
TEST(ContentLoader, LooseContentIsRefusedNamingFileObjectAndField) {
    // The fields are pasted right after the comma that follows the type, so at least one has to be
    // given.
    auto box = [](const std::string& fields) {
        return sceneWith(R"([{"name": "a", "components": [{"type": "BoxCollider", )" + fields + "}]}]");
    };
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> mentions;
    };
    const std::vector<Case> cases = {
        {"duplicate object key", sceneWith(R"([{"name": "a", "position": [0, 0], "position": [1, 1]}])"),
         {"T.json", "object \"a\"", "field \"position\"", "appears twice"}},
        {"duplicate component field", box(R"("size": [1, 1, 1], "size": [2, 2, 2])"),
         {"object \"a\"", "field \"BoxCollider.size\"", "appears twice"}},
        {"duplicate key at the top", R"({"name": "T", "objects": [], "name": "T"})",
         {"T.json", "field \"name\"", "appears twice"}},
        {"NUL in a name", sceneWith(R"([{"name": "a\u0000b"}])"), {"field \"name\"", "NUL", "\"a\\x00b\""}},
        {"NUL in a text field",
         sceneWith(R"([{"name": "a", "components": [{"type": "AllKinds", "s": "x\u0000"}]}])"),
         {"object \"a\"", "AllKinds.s", "NUL"}},
        {"NUL in a path", R"({"name": "T", "include": ["x\u0000.json"]})", {"field \"include\"", "NUL"}},
        {"NUL in a key", sceneWith(R"([{"name": "a", "k\u0000": 1}])"), {"object \"a\"", "NUL"}},
        {"collider of size 0", box(R"("size": [0, 0, 0])"), {"object \"a\"", "BoxCollider.size", "above 0"}},
        {"collider flat on one axis", box(R"("size": [1, 0, 1])"), {"BoxCollider.size", "above 0"}},
        {"collider of negative size", box(R"("size": [1, -1e38, 1])"), {"BoxCollider.size", "above 0"}},
        {"collider far off", box(R"("center": [100000.5, 0, 0])"), {"BoxCollider.center", "-100000 to 100000"}},
        {"2D collider of size 0",
         sceneWith(R"([{"name": "a", "components": [{"type": "BoxCollider2D", "size": [0, 1]}]}])"),
         {"object \"a\"", "BoxCollider2D.size", "above 0"}},
        {"position far off", sceneWith(R"([{"name": "a", "children": [{"name": "Play", "position": [4.29e9, 0]}]}])"),
         {"T.json", "object \"a/Play\"", "field \"position\"", "-100000 to 100000"}},
        {"position far off, negative", sceneWith(R"([{"name": "a", "position": [0, 0, -100000.01]}])"),
         {"object \"a\"", "field \"position\"", "-100000 to 100000"}},
        {"camera far off", R"({"name": "T", "camera": {"position": [0, 1e6, -10]}})",
         {"T.json", "field \"camera.position\"", "-100000 to 100000"}},
    };
    for (const auto& c : cases) {
        std::string error;
        auto content = test::contentFromText({c.text}, error, testRegistry());
        EXPECT_EQ(content, nullptr) << c.what;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": one line: " << error;
        for (const auto& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << c.what << ": " << error;
    }
    // The bounds themselves are fine.
    std::string error;
    // Exactly 100000 and -100000 load, so the range includes its ends, and a collider side of
    // 0.001 already counts as above 0. A change to a strict comparison at the ends would fail
    // here.
    EXPECT_NE(test::contentFromText({sceneWith(R"([{"name": "a", "position": [100000, -100000, 0],
        "components": [{"type": "BoxCollider", "size": [1e-3, 1e-3, 1e-3]}]}])")}, error, testRegistry()),
              nullptr)
        << error;
}

// A syntax error is placed exactly: lines count from 1, and so do columns.
TEST(ContentLoader, ASyntaxErrorNamesItsLineAndColumn) {
    const std::pair<std::string, std::string> cases[] = {
        {"{\"name\": \"T\",\n  \"objects\": [\n    {\"name\": \"a\",, }\n  ]}", "line 3, column 18"},
        {"{\"name\": \"T\" \"objects\": []}", "line 1, column 14"},  // where the unexpected "objects" begins,
        {"{\"name\": \"T\",\n\n\n", "line 4, column 1"},
    };
    for (const auto& [text, at] : cases) {
        std::string error;
        EXPECT_EQ(test::contentFromText({text}, error, testRegistry()), nullptr);
        // The closing bracket belongs to the searched text. Without it, an expected "column 1"
        // would also be found in "column 18".
        EXPECT_NE(error.find("not valid JSON (" + at + ")"), std::string::npos) << error;
    }
}

TEST(ContentLoader, NestingUpToTheLimitLoads) {
    // 64 levels is the last depth accepted; the refused case among the broken files has 65.
    std::string error;
    auto content = test::contentFromText({sceneWith(nestedObjects(64))}, error, testRegistry());
    ASSERT_NE(content, nullptr) << error;
    test::HeadlessGame g({.content = content});
    ASSERT_TRUE(g.loadOnly("T"));
    Transform* t = &g.find("n")->transform();
    // All the objects share the name "n", and the count is right only if the search returned the
    // outermost. Counting starts at 1 for that object itself, and 63 steps down to the childless
    // one make 64.
    int depth = 1;
    for (; t->childCount() > 0; t = t->child(0)) ++depth;
    EXPECT_EQ(depth, 64);
}

TEST(ContentLoader, SpriteAndIncludedFilesAnswerParserErrorsTheSameWay) {
    struct Case {
        const char* what;
        const char* file;
        std::string text;
        std::vector<std::string> mentions;
    };
    const std::vector<Case> cases = {
        {"range in a sprite", "sprites/bad.json", R"({"sprites": [{"name": "x", "size": [1e400, 1]}]})",
         {"sprites/bad.json", "field \"sprites/x.size\"", "number out of range"}},
        {"syntax in a sprite", "sprites/bad.json", R"({"sprites": [{"name": "x", "size": [1, }]})",
         {"sprites/bad.json", "sprites/x.size", "not valid JSON"}},
        {"range in an include", "scenes/shared/cues.json",
         R"({"objects": [{"name": "cue", "position": [0, 1e400]}]})",
         {"scenes/shared/cues.json", "object \"cue\"", "field \"position\"", "number out of range"}},
        {"depth in an include", "scenes/shared/cues.json", R"({"objects": )" + nestedObjects(100) + "}",
         {"scenes/shared/cues.json", "objects nested deeper than 64 levels"}},
    };
    for (const auto& c : cases) {
        std::string dir = test::makeTempDir("hh-bad");
        // The room and its include are valid at first. The case's own file is written after them,
        // so it either adds a bad sprite file or replaces the good cues.json, and in both cases it
        // holds the one fault in the folder.
        test::writeFile(dir, "scenes/Room.json", R"({"name": "Room", "include": ["shared/cues.json"]})");
        test::writeFile(dir, "scenes/shared/cues.json", R"({"objects": []})");
        test::writeFile(dir, c.file, c.text);
        std::string error;
        // Each load uses a new Content, so nothing read for an earlier case can play a part.
        EXPECT_FALSE(Content().loadAssets(dir, error)) << c.what;
        EXPECT_EQ(error.find('\n'), std::string::npos) << c.what << ": " << error;
        for (const auto& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << c.what << ": " << error;
        std::filesystem::remove_all(dir);
    }
}

// Every file name content gives stays inside its folder: a sprite's image
// (under assets/), a collection's name and a sprite's name (the folder and
// file of its image), an include (under scenes/) and a sound (one of audio/).
// Each is refused at load, with one line naming the file and the field,
// before anything is opened.
TEST(ContentLoader, AFileNameThatLeavesItsFolderIsRefusedAtLoad) {
    struct Case {
        const char* what;
        const char* file;
        std::string text;
        std::vector<std::string> mentions;
    };
    // Left open after the components key. The sound case supplies the component list and then
    // closes the object, the object list and the scene.
    const std::string scene = R"({"name": "Room", "objects": [{"name": "a", "components": )";
    const std::vector<Case> cases = {
        {"image up the tree", "sprites/pics.json", R"({"sprites": [{"name": "x", "image": "../../../../../../../../etc/passwd"}]})",
         {"sprites/pics.json", "field \"sprites/x.image\"", "inside the assets folder"}},
        {"image next to assets", "sprites/pics.json", R"({"sprites": [{"name": "x", "image": "../outside/secret.png"}]})",
         {"sprites/pics.json", "sprites/x.image"}},
        {"image in the middle", "sprites/pics.json", R"({"sprites": [{"name": "x", "image": "sprites/../../secret.png"}]})",
         {"sprites/pics.json", "sprites/x.image"}},
        {"image absolute", "sprites/pics.json", R"({"sprites": [{"name": "x", "image": "/etc/passwd"}]})",
         {"sprites/pics.json", "sprites/x.image"}},
        {"image cut short", "sprites/pics.json", R"({"sprites": [{"name": "x", "image": "ok.png\u0000/../../x"}]})",
         {"sprites/pics.json", "sprites/x.image"}},
        {"collection name", "sprites/pics.json", R"({"name": "../../../etc", "sprites": [{"name": "passwd"}]})",
         {"sprites/pics.json", "field \"name\"", "folder under sprites/"}},
        {"collection name absolute", "sprites/pics.json", R"({"name": "/etc", "sprites": []})",
         {"sprites/pics.json", "field \"name\""}},
        {"sprite name", "sprites/pics.json", R"({"sprites": [{"name": "../../../../etc/passwd"}]})",
         {"sprites/pics.json", "field \"sprites/../../../../etc/passwd.name\"", "collection's folder"}},
        {"include", "scenes/Room.json", R"({"name": "Room", "include": ["../../etc/passwd"]})",
         {"scenes/Room.json", "field \"include\"", "under scenes/"}},
        {"sound", "scenes/Room.json", scene + R"([{"type": "AudioSource", "clip": "../../etc/passwd"}]}]})",
         {"scenes/Room.json", "AudioSource.clip", "no sound"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::string dir = test::makeTempDir("hh-outside");
        // This file really exists beside the assets folder, where "../outside/secret.png" leads. A
        // refusal of that image must therefore come from its name, not from a missing file.
        test::writeFile(dir, "outside/secret.png", "not a picture");
        test::writeFile(dir, "assets/scenes/Room.json", R"({"name": "Room"})");
        // Written after the plain Room.json, so the include and sound cases replace that scene,
        // while the sprite cases leave it valid and add their own file next to it.
        test::writeFile(dir, std::string("assets/") + c.file, c.text);
        std::string error;
        EXPECT_FALSE(Content().loadAssets(dir + "/assets", error));
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
        for (const auto& m : c.mentions) EXPECT_NE(error.find(m), std::string::npos) << error;
        std::filesystem::remove_all(dir);
    }
    // Names that stay inside load.
    std::string dir = test::makeTempDir("hh-inside");
    // Neither picture exists in this folder and the load still succeeds, so it is the names that
    // are judged here. A slash within a sprite's name is allowed as long as the path stays in the
    // collection's folder.
    test::writeFile(dir, "sprites/pics.json",
                    R"({"name": "pics", "sprites": [{"name": "deep/x"}, {"name": "y", "image": "sprites/other/y.png"}]})");
    std::string error;
    EXPECT_TRUE(Content().loadAssets(dir, error)) << error;
    std::filesystem::remove_all(dir);
}

// A field of any length is echoed cut, with its length, so an error stays a line.
TEST(ContentLoader, AVeryLongFieldIsEchoedCutWithItsLength) {
    // 16u << 20 is 16777216 characters, used in turn as a collection, a sound, an object name, a
    // component type and a sprite name.
    const std::string huge(16u << 20, 'q');
    const std::vector<std::pair<const char*, std::string>> files = {
        {"scenes/Room.json", R"({"name": "Room", "objects": [{"name": "a", "components": [{"type": "ToolkitSprite", "collection": ")" +
                                 huge + R"(", "sprite": "x"}]}]})"},
        {"scenes/Room.json", R"({"name": "Room", "objects": [{"name": "a", "components": [{"type": "AudioSource", "clip": ")" +
                                 huge + R"("}]}]})"},
        {"scenes/Room.json", R"({"name": "Room", "objects": [{"name": ")" + huge + R"(", "components": [{"type": "Nope"}]}]})"},
        {"scenes/Room.json", R"({"name": "Room", "objects": [{"name": "a", "components": [{"type": ")" + huge + R"("}]}]})"},
        {"sprites/pics.json", R"({"sprites": [{"name": ")" + huge + R"(", "image": "/x"}]})"},
    };
    for (const auto& [file, text] : files) {
        std::string dir = test::makeTempDir("hh-long");
        test::writeFile(dir, "scenes/Room.json", R"({"name": "Room"})");
        // Replaces the valid room in the scene cases; in the sprite case it adds a file beside it.
        test::writeFile(dir, file, text);
        std::string error;
        EXPECT_FALSE(Content().loadAssets(dir, error));
        // A failure prints just the first 600 characters, because an error that wasn't cut could
        // be 16 MB long.
        EXPECT_LT(error.size(), 600u) << error.substr(0, 600);
        // Only the leading digits of 16777216 are compared. The message may count a few characters
        // more when it echoes the value together with something around it, and lengths up to
        // 16777299 still match.
        EXPECT_NE(error.find(" (167772"), std::string::npos) << error.substr(0, 600);  // its length
        std::filesystem::remove_all(dir);
    }
}

TEST(ContentLoader, AnIncludeIsReadOnceForEveryScene) {
    std::string dir = test::makeTempDir("hh-once");
    test::writeFile(dir, "scenes/shared/cues.json", R"({"objects": [{"name": "cue"}]})");
    Content content;
    std::string error;
    // The scenes are added as text afterwards, so the folder's scene files are left out of this
    // load. The folder still has to be given, because the includes are found under its scenes/.
    ASSERT_TRUE(content.loadAssets(dir, error, /*withScenes*/ false)) << error;
    ASSERT_TRUE(content.addSceneText(R"({"name": "A", "include": ["shared/cues.json"]})", "A.json", error)) << error;
    // Spoiled after the first read: a second scene still gets what was read.
    test::writeFile(dir, "scenes/shared/cues.json", "{ broken");
    ASSERT_TRUE(content.addSceneText(R"({"name": "B", "include": ["shared/cues.json"]})", "B.json", error)) << error;
    ASSERT_EQ(content.scene("B")->includes.size(), 1u);
    // Compares the two pointers, not the contents behind them, so an equal copy would fail.
    EXPECT_EQ(content.scene("B")->includes[0], content.scene("A")->includes[0]);  // shared, not copied
    ASSERT_EQ(content.scene("B")->includes[0]->objects.size(), 1u);
    EXPECT_EQ(content.scene("B")->includes[0]->objects[0].name, "cue");
    std::filesystem::remove_all(dir);
}

TEST(ContentLoader, EveryFieldKindRoundTrips) {
    // "holder" refers to "other/kid", which comes later in the file, and to "Wall", which is a
    // template. References can therefore be resolved only once the whole scene is known, and a
    // loader that looked them up while reading would fail here.
    std::string text = sceneWith(
        R"([
      {"name": "holder", "tag": "Player", "position": [1, 2, 3], "rotation": 45, "scale": [2, 3],
       "components": [{"type": "AllKinds", "f": 1.5, "i": -7, "b": true, "s": "hi", "v2": [1, 2],
                       "v3": [1, 2, 3], "c": [0.5, 0.25, 1], "ref": "other/kid", "refs": ["other", null, "Wall"],
                       "texts": ["a", "b"], "ints": [1, 2, 3], "floats": [0.5, 2], "enabled": false}]},
      {"name": "other", "active": false, "children": [{"name": "kid"}]}
    ])",
        R"([{"name": "Wall", "components": [{"type": "AllKinds", "ref": "Wall/brick"}], "children": [{"name": "brick"}]}])");
    std::string error;
    auto content = test::contentFromText({text}, error, testRegistry());
    ASSERT_NE(content, nullptr) << error;
    test::HeadlessGame g({.content = content});
    ASSERT_TRUE(g.loadOnly("T"));

    GameObject* h = g.find("holder");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->tag(), "Player");
    EXPECT_EQ(h->transform().localPosition(), (Vec3{1, 2, 3}));
    EXPECT_FLOAT_EQ(h->transform().localEulerAngles().z, 45);
    // The file gives two numbers for the scale, and z stays 1. The single rotation number above is
    // likewise the angle about z.
    EXPECT_EQ(h->transform().localScale(), (Vec3{2, 3, 1}));
    auto* k = h->getComponent<AllKinds>();
    ASSERT_NE(k, nullptr);
    EXPECT_FALSE(k->enabled());
    EXPECT_FLOAT_EQ(k->f, 1.5f);
    EXPECT_EQ(k->i, -7);
    EXPECT_TRUE(k->b);
    EXPECT_EQ(k->s, "hi");
    EXPECT_EQ(k->v2, (Vec2{1, 2}));
    EXPECT_EQ(k->v3, (Vec3{1, 2, 3}));
    // The file gives three parts for the colour, and the missing alpha becomes 1, fully opaque.
    EXPECT_EQ(k->c, (Color{0.5f, 0.25f, 1, 1}));
    GameObject* other = g->findAny("other");
    ASSERT_NE(other, nullptr);
    EXPECT_FALSE(other->activeSelf());
    // The object is inactive from the file on, so the plain search must miss it while findAny
    // returns it. The reference to its child below resolves all the same: being inactive doesn't
    // hide an object from references.
    EXPECT_EQ(g.find("other"), nullptr);
    EXPECT_EQ(k->ref.get(), g->findAny("kid"));
    ASSERT_EQ(k->refs.size(), 3u);
    EXPECT_EQ(k->refs[0].get(), other);
    // A null in a list keeps its place as an empty reference, which is why the size is 3 and
    // "Wall" is at index 2 rather than 1.
    EXPECT_TRUE(k->refs[1].empty());
    EXPECT_EQ(k->texts, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(k->ints, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(k->floats, (std::vector<float>{0.5f, 2}));

    // Templates are kept aside; a copy's inner reference points into the copy.
    EXPECT_EQ(g.find("Wall"), nullptr);
    // The template can't be found by name, yet a reference reaches it, which is how a script gets
    // hold of something to instantiate.
    GameObject* tmpl = k->refs[2].get();
    ASSERT_NE(tmpl, nullptr);
    GameObject* copy = g->instantiate(*tmpl);
    auto* ck = copy->getComponent<AllKinds>();
    ASSERT_NE(ck, nullptr);
    // Compared with the copy's own child: a reference carried over unchanged would still point at
    // the template's "brick".
    EXPECT_EQ(ck->ref.get(), &copy->transform().child(0)->gameObject());

    // The camera comes from the file's defaults.
    GameObject* cam = g.find("Main Camera");
    ASSERT_NE(cam, nullptr);
    EXPECT_TRUE(cam->compareTag("MainCamera"));
    EXPECT_EQ(g->mainCamera(), cam->getComponent<Camera>());
}

TEST(ContentLoader, AScriptLooksUpWhatItDeclaresAndAnUndeclaredNameIsReported) {
    std::string error;
    auto content = test::contentFromText({seekerScene("")}, error, testRegistry());
    ASSERT_NE(content, nullptr) << error;
    test::HeadlessGame g({.content = content});
    ASSERT_TRUE(g.loadOnly("T"));
    // The scene loads although "stray" is undeclared, since loading checks declarations and not
    // the calls inside start(). The frame lets start() run, and the lookup is reported then.
    g.frames(1);
    // An undeclared name is reported and still looked up, so the same call also logs that no such
    // active object exists. The exact counts catch a message that is repeated.
    EXPECT_EQ(g.log().count("Seeker: looks up \"stray\" in T without declaring it"), 1u);
    EXPECT_EQ(g.log().count("Seeker: no active object \"stray\""), 1u);
    EXPECT_FALSE(g.log().contains("gate"));
    EXPECT_FALSE(g.log().contains("slot2"));
}

TEST(ContentLoader, RepositoryContentLoadsWithTheFixedBuildList) {
    auto content = test::HeadlessGame::repoContent();
    for (const auto& [name, scene] : content->scenes())
        EXPECT_EQ(scene.buildIndex, [&] {
            // Searches the list for the scene's name and gives its position, or -1 when the name
            // isn't there. A scene file outside the build list must therefore carry -1 as its
            // index.
            const auto& l = gameBuildList();
            for (size_t i = 0; i < l.size(); ++i)
                if (l[i] == name) return static_cast<int>(i);
            return -1;
        }()) << name;
    ASSERT_EQ(gameBuildList().size(), 16u);
    EXPECT_EQ(gameBuildList()[0], "Scene1");
    EXPECT_EQ(gameBuildList()[6], "Scene7");
    EXPECT_EQ(gameBuildList()[13], "Scene14");
    EXPECT_EQ(gameBuildList()[14], "AdTest");
    EXPECT_EQ(gameBuildList()[15], "Minigame");
}

// Writes a silent 16-bit mono file. With two bytes per sample, its length in seconds is dataBytes
// / (sampleRate * 2).
void writeWav(const std::string& path, uint32_t sampleRate, uint32_t dataBytes) {
    // WAV numbers are stored with the lowest byte first, whatever the machine's own order, so they
    // are taken apart by shifts.
    auto u32 = [](uint32_t v) { return std::string{char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; };
    auto u16 = [](uint16_t v) { return std::string{char(v), char(v >> 8)}; };
    // The chunk ahead of "fmt " holds 3 bytes, and the format pads odd chunks to an even length,
    // so a reader has to skip 4. One that skipped 3 would look for the next chunk a byte too
    // early. The pad byte is a std::string because the literal "\0" would be appended as empty
    // text.
    std::string h = "RIFF" + u32(36 + dataBytes) + "WAVE" + "LIST" + u32(3) + "abc" +
                    std::string(1, '\0') +  // odd chunk, padded
                    "fmt " + u32(16) + u16(1) + u16(1) + u32(sampleRate) + u32(sampleRate * 2) + u16(2) +
                    u16(16) + "data" + u32(dataBytes);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    // The stream is a temporary, closed at the end of the statement, so the file is complete when
    // the loader reads it. Binary mode keeps the bytes from being altered as line ends.
    std::ofstream(path, std::ios::binary) << h << std::string(dataBytes, '\0');
}

TEST(ContentLoader, SoundsAreClipsWithHeaderLengthsAndStartedSoundsAreRecorded) {
    std::string dir = test::makeTempDir("hh-assets");
    // 12000 bytes / (8000 samples * 2 bytes) = 0.75 s, the length expected of the clip below.
    writeWav(dir + "/audio/voice/beep.wav", 8000, 12000);  // 0.75 s, in a sub-folder
    std::ofstream(dir + "/scenes.json");                   // not under scenes/: ignored
    std::filesystem::create_directories(dir + "/scenes");
    std::ofstream(dir + "/scenes/Room.json") << R"({"name": "Room", "objects": [
        {"name": "speaker", "components": [{"type": "AudioSource", "clip": "beep", "playOnAwake": true}]}]})";
    auto content = std::make_shared<Content>();
    std::string error;
    ASSERT_TRUE(content->loadAssets(dir, error)) << error;
    // The clip goes by its bare file name, without sub-folder or extension, while its `file` keeps
    // the path relative to the assets folder. A scene can thus name "beep" wherever the sound lies
    // under audio/.
    const AudioClip* clip = content->clips().find("beep");
    ASSERT_NE(clip, nullptr);
    EXPECT_FLOAT_EQ(clip->length, 0.75f);
    EXPECT_EQ(clip->file, "audio/voice/beep.wav");

    test::HeadlessGame g({.content = content});
    ASSERT_TRUE(g.loadOnly("Room"));
    g.frames(1);
    // The record holds the name of the object that played, "speaker", not the name of the clip.
    EXPECT_EQ(g.sounds(), std::vector<std::string>{"speaker"});

    std::ofstream(dir + "/audio/bad.wav") << "not a wav";
    Content broken;
    EXPECT_FALSE(broken.loadAssets(dir, error));
    EXPECT_NE(error.find("audio/bad.wav"), std::string::npos) << error;

    // A scene file must be named for its scene.
    std::filesystem::remove(dir + "/audio/bad.wav");
    // The bad sound had to go first, or its error could be the one reported. Room.json is still
    // there, so this second file says "Room" under the name Other.json.
    std::ofstream(dir + "/scenes/Other.json") << R"({"name": "Room"})";
    EXPECT_FALSE(Content().loadAssets(dir, error));
    EXPECT_NE(error.find("scenes/Other.json: field \"name\""), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

TEST(ContentLoader, IncludedObjectsComeFirstAndTheirErrorsNameTheirFile) {
    std::string dir = test::makeTempDir("hh-inc");
    // The included object refers to "Room", which exists only in the scene that includes it. Its
    // references must therefore be resolved against the whole scene, not within the included file
    // alone.
    test::writeFile(dir, "scenes/shared/cues.json", R"({"objects": [{"name": "cue", "components": [
        {"type": "PressButton", "targetObject": "Room"}]}]})");
    test::writeFile(dir, "scenes/Room.json", R"({"name": "Room", "include": ["shared/cues.json"],
        "objects": [{"name": "Room"}]})");
    auto content = std::make_shared<Content>();
    std::string error;
    ASSERT_TRUE(content->loadAssets(dir, error)) << error;
    test::HeadlessGame g({.content = content});
    ASSERT_TRUE(g.loadOnly("Room"));
    const auto& objs = g->objects();
    ASSERT_GE(objs.size(), 3u);
    EXPECT_EQ(objs[1]->name(), "cue");  // after the camera, before the scene's own
    EXPECT_EQ(objs[2]->name(), "Room");

    // Same file, but its target is now in neither file. The error has to name the include, where
    // the reference is written, and not the room that pulled it in. The load below uses a new
    // Content, since one that has read an include keeps what it read.
    test::writeFile(dir, "scenes/shared/cues.json", R"({"objects": [{"name": "cue", "components": [
        {"type": "PressButton", "targetObject": "Hall"}]}]})");
    EXPECT_FALSE(Content().loadAssets(dir, error));
    EXPECT_NE(error.find("scenes/shared/cues.json: object \"cue\", field \"PressButton.targetObject\""),
              std::string::npos)
        << error;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hh
