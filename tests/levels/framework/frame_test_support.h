#pragma once
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "engine/render/canvas.h"
#include "levels/framework/level_controller.h"
#include "tests/levels/level_fixture.h"
#include "tests/support/temp_dir.h"

namespace frametest {

using namespace engine;
using namespace leveltest;

// A moment just past an exact game time, to look at what it has done.
constexpr double kEps = 1e-6;

// A level controller for level N with one module routine of its own that runs an advert break.
template <int N>
class TestLevel : public LevelController {
 public:
  TestLevel() : LevelController(N) {}
  double breakEnded = -1;

  Routine Break_Wait() {
    co_await AdvertBreak();
    breakEnded = Runtime::current().time().time;
  }
};

// The rate prompt as the finale meets it: records each request and, like a prompt whose player
// has rated before, hands straight back to the level-10 controller's BtnOn_Fun.
class FakeRateus : public Component {
 public:
  std::vector<double> shownAt;
  void ShowRateusPanel() {
    shownAt.push_back(Runtime::current().time().time);
    callOperationOnType("TestLevel10", "BtnOn_Fun");
  }
};

template <int N>
void registerTestLevel() {
  registerType<TestLevel<N>>("TestLevel" + std::to_string(N), [](TypeBuilder<TestLevel<N>>& b) {
    describeLevelFrame(b, N);
    b.routine("RunBreak", &TestLevel<N>::Break_Wait);
  });
}
template <int... I>
void registerTestLevels(std::integer_sequence<int, I...>) {
  (registerTestLevel<I + 1>(), ...);
}

// The stand-ins the fixture scenes name besides the game's types: the levels as TestLevel1 ...
// TestLevel10, and the rate prompt.
inline void registerTestTypes() {
  registerTestLevels(std::make_integer_sequence<int, 10>{});
  registerType<FakeRateus>("Rateus", [](TypeBuilder<FakeRateus>& b) { b.op("ShowRateusPanel", &FakeRateus::ShowRateusPanel); });
}

// Resource paths the finale dresses the ten characters with; art not drawn yet gets a stand-in.
inline const std::vector<std::string>& finaleArt() {
  static const std::vector<std::string> paths = {
      "Obj/Ch1_Bg",   "Obj/BG_Ch2",   "Obj/Ch3_Bg",   "Obj/Ch4_Bg",   "Obj/BG_Ch5",   "Obj/Ch1_Body",  "Obj/Ch2_Body",
      "Obj/Ch3_Body", "Obj/Ch5_Body", "Obj/Ch6_Body", "Obj/Ch7_Body", "Obj/Ch8_Body", "Obj/Ch9_Body", "Obj/Ch10_Body",
      "Obj/Ch1_LenseReady"};
  return paths;
}

// Made once per run: a scenes folder with the game's two level prefabs and this folder's fixture
// scenes, and an assets folder with the game's art plus stand-ins for finale art still to come.
struct FixtureFolders {
  fs::path root, scenes, assets;
  // The folders are removed when the test program ends.
  static const FixtureFolders& get() {
    static const FixtureFolders f = [] {
      FixtureFolders out;
      fs::path root = out.root = bloomtest::runDir("frame_test");
      out.scenes = root / "scenes";
      out.assets = root / "assets";
      fs::create_directories(out.scenes / "prefabs");
      fs::create_directories(out.assets);
      fs::path src = envDir("BLOOM_SOURCE_DIR");
      for (const char* p : {"LevelFrame", "MakeupPanels"})
        fs::copy_file(src / "scenes/prefabs" / (std::string(p) + ".json"), out.scenes / "prefabs" / (std::string(p) + ".json"));
      for (auto& e : fs::directory_iterator(src / "tests/levels/framework/fixtures"))
        if (e.path().extension() == ".json") fs::copy_file(e.path(), out.scenes / e.path().filename());
      fs::copy(src / "assets/Resources", out.assets / "Resources", fs::copy_options::recursive);
      for (const std::string& p : finaleArt()) {
        fs::path svg = out.assets / "Resources" / (p + ".svg");
        if (fs::exists(svg) || fs::exists(out.assets / "Resources" / (p + ".png"))) continue;
        std::ofstream(svg) << "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\" viewBox=\"0 0 8 8\">"
                              "<rect width=\"8\" height=\"8\" fill=\"#c08080\"/></svg>\n";
      }
      return out;
    }();
    return f;
  }
};

inline void renameKey(json& o, const std::string& from, const std::string& to) {
  if (from == to || !o.contains(from)) return;
  o[to] = o[from];
  o.erase(from);
}

// Trace lines carry game time to the microsecond.
#define EXPECT_TRACED_AT(traced, expected) EXPECT_NEAR(traced, expected, 5e-7)

// The level fixture over the fixture folder; loads a fixture as the scene of any level.
class FrameTest : public LevelTest {
 protected:
  void SetUp() override {
    const FixtureFolders& f = FixtureFolders::get();
    scenesDir = f.scenes;
    assetsDir = f.assets;
    LevelTest::SetUp();
  }
  void registerTypes() override { registerTestTypes(); }

  // Loads `fixture` (written for level 4) as the scene of `level`: its controller becomes
  // TestLevel<level> under that level's field names. `edit` may change the scene data first.
  bool load(const std::string& fixture, int level, const std::function<void(json&)>& edit = {}) {
    std::string text = readText(FixtureFolders::get().scenes / (fixture + ".json"));
    const std::string from = "TestLevel4", to = "TestLevel" + std::to_string(level);
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) text.replace(at, from.size(), to);
    json doc = json::parse(text);
    const LevelRow& row = levelRow(level);
    for (auto& o : doc["objects"])
      if (o.value("name", "") == "Controller") {
        renameKey(o["components"][0], "FaceObj", row.faceField);
        renameKey(o["components"][0], "NextBtnObj", row.nextBtnField);
      }
    if (!loadSceneData(std::move(doc), fixture, edit)) return false;
    controller = dynamic_cast<LevelController*>(rt.findPath("Controller")->components().front().get());
    return controller != nullptr;
  }

  // Calls an operation of the controller by its registered name, as a callback list would.
  void callOp(const std::string& op) { callLevel(op); }

  // The screen point at the middle of a UI element.
  Vec2 centreOf(const GameObject& o) {
    auto q = uiScreenQuad(o, Screen::size());
    if (!q) throw std::runtime_error(o.path() + " is not on a canvas");
    auto c = q->corners();
    return (c[0] + c[2]) * 0.5f;
  }
  // A tap on a UI element, handled in the next frame; checks that the tap reaches it.
  void tap(const GameObject& o) {
    Vec2 p = centreOf(o);
    EXPECT_EQ(es->hitTest(p), &o) << "a tap on " << o.path() << " reaches " << (es->hitTest(p) ? es->hitTest(p)->path() : "nothing");
    es->down(p);
    es->up(p);
  }

  LevelController* controller = nullptr;
};

}  // namespace frametest
