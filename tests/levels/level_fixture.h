#pragma once
// The one fixture of the level tests: a runtime as the game has it (input, contacts, the sound
// service, ready analytics, quiet ads, the scene manager over the build's scenes and art), the
// component types from the game's own catalogue, and a finger that drags and taps through the
// event system. A level's tests load its scene by name, run to a time, find objects, call the
// controller's operations as the scene does and read the trace:
//
//   class Level7Test : public leveltest::LevelTest {};
//   TEST_F(Level7Test, Module1HandsBackAfterItsWaits) {
//     ASSERT_TRUE(loadScene("Face7_Treatment"));
//     callLevel("Module1Start_fun");
//     runFor(0.55);
//     EXPECT_EQ(traceTimes("module_begin").size(), 1u);
//   }
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/core/callback_list.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/input/collider.h"
#include "engine/input/contacts.h"
#include "engine/input/event_system.h"
#include "engine/render/button.h"
#include "engine/render/camera.h"
#include "engine/render/display.h"
#include "engine/render/draw_list.h"
#include "engine/render/rect.h"
#include "engine/render/renderer.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/type_catalog.h"
#include "engine/scratch/scratch_card.h"
#include "engine/scratch/scratch_surface.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "engine/storage/settings.h"
#include "pipeline/makeover_selection.h"
#include "pipeline/makeup_tool.h"
#include "pipeline/modules_control.h"
#include "pipeline/pimple_pinch.h"
#include "shell/ad_service.h"
#include "shell/game_manager.h"
#include "shell/play_sound.h"

