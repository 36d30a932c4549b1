/*
 * Checks the Animator, which plays the states of a controller loaded from JSON files. The fixture
 * writes those files first; a test then gives a controller to an object, steps the runtime and
 * reads the pose from the transform. State speed scales the time that a frame adds to the clip,
 * and a state that ends may hand over to a next one. Most expected numbers are simply step times
 * speed, put through a linear track.
 */
#include <gtest/gtest.h>

#include "engine/core/log.h"
#include "engine/fx/animator.h"
#include "fx_fixture.h"

using namespace engine;
using fxtest::FxTest;

namespace {

// A hand whose single looping state slides it 4 units in 4 s, and a two-state opener.
class AnimatorTest : public FxTest {
 protected:
  AnimatorTest() {
    assets.write("Anim/Hand_Move.anim.json",
                 R"({"loop": true, "tracks": [{"kind": "position", "keys": [[0, [0, 0]], [4, [4, 0]]]}]})");
    // Names no default state; the test below finds its one state current as soon as the controller
    // is set.
    assets.write("Anim/Hand.controller.json", R"({"states": [{"name": "Hand", "clip": "Anim/Hand_Move"}]})");
    // Open plays a 2 s clip at speed 2, so it lasts 1 s of game time before Idle follows.
    assets.write("Anim/Lid.controller.json", R"({
      "defaultState": "Closed",
      "states": [
        {"name": "Closed", "clip": {"tracks": [{"kind": "rotation", "keys": [[0, 0]]}]}},
        {"name": "Open", "next": "Idle", "speed": 2,
         "clip": {"tracks": [{"kind": "rotation", "keys": [[0, 0], [2, 90]]}]}},
        {"name": "Idle", "loop": true,
         "clip": {"length": 1, "tracks": [{"kind": "scale", "keys": [[0, 1], [1, 2]]}]}}
      ]})");
  }
};

}  // namespace

TEST_F(AnimatorTest, AStateAtSpeedZeroHoldsItsFrameAndResumesWhereItWasAtSpeedOne) {
  GameObject& hand = object("Hand");
  auto& an = hand.addComponent<Animator>();
  ASSERT_TRUE(an.setController("Anim/Hand"));
  EXPECT_EQ(an.currentState(), "Hand");

  an.setSpeed("Hand", 0);
  rt.step(1.0);
  EXPECT_FLOAT_EQ(hand.transform().localPosition.x, 0);
  an.setSpeed("Hand", 1);
  rt.step(0.5);
  EXPECT_FLOAT_EQ(hand.transform().localPosition.x, 0.5f);
  // 0.5 s into a 4 s clip.
  EXPECT_DOUBLE_EQ(an.normalizedTime(), 0.125);
  an.setSpeed("Hand", 0);
  rt.step(3.0);
  EXPECT_FLOAT_EQ(hand.transform().localPosition.x, 0.5f);
  an.setSpeed("Hand", 1);
  rt.step(0.25);
  EXPECT_FLOAT_EQ(hand.transform().localPosition.x, 0.75f);
  // Looping: 4.25 s of playing time in a 4 s clip.
  rt.step(3.5);
  EXPECT_FLOAT_EQ(hand.transform().localPosition.x, 0.25f);
  // Normalized time is not wrapped by the loop: it reads 1.0625 here, while the pose is that of
  // 0.25 s.
  EXPECT_DOUBLE_EQ(an.normalizedTime(), 4.25 / 4);
}

TEST_F(AnimatorTest, PlayEntersAStateAndAnEndedStateHandsTheRestOfTheFrameToItsNext) {
  GameObject& lid = object("Lid");
  auto& an = lid.addComponent<Animator>();
  ASSERT_TRUE(an.setController("Anim/Lid"));
  EXPECT_EQ(an.currentState(), "Closed");
  ASSERT_TRUE(an.play("Open"));
  rt.step(0.5);  // speed 2: half of the 2 s clip
  EXPECT_FLOAT_EQ(lid.transform().localEulerAngles.z, 45);
  EXPECT_DOUBLE_EQ(an.normalizedTime(), 0.5);
  rt.step(0.75);  // Open ends at 1.0 s; Idle gets the last 0.25 s
  EXPECT_EQ(an.currentState(), "Idle");
  // Idle has no rotation track, so the angle that Open ended on remains.
  EXPECT_FLOAT_EQ(lid.transform().localEulerAngles.z, 90);
  // Idle scales from 1 to 2 in 1 s, so the 0.25 s left over from the frame gives 1.25.
  EXPECT_FLOAT_EQ(lid.transform().localScale.x, 1.25f);
  EXPECT_TRUE(an.isPlaying());

  LogCapture log;
  // A failed play returns false, logs the reason and leaves the current state as it was.
  EXPECT_FALSE(an.play("Shut"));
  EXPECT_TRUE(log.contains("its controller 'Anim/Lid' has no state 'Shut'", LogLevel::Error));
  EXPECT_EQ(an.currentState(), "Idle");
}

TEST_F(AnimatorTest, SwitchingOnStartsTheDefaultStateAgain) {
  GameObject& lid = object("Lid");
  auto& an = lid.addComponent<Animator>();
  // Assigned directly instead of through setController; switching the object off and on is what
  // then enters the default state.
  an.controller = loadController("Anim/Lid");
  lid.setActive(false);
  lid.setActive(true);
  EXPECT_EQ(an.currentState(), "Closed");
  an.play("Open");
  rt.step(0.25);
  an.setEnabled(false);
  rt.step(1.0);
  // 0.25 s at speed 2 is 0.5 s of the clip, a quarter of the way to 90 degrees. The second spent
  // disabled adds nothing.
  EXPECT_FLOAT_EQ(lid.transform().localEulerAngles.z, 22.5f);
  an.setEnabled(true);
  EXPECT_EQ(an.currentState(), "Closed");
  // Re-enabling does not resume Open: the default state is entered and its single key turns the
  // lid back to 0 at once.
  EXPECT_FLOAT_EQ(lid.transform().localEulerAngles.z, 0);
}
