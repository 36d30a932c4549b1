/*
 * Checks animation clips in two ways: sampled directly at a given time, and played by an Animation
 * component on game time. The fixture builds a body with an arm and a hand, so that tracks and
 * events can address children by path. Tests parse clips from JSON, start them, step the runtime
 * and read transforms, colors, sprites and active flags. They also cover what changes playback:
 * switching clips, looping, disabling, stopping and speed. Steps are mostly binary fractions,
 * which keeps the expected values exact.
 */
#include <gtest/gtest.h>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/fx/animation.h"
#include "engine/fx/animation_clip.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui_image.h"
#include "fx_fixture.h"

using namespace engine;
using fxtest::FxTest;

namespace {

// Counts the clip events that reach it.
struct Tally : Component {
  int hits = 0;
  void hit() { ++hits; }
};

// A body with a child arm and a grandchild hand; the hand has a sprite, the arm a UI image.
class ClipTest : public FxTest {
 protected:
  // The two sprites are written first, so that they exist before a clip's sprite track names them.
  ClipTest() {
    assets.sprite("Obj/A", "#ff0000");
    assets.sprite("Obj/B", "#00ff00");
    body = &object("Body");
    arm = &child(*body, "Arm");
    hand = &child(*arm, "Hand");
    handSprite = &hand->addComponent<SpriteRenderer>();
    armImage = &arm->addComponent<UiImage>();
  }

  // Puts an Animation with these clips (JSON) on the body.
  Animation& animate(std::vector<std::string> clipTexts, bool autoPlay = false) {
    auto& a = body->addComponent<Animation>();
    // Off unless a test asks for it, so that the test decides when playback begins.
    a.playAutomatically = autoPlay;
    for (auto& text : clipTexts) a.addClip(parseClip(json::parse(text), "test clip", "Clip"));
    return a;
  }

  GameObject* body = nullptr;
  GameObject* arm = nullptr;
  GameObject* hand = nullptr;
  SpriteRenderer* handSprite = nullptr;
  UiImage* armImage = nullptr;
};

// Every track kind, on the object itself and on child paths.
const char* kEveryTrack = R"({
  "name": "Every", "length": 2,
  "tracks": [
    {"path": "", "kind": "position", "keys": [[0, [0, 0]], [1, [2, 4]], {"t": 2, "v": [2, 0], "ease": "InQuad"}]},
    {"path": "", "kind": "rotation", "keys": [[0, 0], [2, 90]]},
    {"path": "Arm", "kind": "scale", "keys": [[0, 1], [1, [2, 3]]]},
    {"path": "Arm", "kind": "alpha", "keys": [[0, 1], [1, 0.5]]},
    {"path": "Arm/Hand", "kind": "alpha", "keys": [[0.5, 0.2], [1.5, 0.6]]},
    {"path": "Arm/Hand", "kind": "sprite", "keys": [[0, "Obj/A"], [0.5, "Obj/B"], [1.5, null]]},
    {"path": "Arm/Hand", "kind": "active", "keys": [[0, true], [1, false], [1.5, true]]}
  ]})";

// One row of expected values for the whole hierarchy at clip time t.
struct Pose {
  double t;
  Vec2 pos;
  float rot;
  Vec2 armScale;
  float armAlpha, handAlpha;
  const char* handSprite;  // sprite name, or nullptr for none
  bool handActive;
};

}  // namespace

