#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/routine.h"
#include "engine/tween/tween_system.h"
#include "tests/engine/tween/tween_fixture.h"

namespace engine::testing {
namespace {

// Waits, then writes the time it woke at.
Routine waitThenRecord(double seconds, double* wokeAt) {
  co_await wait(seconds);
  *wokeAt = Runtime::current().time().time;
}

// Moves `o` for 0.4 s, waits exactly as long, and writes where it found it.
Routine moveThenLook(GameObject* o, float* seen) {
  Tween::moveLocalX(*o, 3.0f, 0.4).ease(Ease::InBack);
  co_await wait(0.4);
  *seen = o->transform().localPosition.x;
}

class YoyoTiming : public TweenTest, public ::testing::WithParamInterface<double> {};

// A yoyo of 0 -> 1 over 0.5 s, after a 0.1 s delay, four loops: ends at 0.6 (1), 1.1 (0), 1.6 (1),
// 2.1 (0). Between ends the frame value follows the line.
TEST_P(YoyoTiming, ReachesItsEndsAtExactTimes) {
  const double dt = GetParam();
  GameObject& hint = make("Hint");
  struct End {
    double time;
    float x;
  };
  std::vector<End> ends;
  double completedAt = -1;
  Tween::moveLocalX(hint, 1.0f, 0.5)
      .ease(Ease::Linear)
      .delay(0.1)
      .loops(4, LoopType::Yoyo)
      .onLoop([&](int) { ends.push_back({now(), hint.transform().localPosition.x}); })
      .onComplete([&] { completedAt = now(); });

  while (now() < 2.5) {
    rt.step(dt);
    double e = now() - 0.1;
    double expected;
    if (e <= 0)
      expected = 0;
    else if (e >= 2.0)
      expected = 0;
    else {
      int loop = int(std::floor(e / 0.5));
      double t = (e - loop * 0.5) / 0.5;
      expected = loop % 2 ? 1 - t : t;
    }
    ASSERT_NEAR(hint.transform().localPosition.x, expected, 1e-5) << "at " << now();
  }

  ASSERT_EQ(ends.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_DOUBLE_EQ(ends[k].time, 0.1 + (k + 1) * 0.5) << "loop " << k;
    EXPECT_EQ(ends[k].x, k % 2 ? 0.0f : 1.0f) << "loop " << k;
  }
  EXPECT_DOUBLE_EQ(completedAt, 2.1);
  EXPECT_EQ(hint.transform().localPosition.x, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Steps, YoyoTiming, ::testing::Values(1.0 / 60, 1.0 / 7));

TEST(TweenCurve, YoyoPlaysTheEaseBackwardsInTime) {
  // Loop 1 at t is loop 0 at 1 - t: InQuad at 0.75 is 0.5625.
  EXPECT_FLOAT_EQ(loopValue(0.0f, 10.0f, Ease::InQuad, LoopType::Yoyo, 1, 0.25), 5.625f);
  EXPECT_FLOAT_EQ(loopValue(0.0f, 10.0f, Ease::InQuad, LoopType::Yoyo, 2, 0.25), 0.625f);
  EXPECT_EQ(loopEndValue(2.0f, 5.0f, LoopType::Yoyo, 0), 5.0f);
  EXPECT_EQ(loopEndValue(2.0f, 5.0f, LoopType::Yoyo, 1), 2.0f);
}

TEST(TweenCurve, RestartAndIncrementalLoops) {
  EXPECT_FLOAT_EQ(loopValue(Vec2{1, 1}, Vec2{3, 2}, Ease::Linear, LoopType::Restart, 3, 0.5).x, 2.0f);
  // Incremental: loop 2 runs from 1 + 2*2 = 5 to 7.
  EXPECT_FLOAT_EQ(loopValue(1.0f, 3.0f, Ease::Linear, LoopType::Incremental, 2, 0.5), 6.0f);
  EXPECT_EQ(loopEndValue(1.0f, 3.0f, LoopType::Incremental, 2), 7.0f);
  Color c = tweenValue(Color{0, 0, 0, 1}, Color{1, 0.5f, 0, 0}, Ease::Linear, 0.5);
  EXPECT_FLOAT_EQ(c.r, 0.5f);
  EXPECT_FLOAT_EQ(c.a, 0.5f);
  // The ends are the given values bit for bit, whatever the numbers.
  // (-57.828 + (0.748098 - -57.828) in float is 0.748096.)
  EXPECT_EQ(tweenValue(-57.828f, 0.748098f, Ease::OutQuad, 1.0), 0.748098f);
  EXPECT_EQ(tweenValue(-57.828f, 0.748098f, Ease::OutQuad, 0.0), -57.828f);
}

TEST_F(TweenTest, SamplingWithoutTheClockAppliesThePureCurve) {
  GameObject& o = make("Dial", {2, 5, 0});
  Tween t = Tween::moveLocalX(o, 10.0f, 1.0).ease(Ease::InQuad);
  t.sample(0.5);  // reads the start (2) first: 2 + 8 * 0.25
  EXPECT_EQ(o.transform().localPosition.x, 4.0f);
  t.sample(1.0);
  EXPECT_EQ(o.transform().localPosition.x, 10.0f);
  EXPECT_EQ(o.transform().localPosition.y, 5.0f);
}

TEST_F(TweenTest, UnscaledTweenAdvancesWhileTimeStandsStill) {
  GameObject& scaled = make("Scaled");
  GameObject& real = make("Real");
  rt.time().timeScale = 0;
  double realDoneAt = -1;
  bool scaledDone = false;
  Tween::moveLocalX(scaled, 10.0f, 1.0).ease(Ease::Linear).onComplete([&] { scaledDone = true; });
  Tween::moveLocalX(real, 10.0f, 1.0).ease(Ease::Linear).unscaled().onComplete([&] { realDoneAt = rt.time().unscaledTime; });

  for (int i = 0; i < 30; ++i) rt.step(1.0 / 60);
  EXPECT_EQ(scaled.transform().localPosition.x, 0.0f);
  EXPECT_NEAR(real.transform().localPosition.x, 5.0f, 1e-4);
  for (int i = 0; i < 40; ++i) rt.step(1.0 / 60);
  EXPECT_DOUBLE_EQ(realDoneAt, 1.0);
  EXPECT_EQ(real.transform().localPosition.x, 10.0f);
  EXPECT_FALSE(scaledDone);
  EXPECT_EQ(scaled.transform().localPosition.x, 0.0f);

  // A paused runtime stops scaled time only: the same holds.
  rt.time().timeScale = 1;
  rt.paused = true;
  GameObject& popup = make("Popup");
  Tween::scale(popup, 0.0f, 0.25).unscaled();
  killTweensOf(scaled);
  Tween::moveLocalX(scaled, 20.0f, 0.25);
  for (int i = 0; i < 20; ++i) rt.step(1.0 / 60);
  EXPECT_EQ(popup.transform().localScale, (Vec2{0, 0}));
  EXPECT_EQ(scaled.transform().localPosition.x, 0.0f);
  rt.paused = false;
  for (int i = 0; i < 20; ++i) rt.step(1.0 / 60);
  EXPECT_EQ(scaled.transform().localPosition.x, 20.0f);
}

TEST_F(TweenTest, ZeroDurationAppliesAtItsStartTimeAndCompletes) {
  // Made in update: applied by the Tweens phase of the same frame, at that frame's time.
  GameObject& a = make("A");
  a.transform().localScale = {2, 2};
  double doneAt = -1;
  Vec2 seenLate{-1, -1};
  uint64_t madeInFrame = 0;
  probe.onUpdate = [&] {
    if (rt.time().frameCount != 3) return;
    madeInFrame = rt.time().frameCount;
    Tween::scale(a, Vec2{0.8203304f, 0.85f}, 0).onComplete([&] { doneAt = now(); });
  };
  probe.onLate = [&] {
    if (rt.time().frameCount == madeInFrame) seenLate = a.transform().localScale;
  };
  for (int i = 0; i < 5; ++i) rt.step(1.0 / 60);
  EXPECT_EQ(seenLate, (Vec2{0.8203304f, 0.85f}));
  EXPECT_DOUBLE_EQ(doneAt, 3.0 / 60);
  probe.onUpdate = nullptr;

  // With a delay: nothing before it, the end value and the callback exactly at it.
  GameObject& b = make("B", {1, 1, 0});
  double start = now();
  double bDoneAt = -1;
  float xAtDone = 0;
  Tween::moveLocalX(b, 7.0f, 0).delay(0.25).onComplete([&] {
    bDoneAt = now();
    xAtDone = b.transform().localPosition.x;
  });
  runTo(start + 0.2, 1.0 / 7);
  EXPECT_EQ(b.transform().localPosition.x, 1.0f);
  runTo(start + 1, 1.0 / 7);
  EXPECT_DOUBLE_EQ(bDoneAt, start + 0.25);
  EXPECT_EQ(xAtDone, 7.0f);
  EXPECT_EQ(activeTweenCount(), 0u);
}

TEST_F(TweenTest, CompletionsInOneFrameRunInDueOrderAtTheirDueTimes) {
  GameObject& a = make("A");
  GameObject& b = make("B");
  GameObject& c = make("C");
  struct Done {
    std::string name;
    double time;
    uint64_t frame;
    float x;
  };
  std::vector<Done> done;
  auto record = [&](std::string name, GameObject& o) {
    return [&, name] { done.push_back({name, now(), rt.time().frameCount, o.transform().localPosition.x}); };
  };
  // Made out of order; with frames of 1/7 s all three end in the frame at 3/7.
  Tween::moveLocalX(c, 3.0f, 0.32).onComplete(record("c", c));
  Tween::moveLocalX(a, 1.0f, 0.30).onComplete(record("a", a));
  Tween::moveLocalX(b, 2.0f, 0.31).onComplete(record("b", b));
  runTo(1, 1.0 / 7);

  ASSERT_EQ(done.size(), 3u);
  EXPECT_EQ(done[0].name, "a");
  EXPECT_EQ(done[1].name, "b");
  EXPECT_EQ(done[2].name, "c");
  EXPECT_DOUBLE_EQ(done[0].time, 0.30);
  EXPECT_DOUBLE_EQ(done[1].time, 0.31);
  EXPECT_DOUBLE_EQ(done[2].time, 0.32);
  EXPECT_EQ(done[0].frame, done[2].frame);
  EXPECT_EQ(done[0].x, 1.0f);
  EXPECT_EQ(done[1].x, 2.0f);
  EXPECT_EQ(done[2].x, 3.0f);
}

TEST_F(TweenTest, CallbacksThatChainWaitsAndTweensLandExactly) {
  GameObject& tool = make("Tool");
  double waitedTo = -1, secondDoneAt = -1, thirdDoneAt = -1;
  Tween::moveLocalY(tool, 5.0f, 0.3).onComplete(probe, [&] {
    probe.startRoutine("after-move", waitThenRecord(0.35, &waitedTo));
    Tween::moveLocalY(tool, 0.0f, 0.4).ease(Ease::InBack).onComplete([&] {
      secondDoneAt = now();
      // A zero-length tween made in a callback lands at the same instant.
      Tween::scale(tool, 2.0f, 0).onComplete([&] { thirdDoneAt = now(); });
    });
  });
  runTo(2, 1.0 / 7);
  EXPECT_DOUBLE_EQ(waitedTo, 0.3 + 0.35);
  EXPECT_DOUBLE_EQ(secondDoneAt, 0.3 + 0.4);
  EXPECT_DOUBLE_EQ(thirdDoneAt, 0.3 + 0.4);
  EXPECT_EQ(tool.transform().localPosition.y, 0.0f);
  EXPECT_EQ(tool.transform().localScale, (Vec2{2, 2}));
}

TEST_F(TweenTest, WhatComesAfterATweenAtTheSameInstantSeesItsEndValue) {
  // A routine that waits as long as its tween lasts finds the tween's end value, not the last frame's.
  GameObject& tool = make("Tool");
  float seen = -1;
  probe.startRoutine("move-then-look", moveThenLook(&tool, &seen));
  // A tween delayed by another's duration starts from that one's end value.
  GameObject& lid = make("Lid");
  Tween::moveLocalY(lid, 3.0f, 0.4);
  Tween::moveLocalY(lid, 3.0f, 0.3).relative().delay(0.4);
  runTo(1, 1.0 / 7);
  EXPECT_EQ(seen, 3.0f);
  EXPECT_EQ(lid.transform().localPosition.y, 6.0f);
}

TEST_F(TweenTest, PauseHoldsTheTweenAndPlayCarriesOnWhereItStopped) {
  GameObject& o = make("O");
  double doneAt = -1;
  Tween t = Tween::moveLocalX(o, 8.0f, 1.0).ease(Ease::Linear).delay(0.5).onComplete([&] { doneAt = now(); });
  // Paused 0.2 s into its delay for 1 s, then paused again half way for 0.5 s.
  rt.scheduler().at(Clock::Scaled, 0.2, [&] { t.pause(); });
  rt.scheduler().at(Clock::Scaled, 1.2, [&] { t.play(); });
  rt.scheduler().at(Clock::Scaled, 2.0, [&] { t.pause(); });
  rt.scheduler().at(Clock::Scaled, 2.5, [&] { t.play(); });
  runTo(1.9, 1.0 / 60);
  EXPECT_TRUE(t.isPlaying());
  runTo(2.4, 1.0 / 60);
  EXPECT_TRUE(t.isPaused());
  EXPECT_NEAR(o.transform().localPosition.x, 4.0f, 1e-4);
  EXPECT_NEAR(t.elapsed(), 0.5, 1e-9);
  runTo(4, 1.0 / 60);
  EXPECT_DOUBLE_EQ(doneAt, 3.0);
  EXPECT_FALSE(t.active());
}

TEST_F(TweenTest, ForeverLoopKeepsGoingUntilKilled) {
  GameObject& o = make("Pulse");
  int loops = 0;
  Tween t = Tween::scale(o, 1.2f, 0.25).loops(-1, LoopType::Yoyo).onLoop([&](int) { ++loops; });
  runTo(10.1, 1.0 / 60);
  EXPECT_EQ(loops, 40);
  EXPECT_TRUE(t.isPlaying());
  t.complete();  // cannot complete a tween without an end: it is killed where it is
  EXPECT_FALSE(t.active());
  Vec2 held = o.transform().localScale;
  runTo(11, 1.0 / 60);
  EXPECT_EQ(o.transform().localScale, held);
}

}  // namespace
}  // namespace engine::testing
