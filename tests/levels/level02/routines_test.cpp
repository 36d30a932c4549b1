// Level 2's routines on the level's own scene, its module list swapped for quiet modules so that
// each routine can be started alone and its hand-back timed on game time. A quiet module is a
// scratch-card step whose start list does nothing: a CheckZoomIn shows as its card 0.6 s later, a
// NextModule as the next module's begin.
#include <cmath>

#include "engine/fx/animation.h"
#include "engine/fx/particle_system.h"
#include "engine/render/ui_image.h"
#include "engine/tween/ease.h"
#include "tests/levels/level02/level02_test_support.h"

namespace level02test {
namespace {

constexpr double kEps = 1e-6;

class RoutinesTest : public LevelRuntime {
 protected:
  void SetUp() override {
    LevelRuntime::SetUp();
    ASSERT_TRUE(loadQuiet());
  }

  // The level scene with eight quiet modules, settled.
  bool loadQuiet(const std::function<void(json&)>& more = {}) {
    bool ok = loadEdited([&](json& doc) {
      json quiet = json::array();
      for (int i = 0; i < 8; ++i)
        quiet.push_back({{"moduleType", "MakeOver"}, {"haveStartFunction", true},
                         {"startFunction", {{{"target", "#/Character:Animation"}, {"call", "Stop"}}}},
                         {"data", {{{"sprite", "Obj/Ch2_Cream"}}}}, {"mode", "Restore"}, {"tool", {"#/CottonPad"}},
                         {"toolSize", {1, 1}}, {"pos", "#/Character/FaceLayers/Pos_Cream"}});
      for (auto& o : doc["objects"])
        if (o.value("name", "") == "Modules") o["components"][0]["makeUpModules"] = quiet;
      if (more) more(doc);
    });
    if (!ok) return false;
    runFor(0.5);
    mc = ModulesControl::instance.get();
    return mc != nullptr;
  }

  void call(const std::string& op) { callLevel(op); }
  void makeCurrent(std::string_view name) { LevelTest::makeCurrent(pimple(name)); }