namespace leveltest {

using namespace engine;
namespace fs = std::filesystem;

inline fs::path envDir(const char* name) {
  const char* d = std::getenv(name);
  return d ? fs::path(d) : fs::current_path();
}
// The build's copy of the game's data (assets/, scenes/).
inline fs::path buildDir() { return envDir("BLOOM_BUILD_DIR"); }
// The repository.
inline fs::path sourceDir() { return envDir("BLOOM_SOURCE_DIR"); }

inline std::string readText(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Every component type the game's scenes may name, from the game's own catalogue; a test may
// register a stand-in under a name afterwards, which replaces that type's description.
inline void registerGameTypes() { registerAllTypes(); }

// The ad network: interstitials and videos show nothing (the calls are still traced); a rewarded
// video's reward waits until the test hands it out.
class TestAds : public AdBackend {
 public:
  std::vector<std::function<void()>> rewards;
  void showInterstitial(int) override {}
  void showBanner(int) override {}
  void loadRewarded() override {}
  void showRewarded(int, std::function<void()> onRewarded) override { rewards.push_back(std::move(onRewarded)); }
  void showAppOpenIfAvailable() override {}
};

// Game seconds of the recorded trace events named `name` whose fields include `match`.
inline std::vector<double> traceTimes(std::string_view name, const json& match = json::object()) {
  std::vector<double> out;
  for (auto& e : Trace::recorded(name)) {
    bool ok = true;
    for (auto& [k, v] : match.items()) ok = ok && e.contains(k) && e[k] == v;
    if (ok) out.push_back(e["t"].get<double>());
  }
  return out;
}

inline Vec2 screenOfWorld(Vec2 world) { return Camera::mainView().worldToScreen(world, Screen::size()); }
// Where a finger touches an object: the middle of a UI element, else the world position.
inline Vec2 screenOf(const GameObject& o) {
  if (auto q = uiScreenQuad(o, Screen::size())) return q->bounds().center();
  return screenOfWorld(o.transform().position().xy());
}

inline Vec2 colliderCentre(const Collider& c) {
  auto k = c.worldCorners();
  return (k[0] + k[2]) * 0.5f;
}

// The tool is the player's: switched on, and its collider on.
inline bool handedOver(MakeupTool& tool) {
  if (!tool.isActiveAndEnabled() || !tool.allowBeginDrag) return false;
  Collider* c = tool.collider();
  return !c || c->isActiveAndEnabled();
}

// The world rectangle of a sprite's counted (opaque) pixels as its renderer draws it (unrotated).
inline Rect opaqueBounds(const SpriteRenderer& r) {
  Rect drawn = r.bounds();
  auto img = r.sprite ? untrimmed(r.sprite->image()) : nullptr;
  if (!img || img->width == 0) return drawn;
  int x0 = img->width, y0 = img->height, x1 = -1, y1 = -1;
  for (int y = 0; y < img->height; ++y)
    for (int x = 0; x < img->width; ++x)
      if (img->rgba[(size_t(y) * img->width + x) * 4 + 3] > ScratchSurface::kCountedAlpha) {
        x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
      }
  if (x1 < 0) return drawn;
  Vec2 size = drawn.max - drawn.min;
  float fx0 = float(x0) / img->width, fx1 = float(x1 + 1) / img->width;
  float fy0 = float(y0) / img->height, fy1 = float(y1 + 1) / img->height;
  return Rect{{drawn.min.x + size.x * fx0, drawn.max.y - size.y * fy1}, {drawn.min.x + size.x * fx1, drawn.max.y - size.y * fy0}};
}

// A tool is picked up where a finger presses it, so its collider must cover what is drawn of it: a
// finger that lands on the middle of a syringe and misses it is a tool that "does not work".
struct ToolGrip {
  std::string tool;
  float covered = 0;  // share of the tool's drawn (opaque) pixels where a press picks it up
};

// Every makeup tool of the scene with the share of its drawn pixels where a press reaches it
// (sampled every few sprite pixels, in world space, including children's sprites).
inline std::vector<ToolGrip> toolGrips(Runtime& rt) {
  std::vector<ToolGrip> out;
  for (MakeupTool* t : rt.findObjectsOfType<MakeupTool>(true)) {
    Collider* c = t->collider();
    if (!c) continue;
    long inside = 0, drawn = 0;
    std::vector<GameObject*> stack{&t->gameObject()};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      for (size_t k = 0; k < o->childCount(); ++k) stack.push_back(o->child(k));
      auto* r = o->getComponent<SpriteRenderer>();
      if (!r || !r->isActiveAndEnabled()) continue;
      auto img = r->sprite ? untrimmed(r->sprite->image()) : nullptr;
      if (!img || img->width <= 0) continue;
      Rect local = r->localRect();
      Affine2 m = r->worldFromLocal();
      if (m.determinant() == 0) continue;  // scaled to nothing: not drawn
      int every = std::max(1, std::max(img->width, img->height) / 48);
      for (int y = 0; y < img->height; y += every)
        for (int x = 0; x < img->width; x += every) {
          if (img->rgba[(size_t(y) * img->width + x) * 4 + 3] < 128) continue;
          Vec2 p{local.min.x + (x + 0.5f) / img->width * local.width(), local.max.y - (y + 0.5f) / img->height * local.height()};
          ++drawn;
          if (pressReaches(*c, m.apply(p))) ++inside;
        }
    }
    if (drawn) out.push_back({t->gameObject().name, float(inside) / float(drawn)});
  }
  return out;
}

// Plays a treatment level with the pointer the way a finger does, one frame per pointer step: it
// waits for a tool to be handed over, then carries a pinch tool onto a target still to treat or
// rubs the tool over the opaque part of its card; on a panel it presses a colour once the panel
// has come to rest, and the panel's Next once this module's colour is on. It presses only what a
// press at that point would reach.
class Finger {
 public:
  // `frame` runs one frame of the game.
  Finger(Runtime& rt, EventSystem& es, std::function<void()> frame) : rt_(rt), es_(es), frame_(std::move(frame)) {}

  std::function<void()> onFrame;  // after every frame the finger steps
  int gestures = 0, rubs = 0;
  std::vector<std::string> chosen;  // the colours pressed, in order
  std::set<std::string> treated;    // the targets a pinch tool was carried onto
  size_t pick = 0;                  // picks the colour at this index of the reachable ones (wraps)

  void frame() {
    frame_();
    if (onFrame) onFrame();
  }
  // Presses at path[0], moves through the points (`steps` frames from one to the next), lets go.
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
  void tap(const GameObject& o) { tap(screenOf(o)); }

  // On the screen, and a press there reaches the object.
  bool reachable(const GameObject& o) const {
    Vec2 p = screenOf(o), s = Screen::size();
    if (p.x < 0 || p.y < 0 || p.x > s.x || p.y > s.y) return false;
    GameObject* hit = es_.hitTest(p);
    return hit && (hit == &o || hit->isDescendantOf(&o) || o.isDescendantOf(hit));
  }
  // A point on the tool that a press reaches, or nothing when something covers it.
  std::optional<Vec2> grip(MakeupTool& tool) const {
    for (Vec2 w : {tool.transform().position().xy(), tool.collider() ? colliderCentre(*tool.collider()) : Vec2{}}) {
      Vec2 p = screenOfWorld(w);
      if (es_.hitTest(p) == &tool.gameObject()) return p;
    }
    return std::nullopt;
  }

