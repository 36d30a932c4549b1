/*
 * Loads the prototype scene and plays it to the end through pointer input alone. The main loop
 * waits for a new tool_ready event in the trace, looks at the sequencer's current module, and
 * either rubs the card with its tool or carries the tweezers to each thorn. Trace events also
 * report finished cards and begun modules, so the test follows the game without knowing its
 * delays. Pointer positions are in screen coordinates, and grab() turns a wanted tool position
 * into the matching finger position. A shorter test checks the scene right after loading.
 */
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <set>

#include "components/game_controller.h"
#include "engine/fx/particle_system.h"
#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "engine/scene/scene_manager.h"
#include "pipeline/makeup_tool.h"
#include "pipeline/modules_control.h"
#include "pipeline/pimple_pinch.h"
#include "tests/components/component_fixture.h"

using namespace comptest;

namespace {

// The prototype scene as the game loads it, played with the finger: every tool is dragged over
// its card until the card is done, the tweezers onto each thorn. With BLOOM_PROTOTYPE_SHOTS set to
// a folder, the run also leaves screenshots of its main moments there.
class PrototypeTest : public ComponentTest {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    // Without the variable both display and renderer stay null and shot() returns at once, so an
    // ordinary run draws nothing.
    if (const char* dir = std::getenv("BLOOM_PROTOTYPE_SHOTS")) {
      shotDir = dir;
      std::filesystem::create_directories(shotDir);
      display = std::make_unique<Display>(DisplayOptions{.headless = true, .width = 1080, .height = 1920});
      renderer = std::make_unique<Renderer>(*display, buildDir() + "/assets/fonts/Quicksand-Bold.ttf");
    }
    scenes = std::make_unique<SceneManager>(rt, buildDir() + "/scenes");
  }
  void TearDown() override {
    // The reverse of the order of creation: the renderer was built on the display and must go
    // before it, and the scene manager was given the runtime, so it goes before the base class
    // tears down.
    scenes.reset();
    renderer.reset();
    display.reset();
    ComponentTest::TearDown();
  }

  bool load() {
    bool ok = scenes->loadSceneNow("Prototype");
    // Every load error fails the test, even when the load itself reports success.
    for (auto& e : scenes->lastErrors()) ADD_FAILURE() << e.text;
    return ok;
  }
  void shot(const std::string& label) {
    if (!renderer) return;
    char name[32];
    // The running number comes first in the file name, as in 01-start.png, so the pictures sort in
    // the order they were taken.
    std::snprintf(name, sizeof name, "%02d-", ++shots);
    renderer->saveScreenshot(shotDir + "/" + name + label + ".png", rt);
  }
  // A count of events so far. Callers keep an earlier count and compare, which tells a new event
  // from an old one.
  size_t traced(const char* ev) const { return Trace::recorded(ev).size(); }
  std::vector<int> begunModules() const {
    std::vector<int> out;
    for (auto& e : Trace::recorded("module_begin")) out.push_back(e["module"].get<int>());
    return out;
  }
  // Steps until `cond` holds; false when `seconds` of game time pass first.
  bool waitFor(const std::function<bool()>& cond, double seconds) {
    double until = now() + seconds;
    // The condition is tested before any step, so one that already holds costs no frame.
    while (!cond()) {
      if (now() > until) return false;
      frame();
    }
    return true;
  }

  static Vec2 colliderCentre(const GameObject& o) {
    auto* c = o.getComponent<Collider>();
    auto k = c->worldCorners();
    // The mean of the four corners is the centre for a rotated box too. The object must have a
    // collider.
    return (k[0] + k[1] + k[2] + k[3]) * 0.25f;
  }
  // Takes the tool by its collider; returns a map from where the tool should be to where the finger goes.
  std::function<Vec2(Vec2)> grab(GameObject& tool) {
    Vec2 press = screenOf(colliderCentre(tool));
    Vec2 toolAt = screenOf(tool.transform().position().xy());
    es->down(press);
    frame();
    // Keeps the distance between finger and tool fixed. If the press was at (100, 200) with the
    // tool at (120, 260), a target at screen (220, 260) sends the finger to (200, 200). The values
    // are captured as they were at the press, so the map stays right while the tool moves.
    return [press, toolAt](Vec2 target) { return press + (screenOf(target) - toolAt); };
  }

