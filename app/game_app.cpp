#include "app/game_app.h"

#include "app/replay.h"
#include "tools/autoplay/autoplay.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <filesystem>

#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/input/contacts.h"
#include "engine/input/event_system.h"
#include "engine/render/canvas.h"
#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/type_catalog.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "engine/services/links.h"
#include "engine/storage/settings.h"
#include "engine/tween/tween_system.h"
#include "shell/game_config.h"
#include "shell/house_ads.h"

namespace bloom {

namespace fs = std::filesystem;
using namespace engine;

namespace {

// The host that is running, if any. When the game is ended from inside a library (Xlib exits the
// process when the X server goes away), the process must still leave the player's data whole and
// must not run the destructors of objects whose threads are still working.
bool hostAlive = false;

void endedEarly() {
  if (!hostAlive) return;
  hostAlive = false;
  Trace::event("ended_early");
  Settings::flush();
  Analytics::joinChecks();
  Trace::close();
  std::fputs("bloomspa: the game was ended from outside (the display went away?); progress is saved\n", stderr);
  std::fflush(stderr);
  // Static destructors would meet running worker threads: leave without them.
  std::_Exit(1);
}

}  // namespace

struct GameHost::Impl {
  Options opt;
  std::unique_ptr<Runtime> rt;
  std::unique_ptr<Display> display;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<SceneManager> scenes;
  EventSystem* input = nullptr;
  int shotCount = 0;
  bool shotFailed = false;
  InputRecorder recorder;
  InputReplay replay;
  std::unique_ptr<Autoplay> bot;
  std::vector<std::string> visited;  // scenes loaded, in order
  bool finished = false;

  // The folder with the game's data (scenes, config, assets): next to the executable.
  std::string exeDir() const {
    if (!opt.root.empty()) return (fs::path(opt.root) / "").string();
    char* base = SDL_GetBasePath();
    std::string d = base ? base : "./";
    SDL_free(base);
    return d;
  }

  // A screenshot named after its order, the scene and a label.
  void screenshot(const std::string& label) {
    if (opt.screenshotDir.empty() || !renderer) return;
    char name[64];
    std::snprintf(name, sizeof name, "%03d-", ++shotCount);
    std::string file = (fs::path(opt.screenshotDir) / (name + scenes->activeSceneName() + "-" + label + ".png")).string();
    if (renderer->saveScreenshot(file, *rt)) Trace::event("screenshot", {{"file", file}});
    else if (!std::exchange(shotFailed, true)) Log::error("cannot write the screenshot " + file);
  }