  // One move if the level is waiting for one; false when there is nothing to do this frame.
  bool act() {
    ModulesControl* mc = ModulesControl::instance.get();
    MakeUpModule* m = mc ? mc->currentModule() : nullptr;
    if (!m) return false;
    if (m->moduleType == ModuleType::MakeOver) return playCard(*mc, *m);
    if (m->moduleType == ModuleType::PimplePinch) return playPinch(*m);
    return false;
  }

  // Plays until `done` holds or game time reaches `limit`; false when it never held.
  bool playUntil(const std::function<bool()>& done, double limit) {
    while (rt_.time().time < limit) {
      if (done()) return true;
      if (!act()) frame();
    }
    return done();
  }

 private:
  bool playCard(ModulesControl& mc, MakeUpModule& m) {
    if (m.haveSelection && MakeoverSelection::Val_Reset == 0) {
      // A colour is picked once the panel has come to rest.
      if (m.selectionPrefabParent && m.selectionScenePos) {
        Vec3 d = m.selectionPrefabParent->transform().localPosition - m.selectionScenePos->transform().localPosition;
        if (std::abs(d.x) > 0.5f || std::abs(d.y) > 0.5f) return false;
      }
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
    bool ours = card && m.scratchObject.get() == &card->gameObject();
    if (ours && card->isActiveAndEnabled() && tool && handedOver(*tool)) {
      auto p = grip(*tool);
      if (!p) return false;
      Rect area = opaqueBounds(*card->gameObject().child(2)->getComponent<SpriteRenderer>());
      float step = card->brushRadius * std::min(card->brushScale.x, card->brushScale.y) * 1.2f;
      Vec2 offset = *p - screenOfWorld(tool->transform().position().xy());
      std::vector<Vec2> path{*p};
      bool right = (rubs++ % 2) == 0;
      for (float y = area.max.y; y > area.min.y - step; y -= step) {
        path.push_back(screenOfWorld({right ? area.min.x : area.max.x, y}) + offset);
        path.push_back(screenOfWorld({right ? area.max.x : area.min.x, y}) + offset);
        right = !right;
      }
      drag(path, 4);
      return true;
    }
    // The panel's Next only once this module's own card is done.
    GameObject* next = rt_.findPath("MakeupPanels/nextBtn");
    bool done = ours && !card->isActiveAndEnabled();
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
      Vec2 goal = *p + screenOfWorld(colliderCentre(*c)) - screenOfWorld(colliderCentre(*tool->collider()));
      treated.insert(o->name);
      drag({*p, goal}, 20);
      return true;
    }
    return false;
  }

  Runtime& rt_;
  EventSystem& es_;
  std::function<void()> frame_;
};

// Pictures of the running level, drawn headless at a screen size into a folder, numbered in order.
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

// The runtime of a level test on a 1080 x 1920 screen, one frame every 1/60 s.
class LevelTest : public ::testing::Test {
 protected:
  // Where scenes and art come from; a fixture may point them elsewhere before SetUp runs.
  fs::path scenesDir = buildDir() / "scenes";
  fs::path assetsDir = buildDir() / "assets";

  void SetUp() override {
    registerGameTypes();
    registerTypes();
    Resources::setRoot(assetsDir);
    Resources::store().setDiskCache(false);
    Audio::setRoot((buildDir() / "assets").string());
    Settings::setDataDir({});
    Screen::setSize(1080, 1920);
    es = &EventSystem::install(rt);
    ContactSystem::install(rt);
    ads = std::make_shared<TestAds>();
    Ads::setBackend(ads);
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
    scenes = std::make_unique<SceneManager>(rt, scenesDir);
    finger = std::make_unique<Finger>(rt, *es, [this] { frame(); });
    Trace::startRecording();
  }
  void TearDown() override {
    Trace::stopRecording();
    Ads::setBackend(nullptr);
  }
  // Stand-in types a fixture adds after the game's own (they replace a type of the same name).
  virtual void registerTypes() {}

