// What the level's edge-case list and its rulings ask of level 7, on the level's own scene: when
// the serum pen's opening sound stops and the pen is handed over, what the plug pull stretches and
// fades, the order of AnimateIt and NextPinch in the eye cream, the lip gloss the sequencer hands
// over, and the scene's tools and targets as the rulings lay them out.
#include <set>

#include "engine/audio/audio.h"
#include "engine/render/draw_list.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scratch/scratch_card.h"
#include "pipeline/makeup_tool.h"
#include "pipeline/modules_control.h"
#include "pipeline/pimple_pinch.h"
#include "tests/levels/level07/level07_test_support.h"

namespace level07test {
namespace {

constexpr double kEps = 1e-6;

class EdgeCasesTest : public Level7Test {
 protected:
  void after(double t, std::function<void()> fn) { probe(now() + t, std::move(fn)); }
  float alpha(const std::string& path) { return at(path).getComponent<SpriteRenderer>()->color.a; }
};

// The pen's opening sound is cut 0.65 s after it starts (1.5 s in) and the pen is handed over
// 4.15 s after the call, not a frame earlier.
TEST_F(EdgeCasesTest, ThePenOpeningCutsItsSoundAndHandsOverAtFourPointOneFive) {
  loadPlain();
  makeCurrentAt(eyeBagPath(), 0);
  auto& pen = comp<MakeupTool>("FC_Tool4/Pen");
  pen.setEnabled(false);
  auto* source = at("LevelFrame/SoundObj").child(6)->getComponent<AudioSource>();
  bool playingDuring = false, playingAfter = true;
  callLevel("Tool4_StartAnim_fun");
  after(1.5 + 0.3, [&] { playingDuring = source->isPlaying(); });
  after(2.15 + 2 * kEps + 1.0 / 60, [&] { playingAfter = source->isPlaying(); });
  expectAt(4.15, [&] { return pen.isActiveAndEnabled(); }, "the pen handed over");
  EXPECT_TRUE(playingDuring);
  EXPECT_FALSE(playingAfter);
}

// The plug pull stretches only child 1 of the pimple, in y, and fades child 1 of the pimple's own
// holder (its mark): not the pimple's child 1, not another pimple's mark.
TEST_F(EdgeCasesTest, ThePlugPullStretchesOnlyTheTopAndFadesOnlyThisPimplesMark) {
  loadPlain();
  const std::string p = pimplePath("Pimple_2");
  makeCurrentAt(p, 0);
  GameObject& pimple = at(p);
  const Vec2 pimpleScale = pimple.transform().localScale;
  callLevel("M1Tool1Anim");
  // Read by name: once the plug has gone (3.15 s), the top is the pimple's child 0.
  GameObject& top = *pimple.child(1);
  Vec2 topMid{}, topEnd{};
  after(1.47 + 0.3 + 0.05, [&] { topMid = top.transform().localScale; });
  runFor(3.6);
  topEnd = top.transform().localScale;
  EXPECT_NEAR(topMid.y, 1.25, 1e-4);
  EXPECT_NEAR(topMid.x, 1, 1e-6);
  EXPECT_NEAR(topEnd.y, 1.618255, 1e-4);
  EXPECT_NEAR(topEnd.x, 1, 1e-6);
  EXPECT_NEAR(pimple.transform().localScale.x, pimpleScale.x, 1e-6);
  EXPECT_NEAR(pimple.transform().localScale.y, pimpleScale.y, 1e-6);
  EXPECT_EQ(alpha(holderPath("Pimple_2") + "/Mark"), 0);
  EXPECT_EQ(alpha(p + "/Top"), 1) << "the pimple's own child 1 is stretched, not faded";
  for (const char* other : {"Pimple_1", "Pimple_3"}) EXPECT_EQ(alpha(holderPath(other) + "/Mark"), 1) << other;
  EXPECT_EQ(at("ChildObj").childCount(), 1u) << "the plug went to ChildObj";
}

// M4Tool2Anim starts the target's frames 0.4 s before NextPinch, seen as the overlay coming on
// (1.99 s) and the cream tube's flight back to its place (2.39 s).
TEST_F(EdgeCasesTest, TheEyeCreamStartsItsFramesBeforeNextPinch) {
  loadPlain();
  makeCurrentAt(eyeBagPath(), 1);
  PimplePinch& p = comp<PimplePinch>(eyeBagPath());
  std::string overlay = p.childBase->path();
  std::string home = steptable::localPos(*comp<MakeupTool>("M4_Tool2").scenePos);
  steptable::StepTrace on;
  double t0 = now();
  callLevel("M4Tool2Anim");
  runFor(2.6);
  double frames = -1, next = -1;
  for (auto& s : steptable::stepsSince(t0, 2.6)) {
    if (s.verb == "switch" && s.target == overlay && s.value == "on" && frames < 0) frames = s.t;
    if (s.verb == "tween" && s.target == "M4_Tool2" && s.value.rfind("position " + home, 0) == 0 && next < 0) next = s.t;
  }
  EXPECT_NEAR(frames, 1.99, 1e-5);
  EXPECT_NEAR(next, 2.39, 1e-5);
}

// Module10Start_fun brings the gloss in and opens it but leaves the hand-over to the sequencer.
TEST_F(EdgeCasesTest, ModuleTenStartDoesNotHandTheGlossOver) {
  loadPlain();
  MakeupTool& gloss = cardWithOffTool("MU_Tool3");
  callLevel("Module10Start_fun");
  runFor(0.8 + 0.46 + 1.37 + 0.03 + 1.0);
  EXPECT_FALSE(gloss.isActiveAndEnabled());
  EXPECT_EQ(at("MU_Tool3").child(1)->name, "Wand") << "the wand the clip drew out stays on the tool";
}

// The end routines hand back after the table's waits: NextModule comes at the sum of them.
TEST_F(EdgeCasesTest, EachEndRoutineMovesOnAfterItsWaits) {
  struct Case {
    const char* op;
    double at;
  };
  const double brk = 6.56;
  for (const Case& c : {Case{"Module1End_fun", 0.2 + brk + 0.1}, Case{"Module2End_fun", 0.4}, Case{"Module3End_fun", 0.1 + brk + 0.57},
                        Case{"Module4End_fun", 0.16}, Case{"Module5End_fun", 0.1 + brk + 0.1}, Case{"Module8End_fun", 0.1 + brk + 0.1}}) {
    SCOPED_TRACE(c.op);
    ASSERT_TRUE(loadLevel7());
    ModulesControl* mc = ModulesControl::instance.get();
    runFor(0.1);
    int before = mc->scratchNum;
    callLevel(c.op);
    expectAt(c.at, [&] { return mc->scratchNum != before; }, std::string(c.op) + " moved on");
  }
}

// The rulings as the scene lays them out.
TEST_F(EdgeCasesTest, TheSceneIsLaidOutAsTheRulingsSay) {
  ASSERT_TRUE(loadLevel7());
  auto& modules = comp<MakeUp>("Modules").makeUpModules;
  ASSERT_EQ(modules.size(), 10u);
  // Module 6 hides its leftover 1.05 s after asking for the zoom-in: it must not zoom.
  EXPECT_FALSE(modules[5].haveZoom);
  // Module 4 has one target; its pinch steps are the pen and the cream.
  ASSERT_EQ(modules[3].pimples.size(), 1u);
  EXPECT_EQ(modules[3].pimples[0].pimpleObj->name, "EyeBag");
  // Each module-1 pimple is child 0 of a holder of its own whose child 1 is its mark.
  for (const Pimple& p : modules[0].pimples) {
    GameObject* holder = p.pimpleObj->parent();
    ASSERT_TRUE(holder);
    EXPECT_EQ(holder->child(0), p.pimpleObj.get());
    EXPECT_EQ(holder->child(1)->name, "Mark");
    EXPECT_EQ(holder->childCount(), 3u) << "the mark belongs to this pimple alone";
  }
  // Tools rest unturned; only the tools with a named opening wait for it (the gloss is handed over
  // by the sequencer after Module10Start_fun); the tools a start routine brings in with a sound of
  // its own have no arrival sound.
  std::set<std::string> opening;
  for (MakeupTool* t : rt.findObjectsOfType<MakeupTool>(true)) {
    EXPECT_FLOAT_EQ(t->transform().localEulerAngles.z, 0) << t->gameObject().name;
    if (t->haveStartAnimation) opening.insert(t->gameObject().name);
  }
  EXPECT_EQ(opening, (std::set<std::string>{"FC_Tool1", "Pen", "M4_Tool2", "SpaTool_1", "SpaTool_3"}));
  EXPECT_FALSE(comp<MakeupTool>("MU_Tool3").sceneSfx);
  EXPECT_FALSE(comp<MakeupTool>("FC_Tool4/Pen").sceneSfx);
  // The pen's kit leaves through the pen: it comes back to the marker its start routine used.
  auto& pen = comp<MakeupTool>("FC_Tool4/Pen");
  EXPECT_TRUE(pen.dependendOnParent);
  EXPECT_EQ(pen.parentScenePos.get(), &at("Markers/FC_Tool4_PosIn"));
}

// The pen's press pose puts its tip on the one target, so the press lands where it is drawn.
TEST_F(EdgeCasesTest, ThePressPoseHoldsThePenTipOnTheTarget) {
  ASSERT_TRUE(loadLevel7());
  GameObject& kit = at("FC_Tool4");
  kit.transform().localPosition = at("Markers/FC_Tool4_PosIn").transform().localPosition;
  GameObject& pen = at("FC_Tool4/Pen");
  pen.transform().localPosition = {-102, 605, 0};
  rt.step(0);
  Vec2 tip = pen.child(0)->transform().position().xy();
  Vec2 target = at(eyeBagPath()).transform().position().xy();
  EXPECT_NEAR(tip.x, target.x, 0.05);
  EXPECT_NEAR(tip.y, target.y, 0.05);
}

// A finger that presses anywhere on most of a tool picks it up.
TEST_F(EdgeCasesTest, EveryToolIsPickedUpWhereItIsDrawn) {
  ASSERT_TRUE(loadLevel7());
  for (auto& g : toolGrips(rt)) EXPECT_GE(g.covered, 0.7f) << g.tool << ": only this share of what is drawn of it picks it up";
}

// A tool that its module's start routine brings in with a sound of its own arrives with that one
// sound: the pen's kit with sfx 0 (before its opening's sfx 6), the gloss with sfx 5.
TEST_F(EdgeCasesTest, ThePenAndTheGlossSoundOnceOnArrival) {
  struct Case {
    size_t module;
    double seconds;  // past the tool's arrival, before anything else of the module sounds
    size_t sfx;
  };
  json doc = json::parse(readText(buildDir() / "scenes/Face7_Treatment.json"));
  for (const Case& c : {Case{3, 2.0, 0}, Case{9, 3.5, 5}}) {
    SCOPED_TRACE(c.module + 1);
    json own = steptable::moduleList(doc).at(c.module);
    steptable::StepTrace on;
    double t0 = now();
    ASSERT_TRUE(loadEdited(kScene, [&](json& d) { steptable::moduleList(d) = json::array({own}); }));
    runFor(c.seconds);
    std::vector<std::string> sounds;
    for (auto& s : steptable::stepsSince(t0, now() - t0))
      if (s.verb == "sound") sounds.push_back(s.target);
    EXPECT_EQ(sounds, (std::vector<std::string>{at("LevelFrame/SoundObj").child(c.sfx)->path()}));
  }
}

// Every card counts only what the player can see: its surface's opaque pixels lie on the screen,
// outside the caption plate and not under the front hair when the card draws below it. Less than
// 3 % hidden leaves every card finishable (erase ends at 96 %, restore at 5 %).
TEST_F(EdgeCasesTest, EveryCardCountsOnlyWhatIsVisible) {
  ASSERT_TRUE(loadLevel7());
  rt.step(0);
  auto& hair = *at(std::string(kLayers) + "/HairFront").getComponent<SpriteRenderer>();
  Rect caption = uiScreenQuad(at("LevelFrame/LV_Txt"), Screen::size())->bounds();
  for (MakeUpModule& m : comp<MakeUp>("Modules").makeUpModules) {
    if (m.moduleType != ModuleType::MakeOver) continue;
    auto* pos = m.pos->getComponent<SpriteRenderer>();
    // The placeholder shows the card's own surface, so its pixels are the card's.
    ASSERT_EQ(pos->sprite, m.data.at(0).sprite) << m.pos->name;
    CardSight seen = cardSight(*pos, hair, caption);
    ASSERT_GT(seen.counted, 0) << m.pos->name;
    EXPECT_LT(double(seen.hidden) / double(seen.counted), 0.03) << m.pos->name << ": " << seen.hidden << " of " << seen.counted << " pixels out of sight";
  }
}

}  // namespace
}  // namespace level07test
