// What matters at the edges of level 9's routines: the cream that must leave the cut's redness
// gone for good, the vacuum's fixed tween id, what the push leaves behind, the end routines' waits,
// the mist that the sequencer hands over, the spatula that stays with its jar's tool and module
// 9's late zoom. Each routine runs on the level's own scene with plain modules in place of its own.
#include "engine/fx/animation.h"
#include "engine/tween/tween.h"
#include "tests/levels/level09/level09_test_support.h"

namespace level09test {
namespace {

class EdgeCasesTest : public Level9Test {
 protected:
  void run(const char* op) { callOperation(controller(), op); }
};

// The 20 s fade started 1.13 s in is killed when the step ends at 2.88 s: the redness stays at 0
// from then on, instead of coming back under the still-running fade.
TEST_F(EdgeCasesTest, TheCutsRednessIsGoneForGoodWhenTheCreamStepEnds) {
  loadPlain();
  makeCurrent(kCut, 0);
  double t0 = now();
  run("M1_Tool1Animation");
  probe(t0 + 2.8, [&] { EXPECT_GT(alpha(kCut), 0.5) << "still fading slowly before the step ends"; });
  for (double t : {2.88 + 1.0 / 60, 2.88 + 1.0, 2.88 + 5.0, 1.13 + 20.0 + 0.5})
    probe(t0 + t, [&, t] { EXPECT_EQ(alpha(kCut), 0) << "at " << t << " s"; });
  runTo(t0 + 1.13 + 20.0 + 0.6);
  EXPECT_FALSE(at(kFace + "FaceCut").getComponent<SpriteRenderer>()->enabled());
  EXPECT_EQ(alpha(kFace + "FaceCut/Bruise"), 0);
  EXPECT_NEAR(at(kCut + "/Balm").transform().localScale.x, 1.35548, 1e-5);
  EXPECT_NEAR(at(kCut + "/Balm").transform().localScale.y, 1.236876, 1e-5);
}

// The vacuum plays and pauses the tweens of id "Pimple_1" whatever target is current.
TEST_F(EdgeCasesTest, TheVacuumThrobsThePimpleNamedForItsTweenWhicheverTargetIsCurrent) {
  loadPlain();
  makeCurrent(kCut, 0);
  comp<PimplePinch>(kCut).pinchAnimation[0].pinchTool = Ref<GameObject>(&at("M2_Tool1"));
  double t0 = now();
  run("M2_Tool1Animtion");
  probe(t0 + 0.39, [&] { EXPECT_FALSE(engine::isTweenPlaying("Pimple_1")); });
  probe(t0 + 0.5, [&] { EXPECT_TRUE(engine::isTweenPlaying("Pimple_1")); });
  probe(t0 + 0.76, [&] { EXPECT_FALSE(engine::isTweenPlaying("Pimple_1")) << "paused at 0.75 s"; });
  runTo(t0 + 0.8);
  // The cut's own SpriteBase took the squeeze; the pimple keeps the scale its paused throb left.
  EXPECT_NEAR(at(kCut).transform().localScale.x, 0.8203304, 1e-5);
  EXPECT_GT(at(kPimple).transform().localScale.x, 1.0f);
}

TEST_F(EdgeCasesTest, ThePushLeavesTheHeadGoneTheRednessEnlargedAndThePushToolAway) {
  loadPlain();
  makeCurrent(kPimple, 0);
  double t0 = now();
  run("Pimple_PushAnim");
  runTo(t0 + 1.6 + 0.4 + 0.05);
  EXPECT_EQ(at(kPimple + "/Head").transform().localScale.x, 0);
  EXPECT_EQ(at(kPimple + "/Head").transform().localScale.y, 0);
  EXPECT_NEAR(at(kPimple + "/Red").transform().localScale.x, 1.219021, 1e-5);
  EXPECT_NEAR(at(kPimple + "/Red").transform().localScale.y, 1.176471, 1e-5);
  EXPECT_NEAR(at(kPimple + "/Bulge").transform().localScale.y, 0.7977918, 1e-5);
  EXPECT_NEAR(at("PushTool").transform().position().x, -12, 1e-4);
  EXPECT_FALSE(at("PushTool").getComponent<engine::Animation>()->enabled());
}

// When the next module begins after each end routine: the four breaks after 0.1 s, the tool-4 break
// 0.8 s later, the plain ends after their one wait.
struct EndCase {
  const char* op;
  double nextAt;
};
class EndRoutineTest : public EdgeCasesTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndRoutineTest, TheNextModuleBeginsAfterTheTablesWaits) {
  loadPlain();
  double t0 = now();
  size_t before = traceTimes("module_begin").size();
  run(GetParam().op);
  runTo(t0 + GetParam().nextAt + 0.1);
  auto begins = traceTimes("module_begin");
  ASSERT_EQ(begins.size(), before + 1);
  EXPECT_NEAR(begins.back() - t0, GetParam().nextAt, 1e-5);
}

INSTANTIATE_TEST_SUITE_P(Ends, EndRoutineTest,
                         ::testing::Values(EndCase{"Tool2End_Fun", 0.1 + 6.56 + 0.1}, EndCase{"Tool6End_Fun", 0.1 + 6.56 + 0.1},
                                           EndCase{"Tool8End_Fun", 0.1 + 6.56 + 0.1}, EndCase{"Tool10End_Fun", 0.1 + 6.56 + 0.1},
                                           EndCase{"Tool4End_Fun", 0.8 + 0.1 + 6.56 + 0.1}, EndCase{"Tool3End_Fun", 0.8},
                                           EndCase{"Tool7End_Fun", 0.1}));

TEST_F(EdgeCasesTest, TheMistIsNotSwitchedOnByItsOwnOpening) {
  loadPlain();
  cardWithTool("Tool14_Parent");
  auto* mist = at("Tool14_Parent").getComponent<MakeupTool>();
  mist->setEnabled(false);
  double t0 = now();
  run("Module12Start_Fun");
  runTo(t0 + 3.35 + 0.03 + 0.2);
  EXPECT_FALSE(mist->enabled());
}

TEST_F(EdgeCasesTest, TheLiftedSpatulaStaysWithTheJarsToolWhenTheToolMoves) {
  loadPlain();
  double t0 = now();
  run("Module10Start_fun");
  runTo(t0 + 2.63 + 0.05);
  GameObject& spatula = *at("Tool12_Parent").child(1);
  ASSERT_EQ(spatula.name, "Spatula");
  Vec3 before = spatula.transform().position();
  Vec3 toolBefore = at("Tool12_Parent").transform().position();
  Tween::moveWorld(at("Tool12_Parent"), toolBefore + Vec3{-3, 1, 0}, 0.2);
  runFor(0.3);
  Vec3 after = spatula.transform().position();
  EXPECT_NEAR(after.x - before.x, -3, 1e-4);
  EXPECT_NEAR(after.y - before.y, 1, 1e-4);
}

// Module 9 asks for its zoom 0.7 s in: the character starts to move 0.7 s after that.
TEST_F(EdgeCasesTest, ModuleNineAsksForItsZoomSevenTenthsOfASecondIn) {
  loadPlain();
  MakeUpModule* m = ModulesControl::instance->currentModule();
  ASSERT_TRUE(m);
  m->haveZoom = true;
  m->character = Ref<GameObject>(&at("Character"));
  m->characterScale = {2, 2};
  double t0 = now();
  run("Module9Start_fun");
  auto scale = [&] { return at("Character").transform().localScale.x; };
  probe(t0 + 0.7 + 0.7 - 0.02, [&] { EXPECT_EQ(scale(), 1) << "not before the zoom's own 0.7 s"; });
  probe(t0 + 0.7 + 0.7 + 0.1, [&] { EXPECT_GT(scale(), 1); });
  runTo(t0 + 1.6);
}

}  // namespace
}  // namespace level09test