  // Loads a scene of the scenes folder at once; every load error fails the test.
  bool loadScene(const std::string& name) {
    bool ok = scenes->loadSceneNow(name);
    std::string errors;
    for (auto& e : scenes->lastErrors()) errors += e.text + "\n";
    EXPECT_TRUE(ok) << errors;
    return ok;
  }
  // Loads a scene after `edit` has changed its data; every load error fails the test.
  bool loadEdited(const std::string& name, const std::function<void(json&)>& edit) {
    return loadSceneData(json::parse(readText(scenesDir / (name + ".json"))), name, edit);
  }
  bool loadSceneData(json doc, const std::string& name, const std::function<void(json&)>& edit = {}) {
    if (edit) edit(doc);
    SceneLoadResult r = scenes->loader().loadSceneText(doc.dump(), name + ".json", name);
    std::string errors;
    for (auto& e : r.errors) errors += e.text + "\n";
    EXPECT_TRUE(r.ok()) << errors;
    if (!r.ok()) return false;
    rt.replaceActiveScene(std::move(r.scene));
    return true;
  }

  // The object at a path from the scene root ("Character/FaceLayers/Injury"); throws when missing.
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
  // The first object of that name in the loaded scenes, or nullptr.
  GameObject* find(std::string_view name) { return rt.find(name); }
  // The scene's level controller (on the object "Controller").
  Component& levelController() {
    GameObject& c = at("Controller");
    if (c.components().empty()) throw std::runtime_error("Controller has no component");
    return *c.components().front();
  }
  // Calls an operation of the level controller by its registered name, as the scene's callback
  // lists do; fails the test when the controller has no such operation.
  void callLevel(const std::string& op) {
    Component& c = levelController();
    ASSERT_NE(c.type().operation(op), nullptr) << c.typeName() << " has no operation " << op;
    callOperation(c, op);
  }
  // Makes a pimple (or target) the current one, as the pimple step does.
  static void makeCurrent(PimplePinch& p) { PimplePinch::pinched = Ref<PimplePinch>(&p); }
  // Makes the card on `cardPath` the current card, with `toolPath` its first input object, as the
  // sequencer leaves it.
  // The current card, its first input object `toolPath`, made for the module now running.
  void cardWithTool(std::string_view toolPath, std::string_view cardPath = "CardTemplate") {
    GameObject& card = earlierCardWithTool(toolPath, cardPath);
    if (MakeUpModule* m = ModulesControl::instance ? ModulesControl::instance->currentModule() : nullptr)
      m->scratchObject = Ref<GameObject>(&card);
  }
  // The current card as an earlier module left it: the module now running has no card yet.
  GameObject& earlierCardWithTool(std::string_view toolPath, std::string_view cardPath = "CardTemplate") {
    auto& card = comp<ScratchCardManager>(cardPath);
    card.inputObjects = {Ref<GameObject>(&at(toolPath))};
    ModulesControl::manager = Ref<ScratchCardManager>(&card);
    if (MakeUpModule* m = ModulesControl::instance ? ModulesControl::instance->currentModule() : nullptr) m->scratchObject.reset();
    return card.gameObject();
  }

  double now() { return rt.time().time; }
  void frame() { rt.step(1.0 / 60); }
  void runFor(double seconds) {
    double end = now() + seconds;
    while (now() < end - 1e-9) frame();
  }
  // Steps frames until game time has reached `t`.
  void runTo(double t) {
    while (now() < t - 1e-9) frame();
  }
  // Runs `fn` at exactly game time `t`, as a scheduled event sees it.
  void probe(double t, std::function<void()> fn) { rt.scheduler().at(Clock::Scaled, t, std::move(fn)); }
  // Checks that `happened` is false just before `t` seconds from now and true just after it.
  void expectAt(double t, const std::function<bool()>& happened, const std::string& what) {
    constexpr double kEps = 1e-6;
    double t0 = now();
    bool before = true, after = false;
    probe(t0 + t - kEps, [&] { before = happened(); });
    probe(t0 + t + kEps, [&] { after = happened(); });
    runFor(t + 0.05);
    EXPECT_FALSE(before) << what << " before " << t << " s";
    EXPECT_TRUE(after) << what << " not yet at " << t << " s";
  }
  // Plays with the finger until the level's Next button shows; the game time it showed, or -1.
  double playToNext(double limit) {
    GameObject& next = at("LevelFrame/NextBtn");
    return finger->playUntil([&] { return next.activeInHierarchy(); }, limit) ? now() : -1;
  }
  // Prints the last trace lines (what a stuck play test was doing).
  static void printTraceTail(size_t n) {
    auto all = Trace::recorded();
    for (size_t i = all.size() > n ? all.size() - n : 0; i < all.size(); ++i) std::printf("  %s\n", all[i].dump().c_str());
  }

  Runtime rt;
  EventSystem* es = nullptr;
  std::shared_ptr<TestAds> ads;
  std::unique_ptr<SceneManager> scenes;
  std::unique_ptr<Finger> finger;
};

}  // namespace leveltest
