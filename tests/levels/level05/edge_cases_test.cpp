// What matters in level 5's edge cases and rulings: the bandage game (a drop outside the zone goes
// back and stays draggable, each drop runs once, the module moves on 7.5 s after the third), the
// countdown's texts and times, the tween ids that differ only in case, the ends without a break,
// and the scene's starting state (the dim, the hand, the tools that arrive with their own sound).
#include "engine/render/ui_image.h"
#include "engine/render/ui_text.h"
#include "pipeline/makeup_tool.h"
#include "pipeline/modules_control.h"
#include "tests/levels/level05/level05_test_support.h"

namespace level05test {
namespace {

class EdgeCasesTest : public Level5Test {
 protected:
  std::string countText() { return comp<UiText>("DimCanvas/DimLC/Count").text; }
  // Starts the bandage game and waits until the first bandage can be dragged.
  GameObject& offerFirstBandage() {
    callLevel("Tool7End_Fun");
    runFor(1.0);
    return at("BandageObj/Bandage_1");
  }
};

TEST_F(EdgeCasesTest, TheDimAndTheHandStartAsTheRulingsSay) {
  ASSERT_TRUE(loadLevel5());
  GameObject& dim = at("DimCanvas/DimLC");
  EXPECT_TRUE(dim.activeSelf());
  EXPECT_EQ(dim.getComponent<UiImage>()->color.a, 0);
  EXPECT_FALSE(dim.getComponent<UiImage>()->raycastTarget);
  EXPECT_FALSE(dim.child(0)->activeSelf());
  EXPECT_FALSE(dim.child(1)->activeSelf());
  Vec3 hand = at("Hand").transform().localPosition;
  EXPECT_FLOAT_EQ(hand.x, 3.3f);
  EXPECT_FLOAT_EQ(hand.y, -22.5f);
  // The tools that a routine brings in with its own sound have none of their own to play again.
  for (const char* t : {"Tool3_Parent/Head", "Tool8_Parent/Tool6_Parent", "Tool10_Parent/Sponge", "Tool12_Parent", "Tool14_Parent"})
    EXPECT_FALSE(comp<MakeupTool>(t).sceneSfx) << t;
  // BtnOn_Fun is offered and does nothing.
  callLevel("BtnOn_Fun");
  runFor(1.0);
  EXPECT_FALSE(at("LevelFrame/NextBtn").activeSelf());
  EXPECT_FALSE(at("LevelFrame/ReplayBtn").activeSelf());
}

TEST_F(EdgeCasesTest, ABandageDroppedOutsideTheZoneGoesBackAndStaysDraggable) {
  loadPlain();
  GameObject& b1 = offerFirstBandage();
  ASSERT_NE(b1.getComponent<Face5_Drag>(), nullptr);
  Vec3 was = b1.transform().position();
  // Onto the other cheek, outside the zone (x < 0.68).
  dragBandageTo(b1, {-1.5f, 0.0f});
  runFor(0.2);
  EXPECT_NEAR(b1.transform().position().x, was.x, 1e-4);
  EXPECT_NEAR(b1.transform().position().y, was.y, 1e-4);
  EXPECT_NE(b1.getComponent<Face5_Drag>(), nullptr);
  EXPECT_FALSE(at("BandageObj/Bandage_L2").getComponent<Face5_Drag>());
  // Into the zone: it is placed and the next bandage is offered; the placed one is the level's now.
  dragBandageTo(b1, placeOf(b1));
  runFor(1.2);
  EXPECT_EQ(b1.getComponent<Face5_Drag>(), nullptr);
  EXPECT_EQ(b1.getComponent<Collider>(), nullptr);
  EXPECT_NEAR(b1.transform().localPosition.x, 2.74f, 1e-4);
  EXPECT_NEAR(b1.transform().localPosition.y, -1.07f, 1e-4);
  EXPECT_NE(at("BandageObj/Bandage_L2").getComponent<Face5_Drag>(), nullptr);
}

TEST_F(EdgeCasesTest, TheThirdDropDimsCountsThreeTwoOneAndMovesOnAfterSevenAndAHalfSeconds) {
  loadPlain();
  GameObject& b1 = offerFirstBandage();
  dragBandageTo(b1, placeOf(b1));
  runFor(1.2);
  GameObject& b2 = at("BandageObj/Bandage_L2");
  dragBandageTo(b2, placeOf(b2));
  runFor(1.2);
  GameObject& b3 = at("BandageObj/Bandage_L3");
  ASSERT_NE(b3.getComponent<Face5_Drag>(), nullptr);
  int module = ModulesControl::instance->scratchNum;
  // The drop: the drag's last move inside the zone starts BD3_Wait; time it from that frame.
  double dropped = -1;
  finger->onFrame = [&] {
    if (dropped < 0 && !b3.getComponent<Face5_Drag>()) dropped = now();
  };
  dragBandageTo(b3, placeOf(b3));
  finger->onFrame = nullptr;
  ASSERT_GT(dropped, 0);
  // The drop happened during the last frame before the component was seen gone: within one frame
  // (1/60 s) after t0. The probes sit 0.02 s either side of each table time.
  double t0 = dropped - 1.0 / 60;
  std::vector<std::pair<double, std::string>> seen;
  for (double t : {2.2, 2.24, 3.4, 3.44, 4.6, 4.64, 6.0})
    probe(t0 + t, [&, t] { seen.push_back({t, countText()}); });
  bool nextBefore = false, nextAfter = false;
  probe(t0 + 7.5 - 0.02, [&] { nextBefore = ModulesControl::instance->scratchNum != module; });
  probe(t0 + 7.5 + 1.0 / 60 + 0.003, [&] { nextAfter = ModulesControl::instance->scratchNum != module; });
  runTo(t0 + 7.6);
  std::vector<std::pair<double, std::string>> want = {{2.2, ""}, {2.24, "3"}, {3.4, "3"}, {3.44, "2"},
                                                      {4.6, "2"}, {4.64, "1"}, {6.0, "1"}};
  EXPECT_EQ(seen, want) << "the countdown shows 3, 2 and 1, each 1.2 s, and 1 stays until the spot is cleared";
  EXPECT_FALSE(nextBefore);
  EXPECT_TRUE(nextAfter) << "NextModule 7.5 s after the third drop";
  EXPECT_FALSE(at("DimCanvas/DimLC").activeSelf());
}

TEST_F(EdgeCasesTest, TheRollersTweenAndTheSecondBandagesHintAreDifferentIds) {
  loadPlain();
  makeCurrent("Swelling");
  float rollerAt = at("Tool4_Kit/Tool4/Pic").transform().localEulerAngles.z;
  float hintAt = at("BandageObj/Hint_2").transform().localScale.x;
  callLevel("Tool4Animation");
  runFor(1.0);
  EXPECT_NE(at("Tool4_Kit/Tool4/Pic").transform().localEulerAngles.z, rollerAt) << "l2_ID plays on the roller";
  EXPECT_EQ(at("BandageObj/Hint_2").transform().localScale.x, hintAt) << "L2_ID is not l2_ID";
  runFor(1.2);
  float paused = at("Tool4_Kit/Tool4/Pic").transform().localEulerAngles.z;
  runFor(0.3);
  EXPECT_EQ(at("Tool4_Kit/Tool4/Pic").transform().localEulerAngles.z, paused) << "paused after the stroke";
}

TEST_F(EdgeCasesTest, TheEndsOfModulesThreeAndSevenHaveNoAdvertBreak) {
  loadPlain();
  int module = ModulesControl::instance->scratchNum;
  callLevel("Tool3End_Fun");
  expectAt(0.8, [&] { return ModulesControl::instance->scratchNum != module; }, "Tool3End_Fun's NextModule");
  EXPECT_TRUE(traceTimes("advert_break").empty());
  loadPlain();
  callLevel("Tool7End_Fun");
  runFor(8);
  EXPECT_TRUE(traceTimes("advert_break").empty());
}

}  // namespace
}  // namespace level05test
