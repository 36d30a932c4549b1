#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/fx/fx_types.h"
#include "engine/input/collider.h"
#include "engine/input/contacts.h"
#include "engine/input/event_system.h"
#include "engine/input/input_types.h"
#include "engine/render/button.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/draw_list.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/scratch/scratch_card.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "engine/storage/settings.h"
#include "engine/tween/tween_animation.h"
#include "levels/level02/Face2_Treatment.h"
#include "pipeline/makeover_selection.h"
#include "pipeline/makeup_tool.h"
#include "pipeline/modules_control.h"
#include "pipeline/pimple_pinch.h"
#include "pipeline/pipeline_types.h"
#include "shell/ad_service.h"
#include "shell/game_manager.h"
#include "shell/play_sound.h"
#include "shell/shell_types.h"

namespace level02test {

using namespace engine;
namespace fs = std::filesystem;

// Every type the level scene, its prefabs and the loading scene name.
inline void registerTypes() {
  registerRenderTypes();
  registerInputTypes();
  registerAudioTypes();
  registerTweenTypes();
  registerFxTypes();
  registerScratchTypes();
  registerShellTypes();
  registerPipelineTypes();
  registerLevel02Types();
}

inline fs::path buildDir() {
  const char* d = std::getenv("BLOOM_BUILD_DIR");
  return d ? fs::path(d) : fs::current_path();
}

inline std::string readText(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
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

// Game seconds of every recorded trace event of this name.
inline std::vector<double> traceTimes(std::string_view name) {
  std::vector<double> out;
  for (auto& e : Trace::recorded(name)) out.push_back(e["t"].get<double>());
  return out;
}

inline Vec2 colliderCentre(const Collider& c) {
  auto k = c.worldCorners();
  return (k[0] + k[2]) * 0.5f;
}

// The tool is the player's: switched on and its collider on.
inline bool handedOver(MakeupTool& tool) {
  if (!tool.isActiveAndEnabled() || !tool.allowBeginDrag) return false;
  Collider* c = tool.collider();
  return !c || c->isActiveAndEnabled();
}

// The world rectangle of a sprite's opaque pixels as its renderer draws it (unrotated sprites).
inline Rect opaqueBounds(const SpriteRenderer& r) {
  Rect drawn = r.bounds();
  auto img = r.sprite ? r.sprite->image() : nullptr;
  if (!img || img->width == 0) return drawn;
  int x0 = img->width, y0 = img->height, x1 = -1, y1 = -1;
  for (int y = 0; y < img->height; ++y)
    for (int x = 0; x < img->width; ++x)
      if (img->rgba[(size_t(y) * img->width + x) * 4 + 3] > 8) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 < 0) return drawn;
  Vec2 size = drawn.max - drawn.min;
  float fx0 = float(x0) / img->width, fx1 = float(x1 + 1) / img->width;
  float fy0 = float(y0) / img->height, fy1 = float(y1 + 1) / img->height;
  return Rect{{drawn.min.x + size.x * fx0, drawn.max.y - size.y * fy1}, {drawn.min.x + size.x * fx1, drawn.max.y - size.y * fy0}};
}

// Pictures of the running level, drawn headless at phone size into a folder, numbered in order.
class Shots {
 public:
  Shots(fs::path dir, int width, int height) : dir_(std::move(dir)) {
    fs::create_directories(dir_);
    DisplayOptions o;
    o.headless = true;
    o.width = width;
    o.height = height;
    display_ = std::make_unique<Display>(o);
    renderer_ = std::make_unique<Renderer>(*display_, (buildDir() / "assets/fonts/Quicksand-Bold.ttf").string());
  }
  void take(const Runtime& rt, const std::string& label) {
    char name[96];
    std::snprintf(name, sizeof name, "%02d-%s.png", ++count_, label.c_str());
    renderer_->saveScreenshot((dir_ / name).string(), rt);
  }

 private:
  fs::path dir_;
  std::unique_ptr<Display> display_;
  std::unique_ptr<Renderer> renderer_;
  int count_ = 0;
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
    scenes = std::make_unique<SceneManager>(rt, buildDir() / "scenes");
    Trace::startRecording();
  }
  void TearDown() override {
    Trace::stopRecording();
    Ads::setBackend(nullptr);
  }