  // Rubs the card's tool over the card's whole surface, row by row, until the card is done.
  bool rubCard() {
    ScratchCardManager* card = ModulesControl::manager.get();
    if (!card || card->inputObjects.empty() || !card->inputObjects[0]) return false;
    GameObject& tool = *card->inputObjects[0];
    // Cards finished earlier are in the trace too, so only a rise above this count means that this
    // one is done.
    size_t doneBefore = traced("card_done");
    Rect area = card->gameObject().child(2)->getComponent<SpriteRenderer>()->bounds();
    float r = card->brushRadius * card->brushScale.x;
    auto finger = grab(tool);
    Vec2 last = screenOf(tool.transform().position().xy());
    bool midShot = false;
    for (int pass = 0; pass < 4 && traced("card_done") == doneBefore; ++pass) {
      bool leftToRight = true;
      // Rows are 1.1 brush radii apart. Even passes start 0.4 radii below the top and odd ones
      // 0.9, so with a radius of 1 the rows lie at 0.4, 1.5, 2.6 and then at 0.9, 2.0, 3.1,
      // between the first ones. The done check is repeated in each loop so that rubbing ends with
      // the frame that finishes the card.
      for (float y = area.max.y - r * (0.4f + 0.5f * float(pass % 2)); y > area.min.y && traced("card_done") == doneBefore; y -= r * 1.1f) {
        for (int i = 0; i <= 12 && traced("card_done") == doneBefore; ++i) {
          float u = float(i) / 12;
          float x = leftToRight ? engine::lerp(area.min.x, area.max.x, u) : engine::lerp(area.max.x, area.min.x, u);
          // The finger position is remembered because the release must happen where the finger
          // last was.
          es->move(last = finger({x, y}));
          frame();
        }
        // Alternate rows run the other way, so the finger does not jump across the card between
        // them.
        leftToRight = !leftToRight;
        if (!midShot && y < area.center().y) {
          shot("rubbing-" + tool.name);
          midShot = true;
        }
      }
    }
    es->up(last);
    frame();
    return traced("card_done") > doneBefore;
  }

  // Carries the tweezers onto a thorn in small steps, until the thorn takes them.
  bool pinch(GameObject& tweezers, GameObject& thorn) {
    auto finger = grab(tweezers);
    Vec2 from = tweezers.transform().position().xy(), to = thorn.transform().position().xy();
    Vec2 last = screenOf(from);
    auto* tool = tweezers.getComponent<MakeupTool>();
    // Each step covers a thirtieth of the way. The tool being switched off is the sign that the
    // thorn has taken it, so the walk stops there and the result below reads the same flag.
    for (int i = 1; i <= 30 && tool->enabled(); ++i) {
      es->move(last = finger(engine::lerp(from, to, float(i) / 30)));
      frame();
    }
    frames(2);
    es->up(last);
    frame();
    return !tool->enabled();
  }

  std::string shotDir;
  int shots = 0;
  std::unique_ptr<Display> display;
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<SceneManager> scenes;
};

TEST_F(PrototypeTest, TheSceneLoadsWithEveryReferenceInPlace) {
  ASSERT_TRUE(load());
  frame();
  auto* gc = rt.findObjectOfType<GameController>();
  ASSERT_NE(gc, nullptr);
  ASSERT_TRUE(gc->makeup1 && gc->makeup2);
  EXPECT_NE(gc->makeup1.get(), gc->makeup2.get());
  EXPECT_EQ(ModulesControl::instance->makeup.get(), gc->makeup1.get());
  EXPECT_EQ(gc->makeup1->makeUpModules.size(), 5u);
  // The sequencer's own check must find nothing wrong with any of the five modules of the first
  // list.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(ModulesControl::instance->problemsOf(i).empty()) << "module " << i;
  EXPECT_FALSE(gc->hand->activeSelf()) << "the hand waits for the third module";
  for (MakeupTool* t : rt.findObjectsOfType<MakeupTool>(true))
    EXPECT_FALSE(t->enabled()) << t->gameObject().name << " waits off screen switched off until the sequencer hands it over";
  EXPECT_EQ(begunModules(), std::vector<int>({0}));
}