  ModulesControl* mc = nullptr;
};

// What a routine hands back, and when, after it is called.
enum class Back { ZoomIn, NextModule, ToolOn, Pinched };
struct HandBack {
  const char* op;
  double at;
  Back back;
  const char* pimple;  // the current pimple, for the pimple step's tool opening and the pinches
  int step;            // that pimple's pinch step
  const char* tool;    // the tool switched on, for the openings
};

const HandBack kHandBacks[] = {
    {"Module1StartFunction", 0.1 + 0.5, Back::ZoomIn, nullptr, -1, nullptr},
    {"Module1EndFun", 0.1 + 6.56 + 0.75, Back::NextModule, nullptr, -1, nullptr},
    {"Module3Start_fun", 0.1 + 6.56 + 0.1, Back::ZoomIn, nullptr, -1, nullptr},
    {"Module5StartFunction", 0.25, Back::ZoomIn, nullptr, -1, nullptr},
    {"Module5EndFun", 0.1 + 6.56 + 0.1, Back::NextModule, nullptr, -1, nullptr},
    {"Module7StartFunction", 0.25, Back::ZoomIn, nullptr, -1, nullptr},
    {"Module8StartFunction", 0.25, Back::ZoomIn, nullptr, -1, nullptr},
    {"Module9Start_fun", 0.6 + 6.56 + 0.1, Back::ZoomIn, nullptr, -1, nullptr},
    {"Module9EndFun", 0.75, Back::NextModule, nullptr, -1, nullptr},
    {"Module11Start_Fun", 0.45 + 1.48 + 0.05 + 0.03, Back::ZoomIn, nullptr, -1, nullptr},
    {"Module11EndFun", 0.1 + 6.56 + 0.1 + 0.75, Back::NextModule, nullptr, -1, nullptr},
    {"Module13Start_Fun", 0.45 + 2.9 + 0.03, Back::ZoomIn, nullptr, -1, nullptr},
    {"ModuleEndPimple", 0.1 + 0.3, Back::NextModule, nullptr, -1, nullptr},
    {"SpaM4_Animfun", 0.1 + 3.0 + 0.37, Back::ToolOn, nullptr, -1, "SpaTool_4"},
    {"SpaM6_Animfun", 0.1 + 1.45 + 0.35, Back::ToolOn, nullptr, -1, "SpaTool_6"},
    {"MU_Tool2_StartAnim", 0.4 + 2.6 + 0.12, Back::ToolOn, nullptr, -1, "EyeShadowKit/Tool2_MU"},
    {"M1_Tool4_Anim", 0.2 + 1.55, Back::ToolOn, "Pimple_1", 3, "Tool4_M1"},
    {"Tool1Animtion", 0.1 + 0.15 + 0.05 + 0.1 + 0.4 + 0.12 + 0.1 + 0.15, Back::Pinched, "Pimple_1", 0, nullptr},
    {"Tool2Animtion", 0.7 + 0.2 + 0.15 * 3 + 0.3 + 0.25, Back::Pinched, "Pimple_2", 1, nullptr},
    {"Tool3Animation", 0.6 + 1.4 + 0.1, Back::Pinched, "Pimple_3", 2, nullptr},
    {"Tool4Animation", 0.23 + 0.61 + 0.5 + 0.65 + 0.4, Back::Pinched, "Pimple_1", 3, nullptr},
    {"M4Tool2Anim", 0.23 + 0.61 + 0.5 + 0.65 + 0.4, Back::Pinched, "Pimple_5", 1, nullptr},
    {"M4Tool1Anim", 0.1 + 0.4 + 0.4 + 0.25 + 0.3 + 0.2 + 0.12 * 4 + 0.2 + 0.8 + 0.35, Back::Pinched, "Pimple_4", 0, nullptr},
};

// Start routines ask for the zoom-in exactly once, end routines for the next module exactly once,
// and the tools' openings and the pinches never call into the sequencer; each at its table's time.
TEST_F(RoutinesTest, EachRoutineHandsBackOnceWhenItsStepsHaveRun) {
  for (const HandBack& h : kHandBacks) {
    SCOPED_TRACE(h.op);
    std::function<bool()> handedBack;
    switch (h.back) {
      case Back::ZoomIn: {
        size_t cards = Trace::recorded("card_ready").size();
        // The zoom-in of a module that does not zoom begins its card at once, 0.6 s before it is made.
        handedBack = [this, cards] { return mc->runningRoutines() > 0 || Trace::recorded("card_ready").size() > cards; };
        break;
      }
      case Back::NextModule: {
        int from = mc->scratchNum;
        handedBack = [this, from] { return mc->scratchNum == from + 1; };
        break;
      }
      case Back::ToolOn: {
        if (h.pimple) {
          pimple(h.pimple).count = h.step;
          makeCurrent(h.pimple);
        }
        if (!h.pimple) cardWithTool(h.tool);
        auto* tool = at(h.tool).getComponent<MakeupTool>();
        tool->setEnabled(false);
        handedBack = [tool] { return tool->enabled(); };
        break;
      }
      case Back::Pinched: {
        // As the contact that starts a pinch leaves them: no pimple takes another contact.
        for (PimplePinch* q : rt.findObjectsOfType<PimplePinch>(true)) q->gameObject().getComponent<Collider>()->setEnabled(false);
        pimple(h.pimple).count = h.step;
        makeCurrent(h.pimple);
        PimplePinch* p = &pimple(h.pimple);
        handedBack = [p] { return p->runningRoutines() > 0; };
        break;
      }
    }
    size_t cardsBefore = Trace::recorded("card_ready").size(), beginsBefore = Trace::recorded("module_begin").size();
    call(h.op);
    expectAt(h.at, handedBack, h.op);
    runFor(12);  // its tweens, advert break and later steps run out before the next routine
    size_t zooms = Trace::recorded("card_ready").size() - cardsBefore, nexts = Trace::recorded("module_begin").size() - beginsBefore;
    EXPECT_EQ(zooms, h.back == Back::ZoomIn ? 1u : 0u);
    EXPECT_EQ(nexts, h.back == Back::NextModule ? 1u : 0u);
  }
  EXPECT_TRUE(Trace::recorded("error").empty()) << Trace::recorded("error")[0].dump();
}

// What the spa modules' start routines change on the face, and when.
TEST_F(RoutinesTest, SpaModuleStartsChangeTheFaceWhileTheSequencerZooms) {
  GameObject& spa4 = *level().SpaModule4;
  GameObject& spa6 = *level().SpaModule6;
  GameObject& spot = *level().RedSpot;
  auto& drops = comp<ParticleSystem>("ShowerTool/Drops");
  auto* spotSprite = spot.getComponent<SpriteRenderer>();

  call("Module5StartFunction");
  double t0 = now();
  bool spa4Before = false, dropsBefore = true;
  probe(t0 + 1.3 - kEps, [&] { spa4Before = spa4.activeSelf(); });
  probe(t0 + 1.53 - kEps, [&] { dropsBefore = drops.isPlaying(); });
  runFor(1.6);
  EXPECT_TRUE(spa4Before);
  EXPECT_FALSE(spa4.activeSelf());
  EXPECT_FALSE(dropsBefore);
  EXPECT_TRUE(drops.isPlaying());

  call("Module7StartFunction");
  t0 = now();
  std::string spriteBefore;
  probe(t0 + 1.3 - kEps, [&] { spriteBefore = spotSprite->sprite->name(); });
  runFor(1.4);
  EXPECT_EQ(spriteBefore, "Ch2_RedSpots");
  EXPECT_EQ(spotSprite->sprite->path(), "Obj/RedSpot_Black");
  EXPECT_FALSE(spa6.activeSelf());

  call("Module8StartFunction");
  expectAt(1.25, [&] { return !spot.activeSelf(); }, "red spots off");
}

// The pinch step is finished with the pimple's count as it is then: its frames are that step's,
// and the count moves on only after NextPinch. The cream steps start the frames 0.4 s before it.
TEST_F(RoutinesTest, PinchAnimationsStartTheFramesOfTheCurrentStepBeforeNextPinchAdvances) {
  struct Case {
    const char* op;
    const char* pimple;
    int step;
    double animateAt, nextPinchAt;
  };
  const double cream = 0.23 + 0.61 + 0.5 + 0.65;
  const Case cases[] = {
      {"Tool1Animtion", "Pimple_1", 0, 1.17, 1.17},
      {"Tool2Animtion", "Pimple_2", 1, 1.9, 1.9},
      {"Tool3Animation", "Pimple_3", 2, 2.1, 2.1},
      {"Tool4Animation", "Pimple_1", 3, cream, cream + 0.4},
      {"M4Tool2Anim", "Pimple_6", 1, cream, cream + 0.4},
      {"M4Tool1Anim", "Pimple_5", 0, 3.48, 3.48},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    ASSERT_TRUE(loadQuiet());
    PimplePinch& p = pimple(c.pimple);
    p.count = c.step;
    // This pimple is the module's only one here, so the pinch completes its step.
    p.phase.assign(p.pinchAnimation.size(), false);
    for (int k = 0; k <= c.step; ++k) p.phase[size_t(k)] = true;
    makeCurrent(c.pimple);
    GameObject& overlay = *p.childBase;
    const std::string frame0 = p.pinchAnimation[size_t(c.step)].sprites.at(0)->path();
    double t0 = now();
    struct Seen {
      bool overlayOn = false;
      std::string sprite;
      int count = -1;
      bool checking = false;
    } beforeAnimate, afterAnimate, beforeNext, afterNext;
    auto look = [&](Seen& s) {
      auto* r = overlay.getComponent<SpriteRenderer>();
      s = {overlay.activeSelf(), r && r->sprite ? r->sprite->path() : "", p.count, p.runningRoutines() > 0};
    };
    probe(t0 + c.animateAt - kEps, [&] { look(beforeAnimate); });
    probe(t0 + c.animateAt + kEps, [&] { look(afterAnimate); });
    probe(t0 + c.nextPinchAt - kEps, [&] { look(beforeNext); });
    probe(t0 + c.nextPinchAt + kEps, [&] { look(afterNext); });
    call(c.op);
    runFor(c.nextPinchAt + 1.0);

    EXPECT_FALSE(beforeAnimate.overlayOn);
    EXPECT_TRUE(afterAnimate.overlayOn);
    EXPECT_EQ(afterAnimate.sprite, frame0);
    EXPECT_EQ(afterAnimate.count, c.step);
    EXPECT_FALSE(beforeNext.checking);
    EXPECT_TRUE(afterNext.checking);
    EXPECT_EQ(afterNext.count, c.step);
    // The check that NextPinch starts moves every pimple of the step on, after the tool's return.
    EXPECT_EQ(p.count, c.step + 1);
  }
}

// The clip names come from the pimple object's name when the pinch plays: a renamed pimple plays
// the clips of its new name.
TEST_F(RoutinesTest, ClipNamesFollowThePimplesNameAtThePinch) {
  struct Case {
    const char* op;
    const char* pimple;
    const char* renameTo;
    const char* animated;  // the object whose clip animation plays
    const char* clip;
  };
  const Case cases[] = {
      {"Tool2Animtion", "Pimple_1", nullptr, "CottonBuds", "Pimple_1_BudAnim"},
      {"Tool2Animtion", "Pimple_1", "Pimple_3", "CottonBuds", "Pimple_3_BudAnim"},
      {"Tool3Animation", "Pimple_2", nullptr, "PipetteSet", "Tube_Pimple_2"},
      {"Tool3Animation", "Pimple_2", "Pimple_1", "PipetteSet", "Tube_Pimple_1"},
      {"M4Tool1Anim", "Pimple_6", nullptr, "Tool5_Anim", "Pimple_6_Anim"},
      {"M4Tool1Anim", "Pimple_6", "Pimple_4", "Tool5_Anim", "Pimple_4_Anim"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + " on " + c.pimple + (c.renameTo ? std::string(" renamed ") + c.renameTo : ""));
    ASSERT_TRUE(loadQuiet());
    PimplePinch& p = pimple(c.pimple);
    p.count = std::string(c.op) == "Tool2Animtion" ? 1 : std::string(c.op) == "Tool3Animation" ? 2 : 0;
    makeCurrent(c.pimple);
    if (c.renameTo) p.gameObject().name = c.renameTo;
    auto& animation = comp<Animation>(c.animated);
    call(c.op);
    // The Tube clip starts at once; the pad's clip 1.15 s into the extractor's pinch.
    runFor(std::string(c.op) == "M4Tool1Anim" ? 1.2 : 0.05);
    EXPECT_TRUE(animation.enabled());
    EXPECT_TRUE(animation.isPlaying(c.clip)) << "current clip " << animation.clip;
  }
  EXPECT_TRUE(Trace::recorded("error").empty());

  // A name with no clip of its own plays nothing; the error says which clip was missing.
  ASSERT_TRUE(loadQuiet());
  PimplePinch& p = pimple("Pimple_2");
  p.count = 1;
  makeCurrent("Pimple_2");
  p.gameObject().name = "Pimple_9";
  LogCapture log;
  call("Tool2Animtion");
  runFor(0.05);
  EXPECT_FALSE(comp<Animation>("CottonBuds").isPlaying());
  EXPECT_TRUE(log.contains("Pimple_9_BudAnim"));
}

// Module 1 brings Tool1 in with the tweening package's default ease; the makeup tools' moves are
// Linear. Sampled halfway, the two differ.
TEST_F(RoutinesTest, Tool1ComesInWithTheDefaultEaseAndTheMakeupToolsLinearly) {
  struct Case {
    const char* op;
    const char* object;
    const char* marker;
    double delay, duration;
    Ease ease;
  };
  const Case cases[] = {
      {"Module1StartFunction", "Tool1", "Markers/Tool1StartPos", 0.1, 0.5, kDefaultEase},
      {"Module11Start_Fun", "Tool3_MU", "Markers/Tool3_MU_ScenePos", 0, 0.4, Ease::Linear},
      {"Module13Start_Fun", "Tool5_MU", "Markers/Tool5_MU_ScenePos", 0, 0.4, Ease::Linear},
      {"MU_Tool2_StartAnim", "EyeShadowKit/Tool2_MU", "EyeShadowKit/Tool2_MU_ScenePos", 0, 0.4, Ease::Linear},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    ASSERT_TRUE(loadQuiet());
    GameObject& o = at(c.object);
    Vec3 goal = at(c.marker).transform().localPosition;
    // Start away from the marker so the move is visible.
    o.transform().localPosition = goal + Vec3{2, -1, 0};
    Vec3 from = o.transform().localPosition;
    double t0 = now();
    Vec3 half, end;
    probe(t0 + c.delay + c.duration / 2, [&] { half = o.transform().localPosition; });
    probe(t0 + c.delay + c.duration + kEps, [&] { end = o.transform().localPosition; });
    call(c.op);
    runFor(c.delay + c.duration + 0.05);
    double e = applyEase(c.ease, 0.5);
    EXPECT_NEAR(half.x, from.x + (goal.x - from.x) * e, 1e-4);
    EXPECT_NEAR(half.y, from.y + (goal.y - from.y) * e, 1e-4);
    EXPECT_NEAR(end.x, goal.x, 1e-5);
    EXPECT_NEAR(end.y, goal.y, 1e-5);
  }
  EXPECT_NE(applyEase(kDefaultEase, 0.5), 0.5);
}

// "Enable the current tool" in a start routine acts on the current card's first input object only
// when that card is the running module's: with no card, or with the card an earlier module left
// (a makeup panel closed before its colour was painted on), it switches nothing on.
TEST_F(RoutinesTest, EnablingTheCurrentToolActsOnlyOnTheRunningModulesCard) {
  enum class Card { None, Earlier, Running };
  for (const char* op : {"Module11Start_Fun", "Module13Start_Fun"})
    for (Card which : {Card::None, Card::Earlier, Card::Running}) {
      SCOPED_TRACE(std::string(op) + (which == Card::None ? " without a card" : which == Card::Earlier ? " after the eye shadow's card" : " with its own card"));
      ASSERT_TRUE(loadQuiet());
      ModulesControl::manager.reset();
      if (which == Card::Earlier) earlierCardWithTool("EyeShadowKit/Tool2_MU");
      if (which == Card::Running) cardWithTool("EyeShadowKit/Tool2_MU");
      std::vector<MakeupTool*> tools = rt.findObjectsOfType<MakeupTool>();
      for (MakeupTool* t : tools) t->setEnabled(false);
      auto& brush = comp<MakeupTool>("EyeShadowKit/Tool2_MU");
      double on = std::string(op) == "Module11Start_Fun" ? 0.45 + 1.48 + 0.05 : 0.45 + 2.9;
      call(op);
      if (which == Card::Running) {
        expectAt(on, [&] { return brush.enabled(); }, "the running module's tool on");
      } else {
        // Looked at just after the switch, before the zoom-in's own card brings its tool.
        std::vector<std::string> switchedOn;
        probe(now() + on + 0.01, [&] {
          for (MakeupTool* t : tools)
            if (t->enabled()) switchedOn.push_back(t->gameObject().path());
        });
        runFor(on + 0.05);
        EXPECT_TRUE(switchedOn.empty()) << switchedOn[0];
      }
      EXPECT_TRUE(Trace::recorded("error").empty());
    }
}

// The pore vacuum stands upright through a drag whose finger crosses the screen's middle column,
// where the drag rule sets the tool's rotation to 0, and after it: its pictures stay unturned and
// its glass tip stays at the top of the pen, towards the face, inside the box that meets the pimples.
TEST_F(RoutinesTest, ThePoreVacuumStaysUprightThroughADragAcrossTheMiddle) {
  // With BLOOM_LEVEL2_SHOTS set to a folder, pictures of the drag go there.
  std::unique_ptr<Shots> shots;
  if (const char* dir = std::getenv("BLOOM_LEVEL2_SHOTS")) shots = std::make_unique<Shots>(dir, 540, 960);
  auto shot = [&](const std::string& name) {
    if (shots) shots->take(rt, "vacuum-" + name);
  };
  GameObject& tool = *level().Tool1;
  auto& vacuum = comp<MakeupTool>("Tool1");
  std::function<GameObject*(GameObject&, std::string_view)> find = [&](GameObject& o, std::string_view name) -> GameObject* {
    if (o.name == name) return &o;
    for (size_t k = 0; k < o.childCount(); ++k)
      if (GameObject* f = find(*o.child(k), name)) return f;
    return nullptr;
  };
  GameObject* cup = find(tool, "Cup");
  GameObject* body = find(tool, "Body");
  ASSERT_TRUE(cup && body);
  tool.transform().localPosition = vacuum.scenePos->transform().localPosition;
  // Only the drag is looked at here: the pen rests beside the face and its way crosses pimples.
  for (PimplePinch* q : rt.findObjectsOfType<PimplePinch>(true)) q->gameObject().getComponent<Collider>()->setEnabled(false);
  vacuum.setEnabled(true);
  tool.getComponent<Collider>()->setEnabled(true);
  frame();
  // Where the tool stands in the scene: its tip is what touches the pimples.
  const Vec2 tipToOrigin = cup->transform().position().xy() - tool.transform().position().xy();
  ASSERT_GT(tipToOrigin.y, 0.5f) << "the tip stands above the tool's origin";

  std::string wrong;
  auto look = [&](const char* when) {
    if (!wrong.empty()) return;
    for (GameObject* part : {cup, body})
      if (wrong.empty() && std::abs(part->transform().rotationZ()) > 1e-3f) wrong = std::string(when) + ": " + part->name + " turned " + std::to_string(part->transform().rotationZ());
    Vec2 tip = cup->transform().position().xy();
    auto k = tool.getComponent<Collider>()->worldCorners();
    Rect box{{std::min({k[0].x, k[1].x, k[2].x, k[3].x}), std::min({k[0].y, k[1].y, k[2].y, k[3].y})},
             {std::max({k[0].x, k[1].x, k[2].x, k[3].x}), std::max({k[0].y, k[1].y, k[2].y, k[3].y})}};
    if (wrong.empty() && !box.contains(tip)) wrong = std::string(when) + ": the tip is outside the box that meets the pimples";
    if (wrong.empty() && box.max.y - box.min.y < box.max.x - box.min.x) wrong = std::string(when) + ": the box lies across the pen";
  };
  look("at rest");

  // The finger presses the pen and goes left; the tool's screen point passes exactly the middle.
  const float half = float(Screen::width() / 2);
  const Vec2 origin = Camera::mainView().worldToScreen(tool.transform().position().xy(), Screen::size());
  const Vec2 press{std::round(origin.x), std::round(origin.y)};
  ASSERT_EQ(es->hitTest(press), &tool) << "the pen is pressed where it is drawn";
  const Vec2 middle{press.x + (half - origin.x), press.y};
  ASSERT_EQ(origin.x + (middle.x - press.x), half) << "the tool's screen point lands on the middle column";
  ASSERT_GT(origin.x, half + 100);
  es->down(press);
  frame();
  int step = 0;
  for (Vec2 p : {Vec2{press.x - 40, press.y}, middle, Vec2{middle.x - 1, middle.y}, Vec2{middle.x - 200, middle.y - 30}}) {
    es->move(p);
    frame();
    look("during the drag");
    shot("drag-" + std::to_string(++step));
  }
  es->up(Vec2{middle.x - 200, middle.y - 30});
  frame();
  look("on release");
  runFor(vacuum.posInterval + 0.2);
  look("back at rest");
  shot("back");
  EXPECT_EQ(wrong, "");
  EXPECT_NEAR(tool.transform().localPosition.x, vacuum.scenePos->transform().localPosition.x, 1e-4) << "it went home";
  EXPECT_NEAR((cup->transform().position().xy() - tool.transform().position().xy()).y, tipToOrigin.y, 1e-4);
}

// Module 11's wand leaves the tube: after the clip it is the tool's own child, where it was.
TEST_F(RoutinesTest, TheMascaraWandMovesOntoTheToolKeepingItsPlace) {
  GameObject& tool = *level().Tool3_MU;
  GameObject* wand = tool.child(0)->child(0);
  ASSERT_NE(wand, nullptr);
  Vec2 before{}, after{};
  double t0 = now();
  probe(t0 + 0.45 + 1.48 - kEps, [&] { before = wand->transform().position().xy(); });
  probe(t0 + 0.45 + 1.48 + kEps, [&] { after = wand->transform().position().xy(); });
  call("Module11Start_Fun");
  runFor(2.2);
  EXPECT_EQ(wand->parent(), &tool);
  EXPECT_NEAR(after.x, before.x, 1e-4);
  EXPECT_NEAR(after.y, before.y, 1e-4);
  // Its brush end is the tool's own point, where the card is painted.
  EXPECT_NEAR(wand->transform().localPosition.x, 0, 0.02);
  EXPECT_NEAR(wand->transform().localPosition.y, 0, 0.02);
}

// The extractor's pinch hands the plug to the pad, the pad carries it off and drops it into
// "ChildObj"; the pad itself keeps no child, so the next pimple's plug is again its child 0.
TEST_F(RoutinesTest, TheBlackheadPlugGoesThroughThePadIntoChildObj) {
  GameObject& pad = *level().Tool5_Anim;
  GameObject& bin = at("ChildObj");
  for (const char* n : {"Pimple_4", "Pimple_5"}) {
    SCOPED_TRACE(n);
    PimplePinch& p = pimple(n);
    GameObject* plug = p.gameObject().child(0);
    ASSERT_EQ(plug->name, "Plug");
    makeCurrent(n);
    double t0 = now();
    GameObject* onPadAt13 = nullptr;
    probe(t0 + 3.13 + kEps, [&] { onPadAt13 = pad.child(0); });
    call("M4Tool1Anim");
    runFor(3.6);
    EXPECT_EQ(onPadAt13, plug);
    EXPECT_EQ(plug->parent(), &bin);
    EXPECT_EQ(pad.childCount(), 0u);
    EXPECT_FALSE(pad.getComponent<SpriteRenderer>()->enabled());
    EXPECT_EQ(p.gameObject().child(0)->name, "Top");
  }
}

// A finger that presses anywhere on most of a tool picks it up.
TEST_F(RoutinesTest, EveryToolIsPickedUpWhereItIsDrawn) {
  ASSERT_TRUE(loadLevel());
  for (auto& g : toolGrips(rt)) {
    EXPECT_GE(g.covered, 0.7f) << g.tool << ": only this share of what is drawn of it picks it up";
  }
}

}  // namespace
}  // namespace level02test
