#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/fx/fx_types.h"
#include "engine/input/contacts.h"
#include "engine/input/event_system.h"
#include "engine/input/input_types.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_types.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_manager.h"
#include "engine/scratch/scratch_card.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "engine/storage/settings.h"
#include "engine/tween/tween_animation.h"
#include "levels/level04/Face4_Treatment.h"
#include "pipeline/makeover_selection.h"
#include "pipeline/modules_control.h"
#include "pipeline/pipeline_types.h"
#include "shell/ad_service.h"
#include "shell/game_manager.h"
#include "shell/play_sound.h"
#include "tests/support/temp_dir.h"

namespace level04test {

using namespace engine;
namespace fs = std::filesystem;

// Every type the level scene and its prefabs name.
inline void registerTypes() {
  registerRenderTypes();
  registerInputTypes();
  registerAudioTypes();
  registerTweenTypes();
  registerFxTypes();
  registerScratchTypes();
  registerSoundTypes();
  registerServiceTypes();
  registerPipelineTypes();
  registerLevel04Types();
}

inline fs::path buildDir() {
  const char* d = std::getenv("BLOOM_BUILD_DIR");
  return d ? fs::path(d) : fs::current_path();
}

// The level scene and its prefabs, with an empty loading scene in place of the game's, so that
// Next can be followed into it without the shell. Made once per run.
inline const fs::path& scenesFolder() {
  static const fs::path dir = [] {
    fs::path d = bloomtest::runDir("level04_test");
    fs::copy(buildDir() / "scenes/prefabs", d / "prefabs", fs::copy_options::recursive);
    fs::copy_file(buildDir() / "scenes/Face4_Treatment.json", d / "Face4_Treatment.json");
    std::ofstream(d / "Loading.json") << R"({"scene": "Loading", "objects": []})" << "\n";
    return d;
  }();
  return dir;
}

// The ad network: interstitials and videos show nothing (the calls are still traced).
class QuietAds : public AdBackend {
 public:
  void showInterstitial(int) override {}
  void showBanner(int) override {}
  void loadRewarded() override {}
  void showRewarded(int, std::function<void()>) override {}
  void showAppOpenIfAvailable() override {}
};

// A runtime as the game has it: input, contacts, the sound service surviving scene loads, ready
// analytics, quiet ads and the scene manager over the build's scenes and art.
class LevelRuntime : public ::testing::Test {
 protected:
  void SetUp() override {
    registerTypes();
    Resources::setRoot(buildDir() / "assets");
    Resources::store().setDiskCache(false);
    Audio::setRoot((buildDir() / "assets").string());
    Settings::setDataDir({});
    Screen::setSize(1080, 1920);
    es = &EventSystem::install(rt);
    ContactSystem::install(rt);
    Ads::setBackend(std::make_shared<QuietAds>());
    Ads::setEnabled(true);
    MakeoverSelection::Val_Reset = 0;
    GameManager::Instance().SceneName.clear();
    GameObject& sound = rt.activeScene().create("Sound");
    sound.addComponent<PlaySound>();
    rt.dontDestroyOnLoad(sound);
    AnalyticsManager::resetForTests();
    Analytics::setOutputFile("");
    Analytics::setCheckResult(DependencyStatus::Available);
    rt.activeScene().create("Analytics").addComponent<AnalyticsManager>();
    rt.step(0);
    Analytics::joinChecks();
    scenes = std::make_unique<SceneManager>(rt, scenesFolder());
    Trace::startRecording();
  }
  void TearDown() override {
    Trace::stopRecording();
    Ads::setBackend(nullptr);
  }

  // Loads the level scene at once; every load error fails the test.
  bool loadLevel() {
    bool ok = scenes->loadSceneNow("Face4_Treatment");
    std::string errors;
    for (auto& e : scenes->lastErrors()) errors += e.text + "\n";
    EXPECT_TRUE(ok) << errors;
    return ok;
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
  Face4_Treatment& level() { return comp<Face4_Treatment>("Controller"); }

  double now() { return rt.time().time; }
  void frame() { rt.step(1.0 / 60); }
  void runFor(double seconds) {
    double end = now() + seconds;
    while (now() < end - 1e-9) frame();
  }
  // Runs `fn` at exactly game time `t`, as a scheduled event sees it.
  void probe(double t, std::function<void()> fn) { rt.scheduler().at(Clock::Scaled, t, std::move(fn)); }

  static Vec2 screenOfWorld(Vec2 world) { return Camera::mainView().worldToScreen(world, Screen::size()); }
  // Where a finger touches an object: the middle of a UI element, else the world position.
  static Vec2 screenOf(const GameObject& o) {
    if (auto q = uiScreenQuad(o, Screen::size())) return q->bounds().center();
    return screenOfWorld(o.transform().position().xy());
  }

  Runtime rt;
  EventSystem* es = nullptr;
  std::unique_ptr<SceneManager> scenes;
};

// Game seconds of every recorded trace event of this name.
inline std::vector<double> traceTimes(std::string_view name) {
  std::vector<double> out;
  for (auto& e : Trace::recorded(name)) out.push_back(e["t"].get<double>());
  return out;
}

}  // namespace level04test
