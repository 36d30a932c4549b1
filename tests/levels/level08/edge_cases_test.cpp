// What matters at the edges of level 8's routines: the nose tool's fixed poses, the eye drops
// handing themselves over, the long end of module 11, the advert break's overlay reset, and the
// cream pinch leaving nothing of the pimple or its mark. Each routine runs on the level's own scene
// with plain modules in place of its own.
#include "engine/render/canvas.h"
#include "engine/render/ui_image.h"
#include "tests/levels/level08/level08_test_support.h"

namespace level08test {
namespace {


class EdgeCasesTest : public Level8Test {
 protected:
  Component& controller() { return *at("Controller").getComponentByTypeName("Face8_Treatment"); }
  void run(const char* op) { callOperation(controller(), op); }
};

// The nose tool turns at once and stays turned, and rests at its fixed pose wherever it pressed.
class NosePoseTest : public EdgeCasesTest, public ::testing::WithParamInterface<Vec2> {};

TEST_P(NosePoseTest, TurnsAtOnceNeverTurnsBackAndRestsAtTheFixedPose) {
  loadPlain();
  makeCurrent(kNose, 0);
  comp<PimplePinch>(kNose).PinchPos = GetParam();
  GameObject& head = at("FC_Tool3/Head");
  double t0 = now();
  run("Tool3Animation");
  probe(t0 + 1.0 / 60, [&] { EXPECT_NEAR(head.transform().localEulerAngles.z, -23.12, 1e-3) << "turned at once"; });
  runTo(t0 + 3.4 + 0.5);
  EXPECT_NEAR(head.transform().localEulerAngles.z, -23.12, 1e-3) << "never turned back";
  EXPECT_NEAR(head.transform().localPosition.x, -262, 1e-3);
  EXPECT_NEAR(head.transform().localPosition.y, 245, 1e-3);
  EXPECT_EQ(at(kFace + "UglyNose").getComponent<SpriteRenderer>()->color.a, 0);
}

INSTANTIATE_TEST_SUITE_P(PinchPositions, NosePoseTest, ::testing::Values(Vec2{-137, 398}, Vec2{40, -60}, Vec2{-400, 700}));

TEST_F(EdgeCasesTest, TheEyeDropsHandThemselvesOverWhateverThePinchToolIs) {
  loadPlain();
  // The red eye's step names another tool: the opening still hands over the drops.
  comp<PimplePinch>(kRedEye).pinchAnimation[0].pinchTool = Ref<GameObject>(&at("Tool1/Tube"));
  makeCurrent(kRedEye, 0);
  auto* drops = at("Tool4_Drops/Tool4").getComponent<MakeupTool>();
  auto* other = at("Tool1/Tube").getComponent<MakeupTool>();
  double t0 = now();
  run("Tool2_StartAnim_fun");
  probe(t0 + 2.0, [&] { EXPECT_FALSE(drops->enabled()) << "not before the cap has opened"; });
  runTo(t0 + 2.03 + 0.05);
  EXPECT_TRUE(drops->enabled());
  EXPECT_TRUE(at("Tool4_Drops/Tool4").getComponent<Collider>()->enabled());
  EXPECT_FALSE(other->enabled());
}

TEST_F(EdgeCasesTest, ModuleElevensEndWaitsSevenAndAHalfSecondsBeforeTheNextModule) {
  loadPlain();
  double t0 = now();
  size_t before = traceTimes("module_begin").size();
  run("Module11EndFun");
  runTo(t0 + 7.51 + 0.2);
  auto begins = traceTimes("module_begin");
  ASSERT_EQ(begins.size(), before + 1);
  EXPECT_NEAR(begins.back() - t0, 0.1 + 6.56 + 0.85, 1e-5);
  EXPECT_FALSE(at(kFace + "HurtLook").getComponent<SpriteRenderer>()->enabled());
}

// After a break the overlay is reset at once: the next loading starts from an empty bar and a
// transparent overlay.
TEST_F(EdgeCasesTest, AnAdvertBreakLeavesTheOverlayEmptyAndTransparent) {
  loadPlain();
  double t0 = now();
  run("Tool2End_Fun");
  runTo(t0 + 0.1 + 6.56 + 0.05);
  EXPECT_EQ(at("LevelFrame/LoadingObj").getComponent<CanvasGroup>()->alpha, 0);
  EXPECT_EQ(at("LevelFrame/LoadingObj/BarObj").child(0)->getComponent<UiImage>()->fillAmount, 0);
}

TEST_F(EdgeCasesTest, TheCreamPinchLeavesThePimpleAndItsMarkTransparentAndTheMarkAtFullSize) {
  loadPlain();
  const std::string spot = kFace + "Pimples/Spot_2";
  makeCurrent(spot + "/Pimple_2", 0);
  double t0 = now();
  run("FC_Tool1_Anim");
  runTo(t0 + 2.39 + 1.1 + 0.1);
  EXPECT_EQ(at(spot + "/Pimple_2").getComponent<SpriteRenderer>()->color.a, 0);
  EXPECT_EQ(at(spot + "/CreamMark").getComponent<SpriteRenderer>()->color.a, 0);
  EXPECT_NEAR(at(spot + "/CreamMark").transform().localScale.x, 1, 1e-5);
  EXPECT_NEAR(at(spot + "/CreamMark").transform().localScale.y, 1, 1e-5);
}

}  // namespace
}  // namespace level08test
