/*
 * Drives a single drag tool with simulated finger input and checks where it goes, how it tilts,
 * what it sounds and when its collider is on. Each test starts from a tool resting at the origin,
 * sets the options it needs, then sends down, move and up through the event system. A frame must
 * follow each event before its effect is checked. Timed checks count from the clock read just
 * after the release frame.
 */
#include "tests/pipeline/pipeline_test_support.h"

using namespace engine;
using namespace pipetest;

namespace {

// Drags step 1/64 s so that every half-second mark is a frame time.
class DragToolTest : public PipelineTest {
 protected:
  // The step is set after the base set-up so that this value stands. 1/64 is exact in binary, so
  // 32 steps add up to exactly 0.5 s and a check one dt before a mark falls on a definite frame.
  void SetUp() override {
    PipelineTest::SetUp();
    dt = 1.0 / 64;
  }
  AudioSource& sourceOf(MakeupTool& t) { return *t.gameObject().getComponent<AudioSource>(); }
  bool colliderOn(MakeupTool& t) { return t.collider()->enabled(); }
  // A tool resting at the world origin (the screen centre), started.
  MakeupTool& restingTool() {
    // The tool starts on its own rest position, so flying back brings it to zero again. A test
    // that must tell a return from no movement at all has to move scenePos first.
    MakeupTool& t = makeTool("Sponge", {0, 0}, {0, 0});
    t.gameObject().transform().localPosition = {0, 0, 0};
    frame();
    return t;
  }
};

TEST_F(DragToolTest, FingerLeftOfTheToolKeepsTheToolThatFarRightOfTheFinger) {
  MakeupTool& tool = restingTool();
  // The press lands 50 pixels off the tool's centre, and that distance has to survive the whole
  // drag.
  Vec2 finger = screenOf(tool.gameObject()) - Vec2{50, 0};
  es->down(finger);
  frame();
  // Long jumps in both directions, one frame each. The offset must not add up or shrink: a finger
  // at x 470 puts the tool at 520, and one at 1010 puts it at 1060.
  const Vec2 path[] = {{470, 940}, {300, 700}, {310, 1500}, {900, 1200}, {1010, 80}};
  for (Vec2 p : path) {
    es->move(p);
    frame();
    Vec2 at = screenOf(tool.gameObject());
    EXPECT_NEAR(at.x, p.x + 50, 1e-2) << "finger at " << p.x << ", " << p.y;
    EXPECT_NEAR(at.y, p.y, 1e-2);
  }
  es->up(path[4]);
  frame();
}

TEST_F(DragToolTest, TiltFollowsTheHorizontalScreenPosition) {
  MakeupTool& tool = restingTool();
  tool.toolRotationEffect = true;
  tool.rotationZEndValue = 30;
  // Pressing the exact centre makes the finger offset zero, so the x values in the table are also
  // the tool's.
  es->down(screenOf(tool.gameObject()));
  frame();
  struct Case {
    float x;
    float z;
  };
  // The tilt is 30 * (x - 540) / 540, held within -30 and 30: x 405 gives -7.5, while -200 stops
  // at -30. Coming back to 540 must give 0 again, so the angle depends on the position and not on
  // the path.
  const Case table[] = {{540, 0}, {270, -15}, {0, -30}, {-200, -30}, {810, 15}, {1080, 30}, {1300, 30}, {540, 0}, {405, -7.5f}};
  for (const Case& c : table) {
    es->move({c.x, 900});
    frame();
    EXPECT_NEAR(tool.gameObject().transform().localEulerAngles.z, c.z, 1e-4) << "at x " << c.x;
  }
  es->up({540, 900});
  frame();
}

TEST_F(DragToolTest, ReleaseFliesBackToTheRestPositionAndLevelsAgain) {
  MakeupTool& tool = restingTool();
  tool.usePosUpScenePos = true;
  tool.toolRotationEffect = true;
  tool.rotationZEndValue = 30;
  tool.haveMouseEffect = true;
  tool.downScale = {1.5f, 1.5f};
  tool.downRotationZ = 20;
  tool.mouseUpfx = Audio::clip("sounds/pop");
  tool.mouseDownfx = Audio::clip("sounds/click_soft");
  es->down(screenOf(tool.gameObject()));
  frame();
  es->move({300, 700});
  frame();
  EXPECT_EQ(sourceOf(tool).clip, tool.mouseDownfx);
  // Leaves the press scaling its half second to reach downScale before the release reverses it.
  runTo(now() + 0.5);
  EXPECT_NEAR(tool.gameObject().transform().localScale.x, 1.5f, 1e-4);
  es->up({300, 700});
  frame();
  const double released = now();
  EXPECT_EQ(sourceOf(tool).clip, tool.mouseUpfx);
  EXPECT_TRUE(sourceOf(tool).isPlaying());
  EXPECT_FALSE(colliderOn(tool));
  // Back at rest after posInterval; the collider waits for the levelling too (a second interval).
  runTo(released + 0.5);
  Vec3 p = tool.gameObject().transform().localPosition;
  EXPECT_NEAR(p.x, 0, 1e-4);
  EXPECT_NEAR(p.y, 0, 1e-4);
  EXPECT_NEAR(tool.gameObject().transform().localScale.x, 1.0f, 1e-4);
  EXPECT_FALSE(colliderOn(tool));
  // The flight and the levelling run one after the other, 32 frames each. This is frame 63 after
  // the release, the last one with the collider still off; the next frame turns it on.
  runTo(released + 1.0 - dt);
  EXPECT_FALSE(colliderOn(tool));
  frame();
  EXPECT_TRUE(colliderOn(tool));
  EXPECT_NEAR(tool.gameObject().transform().localEulerAngles.z, 0, 1e-4);
}

TEST_F(DragToolTest, ReleaseOnAPimpleStaysPutButStillSoundsAndCyclesTheCollider) {
  MakeupTool& tool = restingTool();
  tool.usePosUpScenePos = true;
  tool.toolRotationEffect = true;
  tool.rotationZEndValue = 30;
  tool.mouseUpfx = Audio::clip("sounds/pop");
  es->down(screenOf(tool.gameObject()));
  frame();
  es->move({300, 700});
  frame();
  // Makes sure there is a tilt to level: at x 300 it is 30 * (300 - 540) / 540, about -13.3
  // degrees.
  EXPECT_LT(tool.gameObject().transform().localEulerAngles.z, -5);
  // Sets by hand the flag that a pimple sets on contact, so no pimple is needed here.
  tool.isInDragArea = true;
  Vec3 held = tool.gameObject().transform().localPosition;
  es->up({300, 700});
  frame();
  const double released = now();
  EXPECT_EQ(sourceOf(tool).clip, tool.mouseUpfx);
  EXPECT_TRUE(sourceOf(tool).isPlaying());
  EXPECT_FALSE(colliderOn(tool));
  // Only the levelling runs: one interval, then the collider is back.
  runTo(released + 0.5 - dt);
  EXPECT_FALSE(colliderOn(tool));
  frame();
  EXPECT_TRUE(colliderOn(tool));
  EXPECT_NEAR(tool.gameObject().transform().localEulerAngles.z, 0, 1e-4);
  // Runs well past the time a flight would take, so a late return would show. The position is
  // compared exactly because nothing may have moved it.
  runTo(released + 2);
  EXPECT_EQ(tool.gameObject().transform().localPosition, held);
}

TEST_F(DragToolTest, SwitchedOffMidDragTheToolStopsWithoutReleaseOrReturn) {
  MakeupTool& tool = restingTool();
  tool.usePosUpScenePos = true;
  tool.mouseUpfx = Audio::clip("sounds/pop");
  es->down(screenOf(tool.gameObject()));
  frame();
  es->move({400, 800});
  frame();
  tool.setEnabled(false);
  Vec3 stopped = tool.gameObject().transform().localPosition;
  es->move({200, 500});
  frame();
  es->up({200, 500});
  frame();
  runTo(now() + 2);
  EXPECT_EQ(tool.gameObject().transform().localPosition, stopped);
  EXPECT_NE(sourceOf(tool).clip, tool.mouseUpfx);
  // The collider goes off as part of the release, so finding it on shows that no release ran.
  EXPECT_TRUE(colliderOn(tool));
}

TEST_F(DragToolTest, WithoutAllowBeginDragTheToolStaysButReleaseStillReturnsIt) {
  MakeupTool& tool = restingTool();
  tool.allowBeginDrag = false;
  tool.usePosUpScenePos = true;
  tool.haveMouseEffect = true;
  tool.downScale = {2, 2};
  tool.mouseUpfx = Audio::clip("sounds/pop");
  tool.mouseDownfx = Audio::clip("sounds/click_soft");
  // Moved away from where the tool rests, so that the return after the release can be seen.
  tool.scenePos->transform().localPosition = {1, 1, 0};
  es->down(screenOf(tool.gameObject()));
  frame();
  es->move({200, 500});
  frame();
  runTo(now() + 0.5);
  EXPECT_EQ(tool.gameObject().transform().localPosition, Vec3(0, 0, 0));
  EXPECT_NEAR(tool.gameObject().transform().localScale.x, 1.0f, 1e-6);
  EXPECT_NE(sourceOf(tool).clip, tool.mouseDownfx);
  es->up({200, 500});
  frame();
  EXPECT_EQ(sourceOf(tool).clip, tool.mouseUpfx);
  runTo(now() + 0.5);
  EXPECT_NEAR(tool.gameObject().transform().localPosition.x, 1, 1e-4);
  EXPECT_NEAR(tool.gameObject().transform().localPosition.y, 1, 1e-4);
  // With no tilt effect there is no levelling to wait for, so the collider is back after one
  // interval instead of two.
  EXPECT_TRUE(colliderOn(tool));
}

TEST_F(DragToolTest, HandOverIsTracedOnceWhenALevelAnimationSwitchesTheToolOn) {
  MakeupTool& tool = restingTool();
  tool.setEnabled(false);
  tool.expectHandOver();
  EXPECT_TRUE(Trace::recorded("tool_ready").empty());
  // The first switch-on uses up the expectation, so turning the tool off and on again must not add
  // a second record.
  tool.setEnabled(true);
  tool.setEnabled(false);
  tool.setEnabled(true);
  auto ready = Trace::recorded("tool_ready");
  ASSERT_EQ(ready.size(), 1u);
  EXPECT_EQ(ready[0]["tool"], "Sponge");
}

}  // namespace
