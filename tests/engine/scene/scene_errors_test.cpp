/*
 * Writes broken scenes and prefabs into temporary folders, loads them and holds the loader to its
 * error reports: no scene comes back, and the error names the file, the object path and the entry
 * at fault. A table drives the main test, which writes a stock prefab, then the row's own files,
 * then the scene, and compares the single error it gets with the row. Two smaller tests cover a
 * scene with several faults, which must be reported together, and scene names that match no file
 * or are not usable as names. The component types must be registered before a load, since the JSON
 * refers to them by name.
 */
#include <gtest/gtest.h>

#include "engine/scene/scene_loader.h"
#include "tests/engine/scene/fixture_types.h"
#include "tests/engine/scene/scene_test_support.h"

using namespace engine;
using scenetest::joined;
using scenetest::TempScenes;

namespace {

// Written to the folder of every row, unless the row brings its own prefabs/Frame.json. The
// override rows depend on its shape: they address Panel and Panel/Button from the root, and they
// need the Button to have a Probe and no Needy.
const char* kFrame = R"({"name": "Frame", "children": [{"name": "Panel", "children": [
    {"name": "Button", "components": [{"type": "Probe", "count": 1}]}]}]})";

// A scene file "Broken" with a Controller (a Counter) and then the given objects.
std::string scene(const std::string& objects) {
  // The text has a comma after Controller, so the caller must pass at least one object or the JSON
  // itself is invalid. Controller is element 0, which puts the first given object at index 1; that
  // is why the row of the nameless object expects 'objects[1]'. References such as
  // #/Controller:Counter find their target here.
  return R"({"scene": "Broken", "objects": [{"name": "Controller", "components": [{"type": "Counter"}]}, )" + objects + "]}";
}

// One row: what to write to disk and the single error that must come back. A row should hold
// exactly one fault, because the test also fails when a second error is reported.
struct BrokenCase {
  const char* what;
  // Saved as Broken.json, so its "scene" entry has to say "Broken" unless the mismatch is the
  // fault under test.
  std::string sceneText;
  std::vector<std::pair<std::string, std::string>> files;  // more files (prefabs), or a replaced prefabs/Frame.json
  // Where the faulty text was written, which need not be the scene: a bad value inside a prefab
  // names the prefab, while a bad value in an override names the scene that holds the override.
  std::string file;                                        // the file the error must name
  // Empty when the fault belongs to the file as a whole or to a top-level object without a name.
  // Instance names count, not prefab names: the prefab Bad placed as MyBad under Root gives
  // Root/MyBad/Inner.
  std::string object;                                      // the object path it must name
  std::vector<std::string> says;                           // fragments its text must hold (the field among them)
};