  // Whether `dir` exists (made if missing) and files can be made in it; why not in `why`.
  static bool usableFolder(const fs::path& dir, std::string& why) {
    std::error_code ec;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) {
      why = ec ? ec.message() : "it is not a folder";
      return false;
    }
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
      why = std::strerror(errno);
      return false;
    }
    return true;
  }

  void setUpData() {
    fs::path data = opt.dataDir.empty() ? Settings::defaultDataDir() : fs::path(opt.dataDir);
    if (!opt.dataDir.empty()) Settings::setDataDir(data);
    if (!data.empty()) {
      std::error_code ec;
      fs::create_directories(data, ec);
      Analytics::setOutputFile((data / "analytics.jsonl").string());
      Resources::setCacheDir(data / "cache");
    }
  }

  void setUpEngine() {
    if (!opt.root.empty()) {
      Resources::setRoot(fs::path(opt.root) / "assets");
      Audio::setRoot((fs::path(opt.root) / "assets").string());
    }
    rt = std::make_unique<Runtime>();
    rt->time().fixedStep = opt.step;
    DisplayOptions d;
    d.headless = opt.headless;
    d.width = opt.width;
    d.height = opt.height;
    d.fullscreen = opt.fullscreen;
    display = std::make_unique<Display>(d);
    renderer = std::make_unique<Renderer>(*display, exeDir() + "assets/fonts/Quicksand-Bold.ttf");
    renderer->followRasterScale(true);
    // Rasterise for this screen from the first sprite on: a headless run draws only when a picture is
    // asked for, and everything loaded before that would otherwise be made at full size, then again.
    if (float scale = Canvas::scaleFor(display->size()); scale > 0) Resources::setRasterScale(scale);
    // Headless runs draw only when a picture is asked for; a window draws every frame.
    if (!opt.headless) renderer->install(*rt);
    TweenSystem::of(*rt);
    // A replay feeds its actions before the event system handles the frame.
    if (!opt.replayPath.empty()) rt->addSystem(Phase::Input, "replay", [this] { replay.feed(rt->time().frameCount, *input); });
    input = &EventSystem::install(*rt);
    if (!opt.recordPath.empty())
      input->setObserver([this](const PointerAction& a) { recorder.record(rt->time().frameCount, a); });
    ContactSystem::install(*rt);
    Audio::open(!opt.headless);
    Ads::setEnabled(opt.ads);
    Links::setDryRun(opt.headless);
    GameConfig::load(fs::path(exeDir()) / "config" / "game.json");
    // A headless run without the bot or a replay has nobody to close a house advert, so each one
    // closes itself at the first moment a player could (the rewarded video after its end).
    installHouseAds(opt.headless && !opt.autoplay && opt.replayPath.empty());
    display->addPauseListener([this](bool paused) {
      rt->paused = paused;
      Audio::setPaused(paused);
      if (paused) Settings::flush();
    });
    registerAllTypes();
    scenes = std::make_unique<SceneManager>(*rt, fs::path(exeDir()) / "scenes");
    scenes->onSceneLoaded([this](Scene&) {
      noteVisit(scenes->activeSceneName());
      if (opt.screenshotDir.empty()) return;
      // Once the scene has run its first frame, and again when its intro has settled.
      auto token = rt->activeScene().roots().empty() ? AliveToken{} : rt->activeScene().roots().front()->aliveToken();
      std::string scene = scenes->activeSceneName();
      rt->scheduler().after(Clock::Scaled, 0.05, [this, scene] { if (scenes->activeSceneName() == scene) screenshot("start"); }, token);
      rt->scheduler().after(Clock::Scaled, 2.5, [this, scene] { if (scenes->activeSceneName() == scene) screenshot("settled"); }, token);
    });
  }

  // The bot plays once round the levels that exist: it stops a second after a level comes round again, or
  // when the game is back at the main menu after a level (the next level does not exist yet).
  void noteVisit(const std::string& scene) {
    bool again = std::find(visited.begin(), visited.end(), scene) != visited.end();
    bool playedALevel = std::any_of(visited.begin(), visited.end(), [](const std::string& s) { return s.rfind("Face", 0) == 0; });
    visited.push_back(scene);
    if (!bot || opt.until) return;
    if (scene == "MainMenu" && playedALevel) finished = true;
    // The level that comes round again is seen to start before the run ends.
    if (scene.rfind("Face", 0) == 0 && again) rt->scheduler().after(Clock::Scaled, 1.0, [this] { finished = true; });
  }

  void setUpBot() {
    if (!opt.autoplay) return;
    Autoplay::Options o;
    o.seed = opt.seed;
    o.screenshot = [this](const std::string& label) { screenshot(label); };
    bot = std::make_unique<Autoplay>(*rt, *input, o);
    bot->addPlayer("level", playLevel);
    bot->addPlayer("buttons", pressButtons);
    bot->install();
  }

  int loop() {
    const double until = opt.until.value_or(-1);
    auto last = std::chrono::steady_clock::now();
    while (true) {
      if (until >= 0 && rt->time().time >= until - 1e-9) break;
      // A headless run whose game stands still (an advert nobody closes) must still end.
      if (opt.headless && until >= 0 && rt->time().unscaledTime > 2 * until + 60) {
        Log::warn("the game stood still (paused) for too long; stopping at game time " + std::to_string(rt->time().time));
        break;
      }
      if (finished) break;
      if (bot && bot->failed()) {
        std::fprintf(stderr, "bloomspa: %s\n", bot->failure().c_str());
        return 3;
      }
      if (opt.headless) {
        // A headless run has no window, but it still stops when asked to (SIGTERM, Ctrl+C), with
        // the player's data saved and the trace complete.
        if (rt->time().frameCount % 16 == 0 && !display->pumpEvents(nullptr)) break;
        rt->step(opt.step);
        // Headless runs are repeatable: a service's worker thread (the analytics check) has
        // finished before the next frame, as it would long have in real time.
        Analytics::joinChecks();
        continue;
      }
      if (!display->pumpEvents([this](const SDL_Event& e) { input->handleSdlEvent(e); })) break;
      auto now = std::chrono::steady_clock::now();
      double dt = std::chrono::duration<double>(now - last).count();
      last = now;
      // A long stall (a breakpoint, a dragged window) must not leap the game forward.
      rt->step(std::min(dt, 0.1));
    }
    return 0;
  }
};

GameHost::GameHost(Options options) : impl_(std::make_unique<Impl>()) { impl_->opt = std::move(options); }