  // Loads the level scene at once; every load error fails the test.
  bool loadLevel() {
    bool ok = scenes->loadSceneNow("Face2_Treatment");
    std::string errors;
    for (auto& e : scenes->lastErrors()) errors += e.text + "\n";
    EXPECT_TRUE(ok) << errors;
    return ok;
  }
  // Loads the level scene after `edit` has changed its data.
  bool loadEdited(const std::function<void(json&)>& edit) {
    json doc = json::parse(readText(buildDir() / "scenes/Face2_Treatment.json"));
    edit(doc);
    SceneLoadResult r = scenes->loader().loadSceneText(doc.dump(), "Face2_Treatment.json", "Face2_Treatment");
    std::string errors;
    for (auto& e : r.errors) errors += e.text + "\n";
    EXPECT_TRUE(r.ok()) << errors;
    if (!r.ok()) return false;
    rt.replaceActiveScene(std::move(r.scene));
    return true;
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
  Face2_Treatment& level() { return comp<Face2_Treatment>("Controller"); }
  PimplePinch& pimple(std::string_view name) {
    std::string n(name);
    std::string holder = (n == "Pimple_4" || n == "Pimple_5" || n == "Pimple_6") ? "PimplesB/" : "PimplesA/";
    return comp<PimplePinch>("Character/FaceLayers/" + holder + n);
  }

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

// A finger that plays a treatment level: it picks colours, rubs each tool over its card, carries
// each pinch tool onto the pimples of its step and presses the panels' Next, all through the event
// system, one frame per pointer step.
class Finger {
 public:
  Finger(Runtime& rt, EventSystem& es) : rt_(rt), es_(es) {}
  std::function<void()> onFrame;  // after every frame the finger steps
  int gestures = 0, rubs = 0;
  std::vector<std::string> chosen;
  std::set<std::string> treated;
  // Picks the colour at this index of the reachable choices (wraps).
  size_t pick = 0;

  void frame() {
    rt_.step(1.0 / 60);
    if (onFrame) onFrame();
  }
  // Presses at p, moves through the points (`steps` frames from one to the next), lets go.
  void drag(const std::vector<Vec2>& path, int steps) {
    es_.down(path[0]);
    frame();
    Vec2 at = path[0];
    for (size_t i = 1; i < path.size(); ++i) {
      for (int s = 1; s <= steps; ++s) {
        es_.move(at + (path[i] - at) * (float(s) / steps));
        frame();
      }
      at = path[i];
    }
    es_.up(at);
    frame();
    ++gestures;
  }
  void tap(Vec2 p) { drag({p}, 1); }

  static Vec2 toScreen(Vec2 w) { return Camera::mainView().worldToScreen(w, Screen::size()); }
  static Vec2 screenOf(const GameObject& o) {
    if (auto q = uiScreenQuad(o, Screen::size())) return q->bounds().center();
    return toScreen(o.transform().position().xy());
  }
  // A press at the object's middle reaches it: it is on the screen and nothing covers it.
  bool reachable(const GameObject& o) const {
    Vec2 p = screenOf(o), size = Screen::size();
    if (p.x < 0 || p.y < 0 || p.x > size.x || p.y > size.y) return false;
    GameObject* hit = es_.hitTest(p);
    return hit && (hit == &o || hit->isDescendantOf(&o) || o.isDescendantOf(hit));
  }
  // A point on the tool that a press reaches, or nothing when something covers it.
  std::optional<Vec2> grip(MakeupTool& tool) const {
    for (Vec2 w : {tool.transform().position().xy(), tool.collider() ? colliderCentre(*tool.collider()) : Vec2{}}) {
      Vec2 p = toScreen(w);
      if (es_.hitTest(p) == &tool.gameObject()) return p;
    }
    return std::nullopt;
  }

  // One move of the finger if the level is waiting for one; false when there is nothing to do.
  bool act() {
    ModulesControl* mc = ModulesControl::instance.get();
    MakeUpModule* m = mc ? mc->currentModule() : nullptr;
    if (!m) return false;
    if (m->moduleType == ModuleType::MakeOver) return playCard(*mc, *m);
    if (m->moduleType == ModuleType::PimplePinch) return playPinch(*m);
    return false;
  }

 private:
  bool playCard(ModulesControl& mc, MakeUpModule& m) {
    if (m.haveSelection && MakeoverSelection::Val_Reset == 0) {
      // A colour is picked once the panel has come to rest.
      if (m.selectionPrefabParent && m.selectionScenePos &&
          std::abs(m.selectionPrefabParent->transform().localPosition.y - m.selectionScenePos->transform().localPosition.y) > 0.5f)
        return false;
      std::vector<MakeoverSelection*> choices;
      for (MakeoverSelection* s : rt_.findObjectsOfType<MakeoverSelection>()) {
        auto* b = s->gameObject().getComponent<Button>();
        if (s->moduleNum == mc.scratchNum && b && b->isInteractable() && reachable(s->gameObject())) choices.push_back(s);
      }
      if (choices.empty()) return false;
      MakeoverSelection* s = choices[pick++ % choices.size()];
      chosen.push_back(s->gameObject().name);
      tap(screenOf(s->gameObject()));
      return true;
    }
    ScratchCardManager* card = ModulesControl::manager.get();
    MakeupTool* tool = m.tool.empty() || !m.tool[0] ? nullptr : m.tool[0]->getComponent<MakeupTool>();
    bool cardOpen = card && card->isActiveAndEnabled() && m.scratchObject.get() == &card->gameObject();
    if (cardOpen && tool && handedOver(*tool)) {
      auto p = grip(*tool);
      if (!p) return false;
      auto* surface = card->gameObject().child(2)->getComponent<SpriteRenderer>();
      Rect area = opaqueBounds(*surface);
      float step = card->brushRadius * std::min(card->brushScale.x, card->brushScale.y) * 1.2f;
      Vec2 offset = *p - toScreen(tool->transform().position().xy());
      std::vector<Vec2> path{*p};
      bool right = (rubs++ % 2) == 0;
      for (float y = area.max.y; y > area.min.y - step; y -= step) {
        path.push_back(toScreen({right ? area.min.x : area.max.x, y}) + offset);
        path.push_back(toScreen({right ? area.max.x : area.min.x, y}) + offset);
        right = !right;
      }
      drag(path, 4);
      return true;
    }
    // The panel's Next only once this module's own card is done.
    GameObject* next = rt_.findPath("MakeupPanels/nextBtn");
    bool done = card && m.scratchObject.get() == &card->gameObject() && !card->isActiveAndEnabled();
    if (m.haveSelection && MakeoverSelection::Val_Reset == 1 && done && next && next->activeInHierarchy() && reachable(*next)) {
      tap(screenOf(*next));
      return true;
    }
    return false;
  }

  bool playPinch(MakeUpModule& m) {
    PimplePinch* current = PimplePinch::pinched.get();
    if (!current || current->count >= int(current->pinchAnimation.size())) return false;
    GameObject* toolObj = current->pinchAnimation[size_t(current->count)].pinchTool.get();
    MakeupTool* tool = toolObj ? toolObj->getComponent<MakeupTool>() : nullptr;
    if (!tool || !handedOver(*tool)) return false;
    auto p = grip(*tool);
    if (!p) return false;
    for (Pimple& pimple : m.pimples) {
      GameObject* o = pimple.pimpleObj.get();
      auto* pp = o->getComponent<PimplePinch>();
      auto* c = o->getComponent<Collider>();
      if (pp->phase.size() > size_t(pp->count) && pp->phase[size_t(pp->count)]) continue;
      if (!c->isActiveAndEnabled()) return false;
      Vec2 goal = *p + toScreen(colliderCentre(*c)) - toScreen(colliderCentre(*tool->collider()));
      treated.insert(o->name);
      drag({*p, goal}, 20);
      return true;
    }
    return false;
  }

  Runtime& rt_;
  EventSystem& es_;
};

}  // namespace level02test
