#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <unistd.h>

#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/fx/fx_types.h"
#include "engine/input/event_system.h"
#include "engine/input/input_types.h"
#include "engine/render/canvas.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_types.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_manager.h"
#include "engine/scratch/scratch_card.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "engine/storage/settings.h"
#include "engine/tween/tween_animation.h"
#include "levels/framework/level_controller.h"
#include "pipeline/makeover_selection.h"
#include "pipeline/modules_control.h"
#include "pipeline/pipeline_types.h"
#include "shell/ad_service.h"
#include "shell/game_manager.h"
#include "shell/play_sound.h"
#include "tests/support/temp_dir.h"

namespace frametest {

using namespace engine;
namespace fs = std::filesystem;

// A moment just past an exact game time, to look at what it has done.
constexpr double kEps = 1e-6;

// A level controller for level N with one module routine of its own that runs an advert break.
template <int N>
class TestLevel : public LevelController {
 public:
  TestLevel() : LevelController(N) {}
  double breakEnded = -1;

  void RunBreak() { startRoutine("Break_Wait", Break_Wait()); }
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
    callLevelOperation("TestLevel10", "BtnOn_Fun");
  }
};

// The ad network: interstitials show nothing; a rewarded video's reward waits for the test.
class FakeAds : public AdBackend {
 public:
  std::vector<std::function<void()>> rewards;
  void showInterstitial(int) override {}
  void showBanner(int) override {}
  void loadRewarded() override {}
  void showRewarded(int, std::function<void()> onRewarded) override { rewards.push_back(std::move(onRewarded)); }
  void showAppOpenIfAvailable() override {}
};

template <int N>
void registerTestLevel() {
  registerType<TestLevel<N>>("TestLevel" + std::to_string(N), [](TypeBuilder<TestLevel<N>>& b) {
    describeLevelFrame(b, N);
    b.op("RunBreak", &TestLevel<N>::RunBreak);
  });
}
template <int... I>
void registerTestLevels(std::integer_sequence<int, I...>) {
  (registerTestLevel<I + 1>(), ...);
}

// Every type the fixture scenes and the prefabs name; the levels as TestLevel1 ... TestLevel10.
inline void registerTestTypes() {
  registerRenderTypes();
  registerInputTypes();
  registerAudioTypes();
  registerTweenTypes();
  registerFxTypes();
  registerScratchTypes();
  registerSoundTypes();
  registerServiceTypes();
  registerPipelineTypes();
  registerTestLevels(std::make_integer_sequence<int, 10>{});
  registerType<FakeRateus>("Rateus", [](TypeBuilder<FakeRateus>& b) { b.op("ShowRateusPanel", &FakeRateus::ShowRateusPanel); });
}

inline fs::path envDir(const char* name) {
  const char* d = std::getenv(name);
  return d ? fs::path(d) : fs::current_path();
}

inline std::string readText(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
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

// A runtime with input, the fake ad network, ready analytics and a scene manager over the fixture
// folder; loads a fixture as the scene of any level.
class FrameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTestTypes();
    const FixtureFolders& f = FixtureFolders::get();
    Resources::setRoot(f.assets);
    Resources::store().setDiskCache(false);
    Audio::setRoot((envDir("BLOOM_BUILD_DIR") / "assets").string());
    Settings::setDataDir({});
    Screen::setSize(1080, 1920);
    es = &EventSystem::install(rt);
    ads = std::make_shared<FakeAds>();
    Ads::setBackend(ads);
    Ads::setEnabled(true);
    MakeoverSelection::Val_Reset = 0;
    GameManager::Instance().SceneName.clear();
    readyAnalytics();
    manager = std::make_unique<SceneManager>(rt, f.scenes);
    Trace::startRecording();
  }
  void TearDown() override {
    Trace::stopRecording();
    Ads::setBackend(nullptr);
  }

  // The analytics wrapper reports only after its dependency check; finish that check first.
  void readyAnalytics() {
    AnalyticsManager::resetForTests();
    Analytics::setOutputFile("");
    Analytics::setCheckResult(DependencyStatus::Available);
    rt.activeScene().create("Analytics").addComponent<AnalyticsManager>();
    rt.step(0);
    Analytics::joinChecks();
  }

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
    if (edit) edit(doc);
    SceneLoadResult r = manager->loader().loadSceneText(doc.dump(), fixture + ".json", fixture);
    std::string errors;
    for (auto& e : r.errors) errors += e.text + "\n";
    EXPECT_TRUE(r.ok()) << errors;
    if (!r.ok()) return false;
    rt.replaceActiveScene(std::move(r.scene));
    controller = dynamic_cast<LevelController*>(rt.findPath("Controller")->components().front().get());
    return controller != nullptr;
  }

  // Calls an operation of the controller by its registered name, as a callback list would.
  void callOp(const std::string& op) {
    const Operation* o = controller->type().operation(op);
    if (!o) throw std::runtime_error(controller->typeName() + " has no operation " + op);
    o->invoke(*controller, json::array());
  }

  GameObject& at(std::string_view path) {
    GameObject* o = rt.findPath(path);
    if (!o) throw std::runtime_error("no object " + std::string(path));
    return *o;
  }
  template <class C>
  C& comp(std::string_view path) {
    C* c = at(path).getComponent<C>();
    if (!c) throw std::runtime_error("no such component on " + std::string(path));
    return *c;
  }

  double now() { return rt.time().time; }
  void frame() { rt.step(1.0 / 60); }
  // Steps frames until game time has reached `t`.
  void runTo(double t) {
    while (now() < t) frame();
  }
  // Runs `fn` at exactly game time `t`, as a scheduled event sees it.
  void probe(double t, std::function<void()> fn) { rt.scheduler().at(Clock::Scaled, t, std::move(fn)); }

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

  // Game times of the recorded trace events named `name` whose fields include `match`.
  static std::vector<double> traceTimes(std::string_view name, const json& match = json::object()) {
    std::vector<double> out;
    for (auto& e : Trace::recorded(name)) {
      bool ok = true;
      for (auto& [k, v] : match.items()) ok = ok && e.contains(k) && e[k] == v;
      if (ok) out.push_back(e["t"].get<double>());
    }
    return out;
  }

  Runtime rt;
  EventSystem* es = nullptr;
  std::shared_ptr<FakeAds> ads;
  std::unique_ptr<SceneManager> manager;
  LevelController* controller = nullptr;
};

}  // namespace frametest