TEST_F(ClipTest, SamplesEveryTrackExactlyAtAndBetweenItsKeys) {
  ClipRef clip = parseClip(json::parse(kEveryTrack), "test clip", "Every");
  // InQuad at half way is 0.25 of the way: y = 4 + (0 - 4) * 0.25 = 3.
  const Pose poses[] = {
      {0.0, {0, 0}, 0, {1, 1}, 1, 0.2f, "A", true},
      {0.25, {0.5, 1}, 11.25f, {1.25f, 1.5f}, 0.875f, 0.2f, "A", true},
      {0.5, {1, 2}, 22.5f, {1.5f, 2}, 0.75f, 0.2f, "B", true},
      {1.0, {2, 4}, 45, {2, 3}, 0.5f, 0.4f, "B", false},
      {1.25, {2, 3.75f}, 56.25f, {2, 3}, 0.5f, 0.5f, "B", false},
      {1.5, {2, 3}, 67.5f, {2, 3}, 0.5f, 0.6f, nullptr, true},
      {2.0, {2, 0}, 90, {2, 3}, 0.5f, 0.6f, nullptr, true},
      {3.0, {2, 0}, 90, {2, 3}, 0.5f, 0.6f, nullptr, true},
  };
  for (const Pose& p : poses) {
    SCOPED_TRACE("t = " + std::to_string(p.t));
    // Poses the hierarchy directly, with no Animation component and no clock involved.
    clip->sample(*body, p.t);
    Transform& t = body->transform();
    EXPECT_FLOAT_EQ(t.localPosition.x, p.pos.x);
    EXPECT_FLOAT_EQ(t.localPosition.y, p.pos.y);
    EXPECT_FLOAT_EQ(t.localEulerAngles.z, p.rot);
    EXPECT_FLOAT_EQ(arm->transform().localScale.x, p.armScale.x);
    // A scale key given as one number applies to both axes, so y runs from 1 to 3 and is 1.5 at t
    // = 0.25.
    EXPECT_FLOAT_EQ(arm->transform().localScale.y, p.armScale.y);
    EXPECT_FLOAT_EQ(armImage->color.a, p.armAlpha);
    // The hand is inactive at 1.0 and 1.25, yet its alpha still moves on to 0.4 and 0.5: sampling
    // reaches inactive children.
    EXPECT_FLOAT_EQ(handSprite->color.a, p.handAlpha);
    // A null key clears the sprite, so rows from 1.5 onward expect none.
    if (p.handSprite) {
      ASSERT_TRUE(handSprite->sprite);
      EXPECT_EQ(handSprite->sprite->name(), p.handSprite);
    } else {
      EXPECT_FALSE(handSprite->sprite);
    }
    // Reads the object's own flag, which is what the active track writes.
    EXPECT_EQ(hand->activeSelf(), p.handActive);
  }
}

TEST_F(ClipTest, PlaybackOnGameTimeLandsOnTheSamePoses) {
  Animation& a = animate({kEveryTrack});
  ASSERT_TRUE(a.play());
  EXPECT_FLOAT_EQ(body->transform().localPosition.y, 0);  // posed at once
  // Steps of 0.25 s are exact in binary, so each frame lands exactly on a table time.
  rt.step(0.25);
  EXPECT_FLOAT_EQ(body->transform().localPosition.x, 0.5f);
  rt.step(0.25);
  ASSERT_TRUE(handSprite->sprite);
  EXPECT_EQ(handSprite->sprite->name(), "B");
  // Lands on t = 1.0, the key that switches the hand off and brings the arm's y scale to 3.
  rt.step(0.5);
  EXPECT_FALSE(hand->activeSelf());
  EXPECT_FLOAT_EQ(arm->transform().localScale.y, 3);
  rt.step(0.25);
  // A quarter of the way through the InQuad segment is 0.0625 of the change: 4 - 4 * 0.0625 =
  // 3.75.
  EXPECT_FLOAT_EQ(body->transform().localPosition.y, 3.75f);
}

TEST_F(ClipTest, APlayStartedByAScheduledEventCountsFromItsDueTime) {
  Animation& a = animate({R"({"name": "Slide", "tracks": [{"kind": "position", "keys": [[0, [0, 0]], [1, [1, 0]]]}]})"});
  // Due between frames: the first frame after it poses the clip at (frame time - due time).
  rt.scheduler().after(Clock::Scaled, 0.105, [&] { a.play("Slide"); });
  // 0.105 lies between 6/60 = 0.1 and 7/60 = 0.1167. The slide covers 1 unit per second, so x
  // should be about 0.0117.
  rt.advance(7.0 / 60.0);
  EXPECT_NEAR(body->transform().localPosition.x, rt.time().time - 0.105, 1e-6);
  // Rules out a clip that counts from the frame, which would still be at 0.
  EXPECT_GT(body->transform().localPosition.x, 0.01f);
}

TEST_F(ClipTest, PlayByNameSwitchesClipsAndMakesThatClipCurrent) {
  Animation& a = animate({R"({"name": "Open", "tracks": [{"kind": "position", "keys": [[0, [0, 0]], [1, [1, 0]]]}]})",
                          R"({"name": "Close", "tracks": [{"kind": "position", "keys": [[0, [5, 0]], [1, [6, 0]]]}]})"});
  ASSERT_TRUE(a.play());  // the first clip is current when none is named
  EXPECT_TRUE(a.isPlaying("Open"));
  rt.step(0.5);
  EXPECT_FLOAT_EQ(body->transform().localPosition.x, 0.5f);

  ASSERT_TRUE(a.play("Close"));
  // Switching poses the body on the new clip's first key at once, without waiting for a frame.
  EXPECT_FLOAT_EQ(body->transform().localPosition.x, 5);
  EXPECT_TRUE(a.isPlaying("Close"));
  EXPECT_FALSE(a.isPlaying("Open"));
  // Playing by name also changes the selected clip, so a later play() without a name uses it.
  EXPECT_EQ(a.clip, "Close");
  rt.step(0.25);
  EXPECT_FLOAT_EQ(body->transform().localPosition.x, 5.25f);

  // play() now replays the selected clip from its start.
  a.play();
  EXPECT_FLOAT_EQ(body->transform().localPosition.x, 5);

  LogCapture log;
  // An unknown name is refused without disturbing the clip that is playing.
  EXPECT_FALSE(a.play("Missing"));
  EXPECT_TRUE(log.contains("no clip named 'Missing' (clips: Open, Close)", LogLevel::Error));
  EXPECT_TRUE(a.isPlaying("Close"));
}