GameHost::~GameHost() {
  hostAlive = false;
  if (impl_->rt) Settings::flush();
  Analytics::joinChecks();
  impl_->bot.reset();
  impl_->scenes.reset();
  impl_->renderer.reset();
  impl_->rt.reset();
  impl_->display.reset();
  Audio::close();
  Resources::shutdown();
  Trace::close();
  Trace::setSteps(false);
}

int GameHost::setUp() {
  Impl& m = *impl_;
  if (!m.opt.tracePath.empty() && !Trace::open(m.opt.tracePath)) {
    std::fprintf(stderr, "bloomspa: cannot write the trace file %s\n", m.opt.tracePath.c_str());
    return 2;
  }
  Trace::setSteps(m.opt.traceSteps);
  if (!m.opt.recordPath.empty() && !m.recorder.open(m.opt.recordPath)) {
    std::fprintf(stderr, "bloomspa: cannot write the recording %s\n", m.opt.recordPath.c_str());
    return 2;
  }
  if (!m.opt.replayPath.empty()) {
    std::string error;
    if (!m.replay.load(m.opt.replayPath, error)) {
      std::fprintf(stderr, "bloomspa: %s\n", error.c_str());
      return 2;
    }
  }
  // Folders asked for on the command line must be usable: a run that cannot keep what it was
  // asked to keep stops before it starts.
  std::string why;
  if (!m.opt.dataDir.empty() && !Impl::usableFolder(m.opt.dataDir, why)) {
    std::fprintf(stderr, "bloomspa: cannot use the data folder %s: %s\n", m.opt.dataDir.c_str(), why.c_str());
    return 2;
  }
  if (!m.opt.screenshotDir.empty() && !Impl::usableFolder(m.opt.screenshotDir, why)) {
    std::fprintf(stderr, "bloomspa: cannot write screenshots into %s: %s\n", m.opt.screenshotDir.c_str(), why.c_str());
    return 2;
  }
  m.setUpData();
  static const bool exitHookInstalled = std::atexit(endedEarly) == 0;
  if (!exitHookInstalled) Log::warn("cannot install the exit hook that saves progress when the display is lost");
  hostAlive = true;
  m.setUpEngine();
  m.setUpBot();
  std::string first = m.opt.scene.empty() ? kFirstScene : m.opt.scene;
  if (!m.scenes->loadSceneNow(first)) {
    std::fprintf(stderr, "bloomspa: the scene \"%s\" could not be loaded:\n", first.c_str());
    for (auto& e : m.scenes->lastErrors()) std::fprintf(stderr, "  %s\n", e.text.c_str());
    return 1;
  }
  return 0;
}

int GameHost::loop() { return impl_->loop(); }
void GameHost::step() {
  impl_->rt->step(impl_->opt.step);
  Analytics::joinChecks();
}
bool GameHost::frame(double dt) {
  Impl& m = *impl_;
  if (!m.display->pumpEvents([&m](const SDL_Event& e) { m.input->handleSdlEvent(e); })) return false;
  m.rt->step(std::min(dt, 0.1));
  Analytics::joinChecks();
  return true;
}
void GameHost::screenshot(const std::string& label) { impl_->screenshot(label); }

int GameHost::finishOutputs() {
  Impl& m = *impl_;
  int code = 0;
  if (!m.opt.recordPath.empty() && !m.recorder.close()) {
    std::fprintf(stderr, "bloomspa: the recording %s is incomplete: it could not all be written\n", m.opt.recordPath.c_str());
    code = 1;
  }
  if (m.shotFailed) {
    std::fprintf(stderr, "bloomspa: some screenshots could not be written into %s\n", m.opt.screenshotDir.c_str());
    code = 1;
  }
  // Every trace line is flushed as it is written, so a failure has shown by now.
  if (!m.opt.tracePath.empty() && Trace::failed()) {
    std::fprintf(stderr, "bloomspa: the trace %s is incomplete: it could not all be written\n", m.opt.tracePath.c_str());
    code = 1;
  }
  return code;
}
Runtime& GameHost::runtime() { return *impl_->rt; }
EventSystem& GameHost::input() { return *impl_->input; }
SceneManager& GameHost::scenes() { return *impl_->scenes; }
Autoplay* GameHost::bot() { return impl_->bot.get(); }
bool GameHost::finished() const { return impl_->finished; }

GameApp::GameApp(Options options) : host_(std::move(options)) {}

int GameApp::run() {
  int code = host_.setUp();
  if (code != 0) return code;
  code = host_.loop();
  host_.screenshot("last");
  int outputs = host_.finishOutputs();
  return code != 0 ? code : outputs;
}

}  // namespace bloom
