// What level 1's routines do at their edges: a pimple number the head change or the tweezers have
// no place for, a head holder down to one head, the table always lowered, the tweezers' own parts
// kept apart from what they pull, one start routine bound to module 9, and the tools a pinch leaves
// turned coming back upright.
#include "engine/fx/animation.h"
#include "tests/levels/level01/level01_test_support.h"

namespace level01test {
namespace {

class EdgeCasesTest : public Level1Test {
 protected:
  void SetUp() override {
    Level1Test::SetUp();
    loadPlain();
  }
  GameObject& extractor() { return at("Table/M2_Tool1"); }
  GameObject& tray() { return at("TraySpace/TrayObj"); }
};

// A pimple whose number is neither 1 nor 2 gets no new head and no tray show: the used head goes
// to the tray at the end of the twist, and the step is finished 0.26 s after the twist ends.
TEST_F(EdgeCasesTest, HeadChangeWithAnotherNumberDropsTheHeadAtOnceAndFinishesAfterTheTwist) {
  makeCurrent("Ch1SpotB_1", 0);
  PimplePinch& p = pimple("Ch1SpotB_1");
  p.SpriteBase->name = "Ch1SpotB_7";
  GameObject* used = extractor().child(2);
  const size_t heads = at("Table/Heads").childCount();
  callLevel("M2Tool1Anim");
  // The twist ends 1.6 s in (0.1 + 0.6 + 0.9).
  expectAt(1.6, [&] { return used->parent() == &tray(); }, "the used head on the tray");
  EXPECT_EQ(at("Table/Heads").childCount(), heads) << "no fresh head taken";
  EXPECT_FALSE(tray().getComponent<SpriteRenderer>()->enabled()) << "the tray stays hidden";
  // expectAt has run 0.05 s past the twist's end; the frames start 0.26 s after it.
  expectAt(0.21, [&] { return p.childBase->activeSelf(); }, "the step's frames");
}

// The head for pimple 2 is the holder's second, unless only one is left: then it is the first.
TEST_F(EdgeCasesTest, PimpleTwoTakesTheOnlyHeadLeft) {
  GameObject& holder = at("Table/Heads");
  holder.child(0)->setParent(&at("ChildObj"), true);  // pimple 1's head is gone already
  GameObject* only = holder.child(0);
  ASSERT_EQ(only->name, "Head_2");
  makeCurrent("Ch1SpotB_2", 0);
  callLevel("M2Tool1Anim");
  expectAt(0.1, [&] { return only->activeSelf(); }, "the remaining head shown");
  runFor(2.4);
  EXPECT_EQ(only->parent(), &extractor()) << "screwed onto the tool";
  runFor(1.0);
  EXPECT_EQ(extractor().child(2), only) << "the used head has gone to the tray, the new one is child 2";
}

// With both heads there, pimple 2 takes the second.
TEST_F(EdgeCasesTest, PimpleTwoTakesTheSecondHeadWhileBothAreThere) {
  GameObject* second = at("Table/Heads").child(1);
  makeCurrent("Ch1SpotB_2", 0);
  callLevel("M2Tool1Anim");
  runFor(2.5);
  EXPECT_EQ(second->parent(), &extractor());
  EXPECT_FALSE(at("Table/Heads").child(0)->activeSelf()) << "the first head is left alone";
}

// The tweezers for a pimple number other than 1, 2 or 3 play their clip where they are.
TEST_F(EdgeCasesTest, TweezersForAnotherNumberPlayInPlace) {
  makeCurrent("Ch1SpotC_1", 0);
  GameObject& tweezers = at("TuserObj");
  const Vec3 before = tweezers.transform().localPosition;
  level().TuserFun(5);
  runFor(0.3);
  EXPECT_EQ(tweezers.transform().localPosition, before) << "no placement and no slide";
  EXPECT_FALSE(tweezers.child(0)->getComponent<SpriteRenderer>()->enabled());
  runFor(0.05);
  EXPECT_TRUE(tweezers.getComponent<Animation>()->isPlaying("Ch1SpotC_1_Anim"));
}

// The tweezers keep their two arms; what they pull out is their child 2 only while they hold it,
// then it is put away, so the next pimple's pull is its own and not the last one's.
TEST_F(EdgeCasesTest, EachPullLeavesTheTweezersWithTheirTwoArms) {
  GameObject& tweezers = at("TuserObj");
  for (const char* n : {"Ch1SpotC_1", "Ch1SpotC_2"}) {
    SCOPED_TRACE(n);
    makeCurrent(n, 0);
    GameObject* plug = pimple(n).gameObject().child(0);
    level().TuserFun(Level1Template::pimpleNumber());
    runFor(0.6);
    EXPECT_EQ(tweezers.child(2), plug) << "held while the clip pulls";
    runFor(0.6);
    EXPECT_EQ(tweezers.childCount(), 2u);
    EXPECT_EQ(plug->parent(), &at("ChildObj"));
    EXPECT_FALSE(plug->getComponent<SpriteRenderer>()->enabled());
  }
}

// ModuleEndPimple lowers the table to -14.86 and asks for the next module 0.4 s after the call,
// wherever the table is.
TEST_F(EdgeCasesTest, ModuleEndPimpleAlwaysLowersTheTableBeforeMovingOn) {
  at("Table").transform().localPosition = {1, -3, 0};
  const size_t begun = Trace::recorded("module_begin").size();
  callLevel("ModuleEndPimple");
  expectAt(0.4, [&] { return Trace::recorded("module_begin").size() > begun; }, "the next module");
  EXPECT_NEAR(at("Table").transform().localPosition.y, -14.86f, 1e-4);
}

// The end routines without steps of their own hand back after their table's wait; module 9's
// clears the makeover selection first.
TEST_F(EdgeCasesTest, PlainEndRoutinesMoveOnAfterTheirWaits) {
  struct Row {
    const char* op;
    double wait;
  };
  for (const Row& r : {Row{"Module7EndFun", 0.1}, Row{"Module11EndFun", 0.1}, Row{"Module9EndFun", 0.75}}) {
    SCOPED_TRACE(r.op);
    MakeoverSelection::Val_Reset = 1;
    const size_t begun = Trace::recorded("module_begin").size();
    callLevel(r.op);
    EXPECT_EQ(MakeoverSelection::Val_Reset, std::string(r.op) == "Module9EndFun" ? 0 : 1);
    expectAt(r.wait, [&] { return Trace::recorded("module_begin").size() > begun; }, "the next module");
  }
}

// The scene binds exactly one of module 9's two start routines.
TEST_F(EdgeCasesTest, ModuleNineBindsOneStartRoutine) {
  json doc = json::parse(readText(buildDir() / "scenes/Face1_Treatment.json"));
  const json& m9 = steptable::moduleList(doc).at(8);
  int bound = 0;
  for (const json& call : m9.at("startFunction")) bound += call["call"] == "Module9StartFun" || call["call"] == "Module9StartFunction";
  EXPECT_EQ(bound, 1);
}

// A pinch tool that its routine leaves turned flies back to its place upright.
TEST_F(EdgeCasesTest, TurnedPinchToolsComeBackUpright) {
  for (const char* tool : {"Tool1Parent/M1_Tool3", "Table/M2_Tool1"}) {
    auto* t = at(tool).getComponent<MakeupTool>();
    EXPECT_TRUE(t->havePinchedEndPos) << tool;
    EXPECT_EQ(at(tool).transform().localEulerAngles.z, 0) << tool << " is built unturned";
  }
}

// A finger that presses anywhere on most of a tool picks it up (the colliders are the working
// ends), and the level's own makeup tools are no exception though their pictures are turned.
TEST_F(EdgeCasesTest, EveryToolIsPickedUpWhereItIsDrawn) {
  ASSERT_TRUE(loadLevel());
  for (auto& g : toolGrips(rt)) EXPECT_GE(g.covered, 0.7f) << g.tool << ": only this share of what is drawn of it picks it up";
}

// A makeup tool that its module's start routine brings in with sfx 9 is heard once as it arrives:
// the card the sequencer makes for it after the zoom plays no sound of its own. Each module runs as
// the scene has it, alone, from its start routine to its card.
TEST_F(EdgeCasesTest, MakeupToolsBroughtInWithSfxNineSoundOnce) {
  json doc = json::parse(readText(buildDir() / "scenes/Face1_Treatment.json"));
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
    std::string heard;
    size_t sounds = 0;
    for (const steptable::Step& s : steptable::stepsSince(t0, now() - t0))
      if (s.verb == "sound") {
        ++sounds;
        heard += "  " + steptable::show(s) + "\n";
        EXPECT_EQ(s.target, "LevelFrame/SoundObj/Sfx9");
      }
    EXPECT_EQ(sounds, 1u) << heard;
  }
}

}  // namespace
}  // namespace level01test