TEST_F(ClipTest, AClipThatDoesNotLoopHoldsItsLastFrameAndALoopingOneWraps) {
  Animation& once = animate({R"({"name": "Once", "tracks": [{"kind": "position", "keys": [[0, [0, 0]], [1, [1, 2]]]}]})"});
  GameObject& other = object("Other");
  auto& loop = other.addComponent<Animation>();
  loop.playAutomatically = false;
  loop.addClip(parseClip(json::parse(R"({"name": "Spin", "loop": true, "tracks": [{"kind": "rotation", "keys": [[0, 0], [1, 360]]}]})"),
                         "test clip", ""));
  once.play();
  loop.play();
  rt.step(0.75);
  EXPECT_TRUE(once.isPlaying());
  // Brings both clips to 1.5 s, past the 1 s length of each, so that one ends and the other wraps.
  rt.step(0.75);
  EXPECT_FALSE(once.isPlaying());
  // The frame overshoots the end by 0.5 s, and the pose is still exactly the last key.
  EXPECT_FLOAT_EQ(body->transform().localPosition.x, 1);
  EXPECT_FLOAT_EQ(body->transform().localPosition.y, 2);
  EXPECT_FLOAT_EQ(other.transform().localEulerAngles.z, 180);  // 1.5 s into a 1 s loop
  EXPECT_TRUE(loop.isPlaying());

  // Moving the object afterwards sticks: an ended clip writes nothing more.
  body->transform().localPosition.x = 7;
  // If the ended clip kept sampling, this step would put x back to 1.
  rt.step(0.5);
  EXPECT_FLOAT_EQ(body->transform().localPosition.x, 7);
}

TEST_F(ClipTest, ADisabledAnimationDoesNotAdvanceAndResumesWhereItStopped) {
  Animation& a = animate({R"({"name": "Slide", "tracks": [{"kind": "position", "keys": [[0, [0, 0]], [2, [2, 0]]]}]})"});
  a.play();
  rt.step(0.25);
  a.setEnabled(false);
  rt.step(0.5);
  EXPECT_FLOAT_EQ(body->transform().localPosition.x, 0.25f);
  // The clip's own time stands still as well, not just the pose.
  EXPECT_DOUBLE_EQ(a.time(), 0.25);

  // Deactivating the object freezes it the same way.
  a.setEnabled(true);
  rt.step(0.25);
  EXPECT_FLOAT_EQ(body->transform().localPosition.x, 0.5f);
  body->setActive(false);
  rt.step(1.0);
  body->setActive(true);
  rt.step(0.25);
  // Only the enabled and active steps count: three of 0.25 s.
  EXPECT_FLOAT_EQ(body->transform().localPosition.x, 0.75f);
}

TEST_F(ClipTest, PlayAutomaticallyPlaysTheNamedClipWhenSwitchedOn) {
  auto& a = body->addComponent<Animation>();
  // Disabled before the clips are added, so that nothing can start until both clips and the
  // selected name are in place.
  a.setEnabled(false);
  a.addClip(parseClip(json::parse(R"({"name": "A", "tracks": [{"kind": "position", "keys": [[0, [0, 0]], [1, [1, 0]]]}]})"), "t", ""));
  a.addClip(parseClip(json::parse(R"({"name": "B", "tracks": [{"kind": "position", "keys": [[0, [3, 0]], [1, [4, 0]]]}]})"), "t", ""));
  a.clip = "B";
  rt.step(0.5);
  EXPECT_FALSE(a.isPlaying());
  a.setEnabled(true);
  // Enabling starts the clip named by the field, not the first one added.
  EXPECT_TRUE(a.isPlaying("B"));
  rt.step(0.5);
  // B starts at x = 3, so half a second gives 3.5; A would have given 0.5.
  EXPECT_FLOAT_EQ(body->transform().localPosition.x, 3.5f);
}

