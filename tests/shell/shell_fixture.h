#pragma once
// A small game world for the shell's tests: a runtime with tweens and pointer input, a scene
// manager over a scenes folder, stored settings in a fresh folder, the trace recorded.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/input/event_system.h"
#include "engine/input/input_types.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_types.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_manager.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "engine/services/links.h"
#include "engine/storage/settings.h"
#include "engine/tween/tween_animation.h"
#include "engine/tween/tween_system.h"
#include "shell/ad_service.h"
#include "shell/game_config.h"
#include "shell/game_manager.h"
#include "shell/play_sound.h"
#include "shell/shell_types.h"

namespace shelltest {

namespace fs = std::filesystem;
using json = nlohmann::json;

inline fs::path buildDir() {
  const char* d = std::getenv("BLOOM_BUILD_DIR");
  return d ? fs::path(d) : fs::current_path();
}

// The folders made for the running test, removed when it ends.
inline std::vector<fs::path>& madeDirs() {
  static std::vector<fs::path> dirs;
  return dirs;
}

// A folder of its own under the system's temporary folder, emptied.
inline fs::path freshDir(const std::string& name) {
  fs::path d = fs::temp_directory_path() / ("bloom_shell_" + name + "_" + std::to_string(::getpid()));
  fs::remove_all(d);
  fs::create_directories(d);
  madeDirs().push_back(d);
  return d;
}

// A scenes folder with the game's shell scenes and prefabs and a one-object stand-in for every
// other scene named (levels that exist or not: the routing is under test, not the levels).
inline fs::path scenesWith(const std::string& name, const std::vector<std::string>& realScenes,
                           const std::vector<std::string>& stubs) {
  fs::path dir = freshDir(name) / "scenes";
  fs::create_directories(dir);
  fs::copy(buildDir() / "scenes" / "prefabs", dir / "prefabs", fs::copy_options::recursive);
  for (auto& s : realScenes) fs::copy_file(buildDir() / "scenes" / (s + ".json"), dir / (s + ".json"));
  for (auto& s : stubs) std::ofstream(dir / (s + ".json")) << R"({"objects": [{"name": "Stub_)" << s << R"("}]})";
  return dir;
}

inline void registerOnce() {
  static bool done = [] {
    engine::registerRenderTypes();
    engine::registerInputTypes();
    engine::registerAudioTypes();
    engine::registerTweenTypes();
    registerShellTypes();
    return true;
  }();
  (void)done;
}

// The events of one kind recorded so far.
inline std::vector<json> events(const std::string& ev) { return engine::Trace::recorded(ev); }

// The first recorded event of a kind whose field `key` is `value`, or null.
inline json firstEvent(const std::string& ev, const std::string& key, const json& value) {
  for (auto& e : events(ev))
    if (e.contains(key) && e[key] == value) return e;
  return nullptr;
}

class ShellTest : public ::testing::Test {
 protected:
  // Scenes from `scenesDir` (default: the game's scenes in the build folder).
  void startWorld(fs::path scenesDir = buildDir() / "scenes") {
    registerOnce();
    data = freshDir(std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    engine::Resources::reset({.root = buildDir() / "assets", .cacheDir = {}, .diskCache = false, .rasterScale = 0.25f, .workers = 2});
    engine::Audio::open(false);
    engine::Audio::setRoot((buildDir() / "assets").string());
    engine::Settings::setDataDir(data / "data");
    engine::Screen::setSize(540, 960);
    engine::Ads::setBackend(nullptr);
    engine::Ads::setEnabled(true);
    engine::Links::setDryRun(true);
    engine::Analytics::setOutputFile("");
    engine::Analytics::setCheckResult(engine::DependencyStatus::Available);
    AnalyticsManager::resetForTests();
    GameConfig::set(GameConfig{});
    GameManager::Instance().SceneName.clear();
    rt = std::make_unique<engine::Runtime>();
    engine::TweenSystem::of(*rt);
    input = &engine::EventSystem::install(*rt);
    scenes = std::make_unique<engine::SceneManager>(*rt, scenesDir);
    engine::Trace::startRecording();
  }

  void TearDown() override {
    engine::Trace::stopRecording();
    engine::Analytics::joinChecks();
    scenes.reset();
    rt.reset();
    engine::Ads::setBackend(nullptr);
    engine::Resources::reset();
    engine::Settings::setDataDir({});
    std::error_code ec;
    for (const fs::path& d : madeDirs()) fs::remove_all(d, ec);
    madeDirs().clear();
  }

  // Loads a scene at once, failing the test with its errors when it cannot.
  void load(const std::string& name) {
    ASSERT_TRUE(scenes->loadSceneNow(name)) << [&] {
      std::string s;
      for (auto& e : scenes->lastErrors()) s += e.text + "\n";
      return s;
    }();
  }

  double now() const { return rt->time().time; }
  void frame() { rt->step(1.0 / 60); }
  // Frames until game time has reached t. While an advert pauses the game scaled time stands
  // still, so a run that cannot get there fails instead of spinning.
  void runTo(double t) {
    long budget = long((t - now()) * 60) + 600;
    while (now() < t - 1e-9) {
      if (--budget < 0) {
        ADD_FAILURE() << "game time stands still at " << now() << " (paused: " << rt->paused << "); wanted " << t;
        return;
      }
      frame();
    }
  }
  // Frames until `cond` holds (at most `frames` of them).
  bool runUntil(const std::function<bool()>& cond, int frames = 3600) {
    while (!cond())
      if (--frames < 0) return false;
      else frame();
    return true;
  }
  // Frames for `seconds` of unscaled time (the clock that goes on while an advert pauses the game).
  void runUnscaled(double seconds) {
    double end = rt->time().unscaledTime + seconds;
    while (rt->time().unscaledTime < end - 1e-9) frame();
  }

  // The sound service as the splash leaves it: on its own object that survives scene loads.
  PlaySound& addSoundService() {
    auto obj = std::make_unique<engine::GameObject>("SoundService");
    obj->addComponent<PlaySound>().bgMusicMainmenu = engine::Audio::clip("sounds/music_calm");
    return *rt->activeScene().add(std::move(obj)).getComponent<PlaySound>();
  }

  // Runs `fn` at exactly game time t, as a scheduled event sees it.
  void probe(double t, std::function<void()> fn) { rt->scheduler().at(engine::Clock::Scaled, t, std::move(fn)); }

  engine::GameObject& at(std::string_view path) {
    engine::GameObject* o = rt->findPath(path);
    if (!o) throw std::runtime_error("no object " + std::string(path));
    return *o;
  }

  // A finger press and release on the middle of a UI element, one frame each.
  void tap(engine::GameObject& o) {
    auto q = engine::uiScreenQuad(o, engine::Screen::size());
    ASSERT_TRUE(q) << o.path() << " is not on screen";
    engine::Vec2 p = q->bounds().center();
    input->down(p);
    frame();
    input->up(p);
    frame();
  }
  void tap(std::string_view path) { tap(at(path)); }

  fs::path data;
  std::unique_ptr<engine::Runtime> rt;
  std::unique_ptr<engine::SceneManager> scenes;
  engine::EventSystem* input = nullptr;
};

// Trace lines carry game time to the microsecond.
#define EXPECT_AT(traced, expected) EXPECT_NEAR(double(traced), double(expected), 5e-7)

}  // namespace shelltest
