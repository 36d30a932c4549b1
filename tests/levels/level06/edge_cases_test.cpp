// What level 6's routines do at their edges: the face zoom done before the kit arrives and the
// sequencer's own zoom only after, a pimple module moving on 0.2 s after its last pimple with
// nothing else moving, the red eyes cleared to nothing but still there, the serum pen always
// lifting to the same place, module 11's longer wait, and the rulings the scene is built by.
#include "tests/levels/level06/level06_test_support.h"

namespace level06test {
namespace {

class EdgeCasesTest : public Level6Test {
 protected:
  GameObject& character() { return at("Character"); }
  size_t begun() { return Trace::recorded("module_begin").size(); }
};

// Module 1 zooms onto the face first: at 0.56 s, when the kit starts to slide in, the character is
// at (0, 0) and scale 1.2375; the module's own zoom (the sequencer's) starts only after the kit has
// arrived: its 0.7 s wait runs from the zoom-in at 1.06 s, so the zoom moves from 1.76 s.
TEST_F(EdgeCasesTest, TheFaceIsCloseBeforeTheKitArrivesAndTheModulesZoomComesAfter) {
  ASSERT_TRUE(loadLevel());
  while (Trace::recorded("module_begin").empty() && now() < 1) frame();
  auto begins = Trace::recorded("module_begin");
  ASSERT_FALSE(begins.empty());
  const double t0 = begins[0]["t"].get<double>();
  Vec3 posAtKit, kitAt;
  Vec2 scaleAtKit, scaleBeforeZoom, scaleAfterZoom;
  probe(t0 + 0.56 + 1e-6, [&] {
    posAtKit = character().transform().localPosition;
    scaleAtKit = character().transform().localScale;
    kitAt = at("Tool1Parent").transform().localPosition;
  });
  probe(t0 + 1.76 - 1e-6, [&] { scaleBeforeZoom = character().transform().localScale; });
  probe(t0 + 2.2, [&] { scaleAfterZoom = character().transform().localScale; });
  runTo(t0 + 2.3);
  EXPECT_NEAR(posAtKit.x, 0, 1e-5);
  EXPECT_NEAR(posAtKit.y, 0, 1e-5);
  EXPECT_NEAR(scaleAtKit.x, 1.2375f, 1e-5);
  EXPECT_NEAR(scaleAtKit.y, 1.2375f, 1e-5);
  EXPECT_NEAR(kitAt.x, 10.5f, 1e-3) << "the kit has not moved yet";
  EXPECT_NEAR(scaleBeforeZoom.x, 1.2375f, 1e-5) << "the sequencer's zoom began before the kit arrived";
  EXPECT_GT(scaleAfterZoom.x, 1.2375f + 0.01f) << "the module's own zoom";
}

// ModuleEndPimple asks for the next module 0.2 s after it is called and moves nothing on the way.
TEST_F(EdgeCasesTest, APimpleModuleMovesOnAfterTwoTenthsWithNothingElseMoving) {
  loadPlain();
  steptable::StepTrace on;
  const double t0 = now();
  const size_t before = begun();
  callLevel("ModuleEndPimple");
  expectAt(0.2, [&] { return begun() > before; }, "the next module");
  for (const steptable::Step& s : steptable::stepsSince(t0, 0.2 - 1e-4))
    ADD_FAILURE() << "a step before the next module: " << steptable::show(s);
}

// The end routines without steps of their own hand back after their waits: module 11's 0.75 s
// (level 1's is 0.1 s), module 7's 0.1 s, module 9's 0.75 s with the makeover selection cleared.
TEST_F(EdgeCasesTest, PlainEndRoutinesMoveOnAfterTheirWaits) {
  loadPlain();
  struct Row {
    const char* op;
    double wait;
  };
  for (const Row& r : {Row{"Module11EndFun", 0.75}, Row{"Module7EndFun", 0.1}, Row{"Module9EndFun", 0.75}}) {
    SCOPED_TRACE(r.op);
    MakeoverSelection::Val_Reset = 1;
    const size_t before = begun();
    callLevel(r.op);
    EXPECT_EQ(MakeoverSelection::Val_Reset, std::string(r.op) == "Module9EndFun" ? 0 : 1);
    expectAt(r.wait, [&] { return begun() > before; }, "the next module");
  }
}

// The drops leave the red eyes fully transparent, and the layer stays on.
TEST_F(EdgeCasesTest, TheDropsClearTheRedEyesToNothingAndLeaveTheLayerOn) {
  loadPlain();
  GameObject& red = at("Character/FaceLayers/EyeRedness");
  ASSERT_EQ(red.getComponent<SpriteRenderer>()->color.a, 1);
  makeCurrent("Ch6EyeDrop_1", 0);
  callLevel("Tool3_Drops_Animatin");
  runFor(3.5);
  EXPECT_EQ(red.getComponent<SpriteRenderer>()->color.a, 0);
  EXPECT_TRUE(red.activeInHierarchy());
}

// Wherever the target's PinchPos puts the pen first, it ends at (115, 372) with its bulb at full
// height; the piston and the emptied serum stay where the push left them.
TEST_F(EdgeCasesTest, ThePenAlwaysLiftsToTheSamePlace) {
  for (Vec2 pinchPos : {Vec2{141, 470}, Vec2{-400, 900}, Vec2{0, 0}}) {
    SCOPED_TRACE(pinchPos.x);
    loadPlain();
    PimplePinch& target = pimple("Ch6Circle_1");
    target.PinchPos = pinchPos;
    makeCurrent("Ch6Circle_1", 0);
    callLevel("Tool4Animation");
    runFor(3.2);
    GameObject& pen = at("M4_Tool4/Pen");
    EXPECT_NEAR(pen.transform().localPosition.x, 115, 1e-3);
    EXPECT_NEAR(pen.transform().localPosition.y, 372, 1e-3);
    EXPECT_NEAR(pen.child(1)->transform().localScale.y, 1, 1e-5) << "the bulb";
    EXPECT_NEAR(pen.child(2)->transform().localScale.y, 0, 1e-5) << "the serum";
    EXPECT_NEAR(pen.child(3)->transform().localPosition.y, 206.1f, 1e-3) << "the piston";
    EXPECT_EQ(at("Character").child(0)->child(8)->getComponent<SpriteRenderer>()->color.a, 0) << "the dark circles";
  }
}

// Level 6's pimples are named with a prefix of their own, so the pipette loads level 6's controller
// for them, never level 1's.
TEST_F(EdgeCasesTest, PimpleNamesLoadLevelSixsOwnPipetteControllers) {
  ASSERT_TRUE(loadLevel());
  for (PimplePinch* p : rt.findObjectsOfType<PimplePinch>(true)) {
    const std::string base = p->SpriteBase ? p->SpriteBase->name : std::string();
    SCOPED_TRACE(base);
    EXPECT_EQ(base.rfind("Ch6", 0), 0u) << "a prefix of level 6's own before the first _";
    for (const auto& step : p->pinchAnimation) {
      auto* tool = step.pinchTool ? step.pinchTool->getComponent<MakeupTool>() : nullptr;
      if (!tool || tool->pinchAnimationFunc.calls.empty() || tool->pinchAnimationFunc.calls[0].call != "Tool2Animation") continue;
      const std::string controller = "AnimFolder/" + base + "_Animator";
      EXPECT_TRUE(fs::exists(buildDir() / "assets/Resources" / (controller + ".controller.json"))) << controller;
    }
  }
}

// The scene binds exactly one of module 9's two start routines, and the spa rinse (module 3) does
// not zoom: its card covers the leftover at once, before the routine takes it away.
TEST_F(EdgeCasesTest, ModuleNineBindsOneStartRoutineAndTheRinseHasNoZoom) {
  json doc = json::parse(readText(buildDir() / "scenes/Face6_Treatment.json"));
  const json& modules = steptable::moduleList(doc);
  int bound = 0;
  for (const json& call : modules.at(8).at("startFunction")) bound += call["call"] == "Module9StartFun" || call["call"] == "Module9StartFunction";
  EXPECT_EQ(bound, 1);
  EXPECT_EQ(modules.at(2).at("startFunction").at(0).at("call"), "SpaModule3Fun");
  EXPECT_FALSE(modules.at(2).value("haveZoom", false));
}

// Tools rest unturned; the cream that its pinch leaves turned and the drops come back to their
// places after the pinch.
TEST_F(EdgeCasesTest, TurnedPinchToolsComeBackUpright) {
  ASSERT_TRUE(loadLevel());
  for (MakeupTool* t : rt.findObjectsOfType<MakeupTool>(true))
    EXPECT_EQ(t->gameObject().transform().localEulerAngles.z, 0) << t->gameObject().path() << " is built turned";
  EXPECT_TRUE(at("Tool1Parent/M1_Tool3").getComponent<MakeupTool>()->havePinchedEndPos);
}

// A finger that presses on most of a tool picks it up.
TEST_F(EdgeCasesTest, EveryToolIsPickedUpWhereItIsDrawn) {
  ASSERT_TRUE(loadLevel());
  for (auto& g : toolGrips(rt)) EXPECT_GE(g.covered, 0.7f) << g.tool << ": only this share of what is drawn of it picks it up";
}

// A makeup tool that its module's start routine brings in with sfx 9 is heard once as it arrives:
// the card the sequencer makes for it plays no sound of its own.
TEST_F(EdgeCasesTest, MakeupToolsBroughtInWithSfxNineSoundOnce) {
  json doc = json::parse(readText(buildDir() / "scenes/Face6_Treatment.json"));
  const json modules = steptable::moduleList(doc);
  for (int m : {10, 12}) {
    SCOPED_TRACE(m + 1);
    steptable::StepTrace on;
    double t0 = now();
    size_t cards = Trace::recorded("card_ready").size();
    ASSERT_TRUE(loadEdited([&](json& d) { steptable::moduleList(d) = json::array({modules.at(size_t(m))}); }));
    while (Trace::recorded("card_ready").size() == cards && now() - t0 < 10) frame();
    ASSERT_EQ(Trace::recorded("card_ready").size(), cards + 1) << "the module's card was never made";
    runFor(0.5);
    size_t sounds = 0;
    for (const steptable::Step& s : steptable::stepsSince(t0, now() - t0))
      if (s.verb == "sound") {
        ++sounds;
        EXPECT_EQ(s.target, "LevelFrame/SoundObj/Sfx9") << steptable::show(s);
      }
    EXPECT_EQ(sounds, 1u);
  }
}

}  // namespace
}  // namespace level06test