// When an object cannot be named itself, the error falls back to the nearest one that can. A child
// called A/B is reported on its parent Root, and an override of the missing Panel/Buton on the
// instance F. The prefab cycle is reported where it closes: the scene places A, A holds B, and the
// entry in B.json asks for A again, so the file is B.json and the path A/B/A. A relative reference
// is spelled out in full, so #./Nope in the instance Root/R reads '#/Root/R/Nope'.
std::vector<BrokenCase> brokenCases() {
  return {
      {"unknown component type", scene(R"({"name": "Root", "children": [{"name": "Child", "components": [{"type": "Prob"}]}]})"), {},
       "scenes/Broken.json", "Root/Child", {"components[0]", "unknown component type 'Prob'", "did you mean Probe?"}},
      {"unknown field", scene(R"({"name": "Root", "components": [{"type": "Probe", "cout": 3}]})"), {},
       "scenes/Broken.json", "Root", {"component Probe", "no field 'cout'", "count"}},
      {"wrong type", scene(R"({"name": "Root", "components": [{"type": "Probe", "count": "three"}]})"), {},
       "scenes/Broken.json", "Root", {"field 'count'", "integer, got \"three\""}},
      {"wrong type in a record of a list", scene(R"({"name": "Root", "components": [{"type": "Probe", "items": [{"label": "a"}, {"label": 5}]}]})"), {},
       "scenes/Broken.json", "Root", {"field 'items[1].label'", "expected a text"}},
      {"unknown enumeration value", scene(R"({"name": "Root", "components": [{"type": "Probe", "mode": "Sideways"}]})"), {},
       "scenes/Broken.json", "Root", {"field 'mode'", "None (0), MakeOver (1), PimplePinch (2)"}},
      {"list given a single value", scene(R"({"name": "Root", "components": [{"type": "Probe", "numbers": 3}]})"), {},
       "scenes/Broken.json", "Root", {"field 'numbers'", "expected a list"}},
      {"bad colour", scene(R"({"name": "Root", "components": [{"type": "Probe", "tint": "red"}]})"), {},
       "scenes/Broken.json", "Root", {"field 'tint'", "#rrggbb"}},
      {"unknown object reference", scene(R"({"name": "Root", "children": [{"name": "Child"}], "components": [{"type": "Probe", "target": "#/Root/Chld"}]})"), {},
       "scenes/Broken.json", "Root", {"field 'target'", "'#/Root/Chld' names no object", "did you mean '#/Root/Child'?"}},
      {"reference that does not start with #/", scene(R"({"name": "Root", "components": [{"type": "Probe", "target": "Root"}]})"), {},
       "scenes/Broken.json", "Root", {"field 'target'", "starts with \"#/\""}},
      {"reference to a component the object lacks", scene(R"({"name": "Root", "components": [{"type": "Probe", "peer": "#/Controller:Probe"}]})"), {},
       "scenes/Broken.json", "Root", {"field 'peer'", "'#/Controller' has no Probe"}},
      {"reference to a component of the wrong type", scene(R"({"name": "Root", "components": [{"type": "Probe", "counter": "#/Root:Probe"}]})"), {},
       "scenes/Broken.json", "Root", {"field 'counter'", "is a Probe, not the component this field needs"}},
      {"reference inside a list of records", scene(R"({"name": "Root", "components": [{"type": "Probe", "items": [{}, {"tools": ["#/Controller", "#/Nobody"]}]}]})"), {},
       "scenes/Broken.json", "Root", {"field 'items[1].tools[1]'", "'#/Nobody' names no object"}},
      {"unknown operation in a callback list", scene(R"({"name": "Root", "components": [{"type": "Probe", "onDone": [{"target": "#/Controller:Counter", "call": "Ad"}]}]})"), {},
       "scenes/Broken.json", "Root", {"field 'onDone'", "call [0]", "no operation 'Ad'", "Add, Reset"}},
      {"callback with the wrong number of arguments", scene(R"({"name": "Root", "components": [{"type": "Probe", "onDone": [{"target": "#/Controller:Counter", "call": "Add"}]}]})"), {},
       "scenes/Broken.json", "Root", {"field 'onDone'", "takes 1 argument(s), 0 given"}},
      {"required field missing", scene(R"({"name": "Root", "components": [{"type": "Needy", "level": 2}]})"), {},
       "scenes/Broken.json", "Root", {"component Needy", "required field 'target'"}},
      {"component without a type", scene(R"({"name": "Root", "components": [{"count": 1}]})"), {},
       "scenes/Broken.json", "Root", {"components[0]", "required entry 'type'"}},
      {"enabled that is not a flag", scene(R"({"name": "Root", "components": [{"type": "Probe", "enabled": "no"}]})"), {},
       "scenes/Broken.json", "Root", {"components[0]", "'enabled' expects true or false"}},
      {"bad JSON", "{\"scene\": \"Broken\",\n \"objects\": [\n  {\"name\": \"Root\" \"active\": true}\n ]}", {},
       "scenes/Broken.json", "", {"bad JSON at line 3, column 26 (byte 60)", "expected '}'"}},
      {"key given twice", scene(R"({"name": "Root", "pos": [1, 2], "pos": [3, 4]})"), {},
       "scenes/Broken.json", "Root", {"key 'pos' is given twice"}},
      {"unknown key on an object", scene(R"({"name": "Root", "position": [1, 2]})"), {},
       "scenes/Broken.json", "Root", {"unknown key 'position'", "did you mean pos?"}},
      {"bad position", scene(R"({"name": "Root", "pos": [1]})"), {},
       "scenes/Broken.json", "Root", {"'pos'", "expected [x, y] or [x, y, z], got [1]"}},
      {"bad rotation", scene(R"({"name": "Root", "rot": "left"})"), {},
       "scenes/Broken.json", "Root", {"'rot'", "degrees about z or [x, y, z]"}},
      {"bad scale", scene(R"({"name": "Root", "scale": 2})"), {},
       "scenes/Broken.json", "Root", {"'scale'", "expected [x, y]"}},
      {"active that is not a flag", scene(R"({"name": "Root", "active": 1})"), {},
       "scenes/Broken.json", "Root", {"'active'", "true or false"}},
      {"object without a name", scene(R"({"pos": [1, 2]})"), {},
       "scenes/Broken.json", "", {"'objects[1]'", "required entry 'name' is missing"}},
      {"name with a slash", scene(R"({"name": "Root", "children": [{"name": "A/B"}]})"), {},
       "scenes/Broken.json", "Root", {"name 'A/B' may not contain '/'"}},
      {"child that is not an object", scene(R"({"name": "Root", "children": [5]})"), {},
       "scenes/Broken.json", "Root", {"'children[0]'", "expected an object"}},
      {"two siblings with one name", scene(R"({"name": "Root", "children": [{"name": "A"}, {"name": "A"}]})"), {},
       "scenes/Broken.json", "Root/A", {"already named 'A'"}},
      {"scene name that is not the file's", R"({"scene": "Other", "objects": []})", {},
       "scenes/Broken.json", "", {"'scene' says \"Other\"", "loaded as \"Broken\""}},
      {"scene without objects", R"({"scene": "Broken"})", {},
       "scenes/Broken.json", "", {"required entry 'objects'"}},
      {"scene file that is not an object", "[1, 2]", {},
       "scenes/Broken.json", "", {"expected {\"scene\""}},
      {"unknown prefab", scene(R"({"name": "Root", "children": [{"prefab": "Fram", "name": "F"}]})"), {},
       "scenes/Broken.json", "Root/F", {"unknown prefab 'Fram'", "scenes/prefabs/Fram.json", "did you mean Frame?"}},
      {"prefab cycle", scene(R"({"prefab": "A"})"),
       {{"prefabs/A.json", R"({"name": "A", "children": [{"prefab": "B"}]})"}, {"prefabs/B.json", R"({"name": "B", "children": [{"prefab": "A"}]})"}},
       "scenes/prefabs/B.json", "A/B/A", {"prefab cycle: A -> B -> A"}},
      {"bad JSON in a prefab", scene(R"({"prefab": "Frame", "name": "F"})"), {{"prefabs/Frame.json", "{\"name\": \"Frame\",, }"}},
       "scenes/prefabs/Frame.json", "", {"bad JSON at line 1, column 18"}},
      {"error inside a prefab names the prefab and the final path",
       scene(R"({"name": "Root", "children": [{"prefab": "Bad", "name": "MyBad"}]})"),
       {{"prefabs/Bad.json", R"({"name": "Bad", "children": [{"name": "Inner", "components": [{"type": "Probe", "speed": "fast"}]}]})"}},
       "scenes/prefabs/Bad.json", "Root/MyBad/Inner", {"field 'speed'", "expected a number"}},
      {"relative reference that names no child", scene(R"({"name": "Root", "children": [{"prefab": "Rel", "name": "R"}]})"),
       {{"prefabs/Rel.json", R"({"name": "Rel", "components": [{"type": "Probe", "target": "#./Nope"}]})"}},
       "scenes/prefabs/Rel.json", "Root/R", {"field 'target'", "'#/Root/R/Nope' names no object"}},
      {"override of a missing object", scene(R"({"prefab": "Frame", "name": "F", "overrides": {"Panel/Buton": {"active": false}}})"), {},
       "scenes/Broken.json", "F", {"override 'Panel/Buton'", "has no object", "did you mean Panel/Button?"}},
      {"override with an unknown key", scene(R"({"prefab": "Frame", "name": "F", "overrides": {"Panel": {"actve": false}}})"), {},
       "scenes/Broken.json", "F/Panel", {"unknown key 'actve'", "did you mean active?"}},
      {"override of an unknown field", scene(R"({"prefab": "Frame", "name": "F", "overrides": {"Panel/Button": {"components": {"Probe": {"cnt": 1}}}}})"), {},
       "scenes/Broken.json", "F/Panel/Button", {"no field 'cnt'", "did you mean count"}},
      {"override of a component the object lacks", scene(R"({"prefab": "Frame", "name": "F", "overrides": {"Panel/Button": {"components": {"Needy": {}}}}})"), {},
       "scenes/Broken.json", "F/Panel/Button", {"has no component Needy"}},
      {"override value of the wrong type names the overriding file",
       scene(R"({"prefab": "Frame", "name": "F", "overrides": {"Panel/Button": {"components": {"Probe": {"count": "x"}}}}})"), {},
       "scenes/Broken.json", "F/Panel/Button", {"field 'count'", "integer, got \"x\""}},
      {"override reference that names no object names the overriding file",
       scene(R"({"prefab": "Frame", "name": "F", "overrides": {"Panel/Button": {"components": {"Probe": {"target": "#/Nowhere"}}}}})"), {},
       "scenes/Broken.json", "F/Panel/Button", {"field 'target'", "'#/Nowhere' names no object"}},
      {"unknown key on a prefab instance", scene(R"({"prefab": "Frame", "name": "F", "override": {}})"), {},
       "scenes/Broken.json", "F", {"unknown key 'override'", "did you mean overrides?"}},
  };
}

// A row gets its own temporary folder, so files from one row cannot satisfy a reference or a
// spelling hint in another. To cover a new kind of error, add a row; this body needs no change.
TEST(SceneErrors, EachBrokenFileGivesItsOwnClearError) {
  fixture::registerTypes();
  for (const BrokenCase& c : brokenCases()) {
    SCOPED_TRACE(c.what);
    TempScenes t;
    // The order matters: the row's files come after the stock prefab, so that a row can overwrite
    // prefabs/Frame.json with a broken one.
    t.write("prefabs/Frame.json", kFrame);
    for (auto& [path, text] : c.files) t.write(path, text);
    t.write("Broken.json", c.sceneText);
    SceneLoadResult r = SceneLoader(t.dir()).loadScene("Broken");
    EXPECT_FALSE(r.scene) << "a scene with errors is not loaded";
    // The checks below read errors[0], so this one has to stop the test when the list is empty. It
    // ends the whole test, not just the row, and later rows stay unchecked until it passes; the
    // EXPECT checks let the loop go on.
    ASSERT_EQ(r.errors.size(), 1u) << joined(r.errors);
    const SceneError& e = r.errors[0];
    EXPECT_EQ(e.file, c.file) << e.text;
    EXPECT_EQ(e.object, c.object) << e.text;
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // text begins with the file name and a colon. The message has to make sense alone in a log,
    // without the separate file and object fields.
    EXPECT_EQ(e.text.rfind(c.file + ": ", 0), 0u) << e.text;
    // With no object path there is nothing to look for in the text, and the comparison of e.object
    // above already demands that it is empty.
    if (!c.object.empty()) {
      EXPECT_NE(e.text.find("object '" + c.object + "'"), std::string::npos) << e.text;
    }
    // Fragments are matched anywhere and in any order, so wording around them may change without
    // touching the table.
    for (auto& s : c.says) EXPECT_NE(e.text.find(s), std::string::npos) << "missing \"" << s << "\" in: " << e.text;
  }
}

// One fault must not hide the next. Object A has one, B has three (a position that is text, a
// fraction for an integer, a reference to nothing) and the third entry asks for a prefab that does
// not exist: 1 + 3 + 1 = 5 errors. B shows that references are still checked in a scene whose
// other values have already failed.
TEST(SceneErrors, EveryErrorOfAFileIsReported) {
  fixture::registerTypes();
  TempScenes t;
  t.write("Broken.json", scene(R"({"name": "A", "components": [{"type": "Prob"}]},
      {"name": "B", "pos": "here", "components": [{"type": "Probe", "count": 1.5, "target": "#/Q"}]},
      {"prefab": "Missing"})"));
  SceneLoadResult r = SceneLoader(t.dir()).loadScene("Broken");
  EXPECT_FALSE(r.scene);
  // The exact count also catches a fault that is reported twice, which the search for fragments
  // below would miss.
  ASSERT_EQ(r.errors.size(), 5u) << joined(r.errors);
  std::string all = joined(r.errors);
  for (const char* s : {"'Prob'", "'pos'", "field 'count'", "'#/Q'", "unknown prefab 'Missing'"})
    EXPECT_NE(all.find(s), std::string::npos) << s << " missing in:\n" << all;
}

// Separates two kinds of refusal: a well-formed name without a file is an unknown scene, with a
// hint if a similar one exists, while a path or an empty string is refused as a name.
TEST(SceneErrors, UnknownOrUnusableSceneNames) {
  fixture::registerTypes();
  TempScenes t;
  t.write("MainMenu.json", R"({"scene": "MainMenu", "objects": []})");
  SceneLoader loader(t.dir());
  // Proves that the folder and loader work before the failures are tried; otherwise the refusals
  // below could come from a bad setup.
  EXPECT_TRUE(loader.loadScene("MainMenu").ok());
  struct NameCase {
    const char* name;
    const char* says;
  };
  // MainMenus is one letter away from an existing scene and gets a hint. The names with a slash
  // must not be followed as paths, neither out of the folder nor down into prefabs.
  for (NameCase c : {NameCase{"MainMenus", "did you mean MainMenu?"}, NameCase{"Nothing", "unknown scene 'Nothing'"},
                     NameCase{"../MainMenu", "not a scene name"}, NameCase{"prefabs/Frame", "not a scene name"},
                     NameCase{"", "not a scene name"}}) {
    SceneLoadResult r = loader.loadScene(c.name);
    EXPECT_FALSE(r.scene) << c.name;
    ASSERT_EQ(r.errors.size(), 1u) << c.name;
    EXPECT_NE(r.errors[0].text.find(c.says), std::string::npos) << r.errors[0].text;
  }
  // Prefab names are held to the same rule: a path that climbs out of the folder yields no root
  // object.
  EXPECT_FALSE(loader.buildPrefab("../MainMenu").root);
}

}  // namespace