TEST_F(ClipTest, AClipStateAtSpeedZeroHoldsItsFrameAndResumesFromThereAtSpeedOne) {
  Animation& a = animate({R"({"name": "Hand", "loop": true, "tracks": [{"kind": "position", "keys": [[0, [0, 0]], [4, [4, 0]]]}]})"});
  a.play("Hand");
  a.setSpeed("Hand", 0);
  // A whole second passes at speed 0 without being stored up; the movement below starts from 0.
  rt.step(1.0);
  EXPECT_FLOAT_EQ(body->transform().localPosition.x, 0);
  a.setSpeed("Hand", 1);
  rt.step(0.5);
  EXPECT_FLOAT_EQ(body->transform().localPosition.x, 0.5f);
  // Frozen mid-clip by a change made between frames, exactly where it was.
  rt.scheduler().after(Clock::Scaled, 0.25, [&] { a.setSpeed("Hand", 0); });
  // The change falls halfway through this frame, so just its first 0.25 s counts: 0.5 + 0.25 =
  // 0.75. Applying speed 0 to the whole frame would leave x at 0.5.
  rt.step(0.5);
  EXPECT_FLOAT_EQ(body->transform().localPosition.x, 0.75f);
  rt.step(2.0);
  EXPECT_FLOAT_EQ(body->transform().localPosition.x, 0.75f);
  a.setSpeed("Hand", 1);
  rt.step(0.25);
  // Resumes from the frozen 0.75 and not from where the clip would have been after the 2 s pause.
  EXPECT_FLOAT_EQ(body->transform().localPosition.x, 1.0f);
  EXPECT_FLOAT_EQ(a.speedOf("Hand"), 1);
}

TEST_F(ClipTest, StopKeepsThePoseAndEndsPlayback) {
  Animation& a = animate({R"({"name": "Slide", "tracks": [{"kind": "position", "keys": [[0, [0, 0]], [1, [1, 0]]]}]})"});
  a.play();
  rt.step(0.25);
  // Stopping neither rewinds nor jumps to the end: x stays at 0.25.
  a.stop();
  EXPECT_FALSE(a.isPlaying());
  rt.step(0.5);
  EXPECT_FLOAT_EQ(body->transform().localPosition.x, 0.25f);
}

TEST_F(ClipTest, EventsFireOncePerPassIncludingEveryLoop) {
  // A clip event calls an operation by its registered name, so Tally must publish "Hit" before the
  // clip can reach it.
  registerType<Tally>("Tally", [](TypeBuilder<Tally>& b) { b.op("Hit", &Tally::hit); });
  Tally& tally = hand->addComponent<Tally>();
  // Without tracks the length has to be given, and the event's path leads from the body to the
  // hand that carries the Tally.
  Animation& a = animate({R"({"name": "Beat", "loop": true, "length": 1,
      "tracks": [], "events": [{"t": 0.25, "path": "Arm/Hand", "call": "Hit"}]})"});
  a.play();
  rt.step(0.125);
  EXPECT_EQ(tally.hits, 0);
  // The clip reaches exactly 0.25, and an event at the very end of a frame's span belongs to that
  // frame.
  rt.step(0.125);
  EXPECT_EQ(tally.hits, 1);
  // This frame starts at 0.25, where the event has already fired, and must not fire it again: 1 +
  // 2 = 3 hits.
  rt.step(2.0);  // one long frame passes 1.25 and 2.25
  EXPECT_EQ(tally.hits, 3);

  LogCapture log;
  Animation& bad = object("Other").addComponent<Animation>();
  bad.playAutomatically = false;
  // An event with no path is aimed at the object itself, which has no Tally, so the call is
  // reported as an error.
  bad.addClip(parseClip(json::parse(R"({"name": "Bad", "tracks": [], "events": [{"t": 0, "call": "Hit"}]})"), "t", ""));
  bad.play();
  rt.step(0.1);
  // On failure the last captured line is printed; the check for an empty list keeps back() from
  // being called on nothing.
  EXPECT_TRUE(log.contains("event 'Hit': 'Other' has no component with that operation", LogLevel::Error))
      << (log.lines().empty() ? "" : log.lines().back().text);
}

TEST_F(ClipTest, AMissingChildIsReportedOnceAndSkipped) {
  LogCapture log;
  // The first track names a child that does not exist. The second must still move the body.
  Animation& a = animate({R"({"name": "Lost", "tracks": [
      {"path": "Nope", "kind": "position", "keys": [[0, [1, 1]]]},
      {"path": "", "kind": "position", "keys": [[0, [0, 0]], [1, [1, 0]]]}]})"});
  // Played twice and then stepped, which gives the missing child several chances to be reported
  // again.
  a.play();
  a.play();
  rt.step(0.5);
  EXPECT_FLOAT_EQ(body->transform().localPosition.x, 0.5f);
  EXPECT_EQ(log.count("names child 'Nope', which is not there"), 1u);
}