TEST_F(PrototypeTest, PlayedByTheFingerItRunsBothListsToTheFinale) {
  LogCapture log;
  ASSERT_TRUE(load());
  auto* gc = rt.findObjectOfType<GameController>();
  ASSERT_NE(gc, nullptr);
  GameObject* mascara = rt.find("Mascara");
  ASSERT_NE(mascara, nullptr);
  // Remembered for the end, where an unchanged position shows that this tool was never brought in.
  Vec3 mascaraHome = mascara->transform().position();
  frames(30);
  shot("start");

  // A limit in game time, so a sequencer that stalls ends in a failed assertion and not in an
  // endless loop.
  double giveUp = now() + 600;
  size_t readySeen = 0;
  while (now() < giveUp) {
    ModulesControl* mc = ModulesControl::instance.get();
    ASSERT_NE(mc, nullptr);
    // The list has to be compared as well: the first list drives the same index up to 4 on its
    // own.
    if (mc->makeup.get() == gc->makeup2.get() && mc->scratchNum >= int(gc->makeup2->makeUpModules.size())) break;
    // No new tool since the last round, so only time passes. Past this check at least one event
    // exists, which back() below relies on.
    if (traced("tool_ready") == readySeen) {
      frame();
      continue;
    }
    readySeen = traced("tool_ready");
    std::string toolName = Trace::recorded("tool_ready").back()["tool"].get<std::string>();
    MakeUpModule* m = mc->currentModule();
    ASSERT_NE(m, nullptr);
    if (m->moduleType == ModuleType::MakeOver) {
      frames(10);
      shot("tool-" + toolName);
      ASSERT_TRUE(rubCard()) << "the card of module " << mc->scratchNum << " was not finished by rubbing " << toolName;
      frames(5);
      shot("done-" + toolName);
    } else if (m->moduleType == ModuleType::PimplePinch) {
      GameObject* tweezers = rt.find(toolName);
      ASSERT_NE(tweezers, nullptr);
      // One tool_ready event serves all thorns of the module. Between two of them the tweezers
      // must be switched on again, collider included, before they can be grabbed.
      for (Pimple& p : m->pimples) {
        auto* tool = tweezers->getComponent<MakeupTool>();
        ASSERT_TRUE(waitFor([&] { return tool->enabled() && tool->collider()->enabled(); }, 10)) << "the tweezers never came back";
        frames(5);
        ASSERT_TRUE(pinch(*tweezers, *p.pimpleObj)) << "the thorn " << p.pimpleObj->name << " did not take the tweezers";
        frames(20);
        shot("pinched-" + p.pimpleObj->name);
      }
    }
  }
  ASSERT_LT(now(), giveUp) << "the prototype did not reach its end";
  runTo(now() + 3);
  shot("finale");

  // The first five entries come from the first list, the last three from the second.
  EXPECT_EQ(begunModules(), std::vector<int>({0, 1, 2, 3, 4, 1, 2, 3})) << "the second list begins at its module 1";
  EXPECT_EQ(mascara->transform().position(), mascaraHome) << "module 0 of the second list never brought its tool in";
  EXPECT_TRUE(rt.findPath("Guest/Smile")->activeSelf());
  EXPECT_TRUE(rt.findPath("Guest/HairFlower")->activeSelf());
  EXPECT_FALSE(rt.findPath("Guest/Mouth")->activeSelf());
  EXPECT_FALSE(rt.findPath("Guest/Dirt")->activeSelf()) << "the fifth module hides the dirt";
  EXPECT_EQ(rt.findPath("Guest/Rash")->getComponent<SpriteRenderer>()->color.a, 0) << "the rash faded after the third module";
  EXPECT_TRUE(rt.find("Sparkles")->getComponent<ParticleSystem>()->isPlaying());
  for (auto* p : {rt.findPath("Guest/Thorn_1"), rt.findPath("Guest/Thorn_2")}) EXPECT_TRUE(p->getComponent<PimplePinch>()->phase.at(0));
  // The capture was opened before loading, so an error logged at any point of the run fails the
  // test.
  for (auto& line : log.lines())
    if (line.level >= LogLevel::Error) ADD_FAILURE() << "logged: " << line.text;
}

}  // namespace
