// Hostile scene files: each is refused with one clear error naming the file, the object and the
// field, and none crashes, hangs or reads freed memory (the sanitizer build runs the same table).
#include <gtest/gtest.h>

#include "engine/scene/scene_loader.h"
#include "tests/engine/scene/fixture_types.h"
#include "tests/engine/scene/scene_test_support.h"

using namespace engine;
using scenetest::joined;
using scenetest::TempScenes;

namespace bad_data {

std::string scene(const std::string& objects) { return R"({"scene": "Bad", "objects": [)" + objects + "]}"; }

// `levels` objects each the only child of the one before, the innermost holding `inner`.
std::string nestedObjects(int levels, const std::string& inner = "") {
  std::string s;
  for (int i = 0; i < levels; ++i) s += R"({"name": "N", "children": [)";
  s += inner;
  for (int i = 0; i < levels; ++i) s += "]}";
  return s;
}

// A probe object with one bad field value.
std::string probe(const std::string& fields) { return R"({"name": "P", "components": [{"type": "Probe", )" + fields + "}]}"; }

struct BadCase {
  const char* what;
  std::string text;
  std::string object;              // the object path the error names ("" for the file itself)
  std::vector<std::string> says;   // fragments of its text
};

std::vector<BadCase> badCases() {
  // Several objects with children, so that the list of paths searched for a hint grows while
  // its own elements are read.
  std::string crowd;
  for (int i = 0; i < 40; ++i) crowd += R"({"name": "Tool)" + std::to_string(i) + R"(", "children": [{"name": "Tip"}, {"name": "Grip"}]}, )";
  // The innermost object that may still hold children.
  std::string deepPath = "N";
  for (int i = 1; i < 100; ++i) deepPath += "/N";
  return {
      {"reference to no object among many", scene(crowd + probe(R"("target": "#/NoSuchObject")")), "P",
       {"field 'target'", "'#/NoSuchObject' names no object"}},
      {"reference one letter off among many", scene(crowd + probe(R"("target": "#/Tool41")")), "P",
       {"field 'target'", "did you mean '#/Tool"}},
      {"children nested far too deep for the stack", scene(nestedObjects(50000)), "",
       {"nested more than 256 levels deep", "/objects/0/children/0/children/0"}},
      {"arrays nested far too deep inside a field", scene(probe(R"("numbers": )" + std::string(100000, '[') + std::string(100000, ']'))), "",
       {"nested more than 256 levels deep"}},
      {"objects nested deeper than any screen", scene(nestedObjects(110)), deepPath,
       {"children[0]", "objects are nested more than 100 deep"}},
      {"integer one past the largest", scene(probe(R"("count": 2147483648)")), "P",
       {"field 'count'", "from -2147483648 to 2147483647, got 2147483648"}},
      {"integer one past the smallest", scene(probe(R"("count": -2147483649)")), "P",
       {"field 'count'", "got -2147483649"}},
      {"integer past 64 bits", scene(probe(R"("count": 18446744073709551615)")), "P", {"field 'count'", "got 18446744073709551615"}},
      {"number beyond a float", scene(probe(R"("speed": 1e308)")), "P", {"field 'speed'", "got 1e+308"}},
      {"negative number beyond a float", scene(probe(R"("speed": -3.5e38)")), "P", {"field 'speed'", "got -3.5e+38"}},
      {"number beyond a double", scene(probe(R"("speed": 1e400)")), "", {"bad JSON", "1e400"}},
      {"list element beyond its integers", scene(probe(R"("numbers": [1, 4294967296])")), "P", {"field 'numbers[1]'", "got 4294967296"}},
      {"position beyond a float", scene(R"({"name": "P", "pos": [1e39, 0]})"), "P", {"'pos'", "got [1e+39, 0]"}},
      {"rotation beyond a float", scene(R"({"name": "P", "rot": -1e300})"), "P", {"'rot'"}},
      {"colour channel beyond a float", scene(probe(R"("tint": [1, 1e200, 0])")), "P", {"field 'tint'", "finite number (at most 3.4e38 in size) for g, got 1e+200"}},
      {"enumeration value past 32 bits", scene(probe(R"("mode": 4294967297)")), "P", {"field 'mode'", "no enumeration value 4294967297"}},
      {"text with bytes that are not UTF-8", scene(probe("\"label\": \"a\xff\xfe\"")), "", {"bad JSON at line 1", "ill-formed UTF-8"}},
      {"key with bytes that are not UTF-8", scene("{\"name\": \"P\", \"\xc3\x28\": 1}"), "", {"bad JSON at line 1", "ill-formed UTF-8"}},
      {"a megabyte of name with a slash", scene(R"({"name": "/)" + std::string(1 << 20, 'x') + R"("})"), "",
       {"may not contain '/'", "xxx..."}},
      {"a megabyte of unknown component type", scene(R"({"name": "P", "components": [{"type": ")" + std::string(1 << 20, 'Q') + R"("}]})"), "P",
       {"components[0]", "unknown component type 'QQQ"}},
      {"a megabyte of reference", scene(crowd + probe(R"("target": "#/)" + std::string(1 << 20, 'T') + R"(")")), "P",
       {"field 'target'", "names no object"}},
  };
}

TEST(SceneBadData, EachHostileFileGivesOneClearError) {
  fixture::registerTypes();
  for (const BadCase& c : badCases()) {
    SCOPED_TRACE(c.what);
    TempScenes t;
    t.write("Bad.json", c.text);
    SceneLoadResult r = SceneLoader(t.dir()).loadScene("Bad");
    EXPECT_FALSE(r.scene);
    if (r.errors.empty()) {
      ADD_FAILURE() << "loaded without an error";
      continue;
    }
    // Two errors at most: a bad value can fail both its own check and the one of the list it is in.
    EXPECT_LE(r.errors.size(), 2u) << joined(r.errors).substr(0, 2000);
    const SceneError& e = r.errors[0];
    EXPECT_EQ(e.file, "scenes/Bad.json") << e.text;
    EXPECT_EQ(e.object, c.object) << e.text.substr(0, 500);
    EXPECT_LT(e.text.size(), 1000u) << "a message quotes only the start of a huge value";
    EXPECT_EQ(e.text.find("reading stopped"), std::string::npos) << e.text;
    for (auto& s : c.says) EXPECT_NE(e.text.find(s), std::string::npos) << "missing \"" << s << "\" in: " << e.text.substr(0, 500);
  }
}

// The values just inside each type's range still load: the checks above are not one off.
TEST(SceneBadData, ValuesAtTheEdgesOfTheirRangesLoad) {
  fixture::registerTypes();
  TempScenes t;
  t.write("Bad.json", scene(probe(R"("count": -2147483648, "speed": 3.4e38, "numbers": [2147483647], "mode": 2)")));
  SceneLoadResult r = SceneLoader(t.dir()).loadScene("Bad");
  ASSERT_TRUE(r.ok()) << joined(r.errors);
  auto* p = r.scene->find("P")->getComponent<fixture::Probe>();
  EXPECT_EQ(p->count, -2147483647 - 1);
  EXPECT_FLOAT_EQ(p->speed, 3.4e38f);
  EXPECT_EQ(p->numbers, std::vector<int>{2147483647});
  EXPECT_EQ(p->mode, fixture::Mode::PimplePinch);
}

// A folder where a prefab should be, a link to an endless device and an oversized file are
// refused by name, without reading them.
TEST(SceneBadData, PrefabFilesThatAreNotPlainFilesAreRefused) {
  fixture::registerTypes();
  struct FileCase {
    const char* what;
    std::function<void(const std::filesystem::path&)> make;
    const char* says;
  };
  std::vector<FileCase> cases = {
      {"a folder", [](auto& p) { std::filesystem::create_directories(p); }, "unknown prefab 'Odd'"},
      {"a link to /dev/zero", [](auto& p) { std::filesystem::create_symlink("/dev/zero", p); }, "unknown prefab 'Odd'"},
      {"a file larger than any scene", [](auto& p) {
         std::ofstream(p) << "{}";
         std::filesystem::resize_file(p, (64u << 20) + 1);
       }, "cannot be read: it is 67108865 bytes, more than 67108864"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempScenes t;
    t.write("Bad.json", scene(R"({"prefab": "Odd"})"));
    c.make(t.dir() / "prefabs" / "Odd.json");
    SceneLoadResult r = SceneLoader(t.dir()).loadScene("Bad");
    EXPECT_FALSE(r.scene);
    std::string all = joined(r.errors);
    EXPECT_NE(all.find(c.says), std::string::npos) << all;
  }
}

}  // namespace bad_data
