/*
 * Checks what tweens made in code write to transforms and components, and what happens to them
 * when a target, component or callback owner goes away. A test starts tweens, schedules
 * interference on the game clock where needed, steps past the end and compares the final values.
 * Later tests cover killing, loop types and errors, which must be logged while the other tweens
 * carry on.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/core/log.h"
#include "tests/engine/tween/tween_fixture.h"

namespace engine::testing {
namespace {

// A single-axis tween may write its own axis alone. If it wrote back the whole vector read at its
// start, the y set to -4 half way would return to 2.
TEST_F(TweenTest, MovingOneAxisLeavesTheOthersAlone) {
  GameObject& o = make("Tool", {1, 2, 3});
  Tween::moveLocalX(o, 9.0f, 1.0);
  // Something else writes y while x is tweened: it stays written.
  rt.scheduler().at(Clock::Scaled, 0.5, [&] { o.transform().localPosition.y = -4; });
  runTo(1.5, 1.0 / 60);
  EXPECT_EQ(o.transform().localPosition, (Vec3{9, -4, 3}));

  // Two single-axis tweens of one object at once both arrive.
  Tween::moveLocalY(o, 6.0f, 0.5).ease(Ease::OutBack);
  // The two overlap but differ in length, so this one runs on alone for 0.2 s and would expose any
  // overwriting of the finished y.
  Tween::moveLocalX(o, 0.0f, 0.7).ease(Ease::InQuart);
  runTo(3, 1.0 / 60);
  EXPECT_EQ(o.transform().localPosition, (Vec3{0, 6, 3}));

  // Scale of one axis.
  o.transform().localScale = {0.5f, 0.75f};
  Tween::scaleY(o, 0.4f, 0.6).ease(Ease::Linear);
  runTo(4, 1.0 / 60);
  EXPECT_EQ(o.transform().localScale, (Vec2{0.5f, 0.4f}));
}

// The parent doubles, turns by 90 degrees and shifts by 10: local (1, 0) becomes (2, 0), then (0,
// 2), then world (10, 2).
TEST_F(TweenTest, WorldMovesAndRotationsGoThroughTheParent) {
  GameObject& parent = make("Frame", {10, 0, 0});
  parent.transform().localEulerAngles.z = 90;
  parent.transform().localScale = {2, 2};
  auto child = std::make_unique<GameObject>("Marker");
  GameObject& c = parent.addChild(std::move(child));
  c.transform().localPosition = {1, 0, 0};  // world (10, 2)

  // World x lies along the parent's y here. Reaching world (4, 2) takes local (1, 3), so it is the
  // local y that changes.
  Tween::moveWorldX(c, 4.0f, 0.5);
  runTo(1, 1.0 / 60);
  EXPECT_NEAR(c.transform().position().x, 4.0f, 1e-5);
  EXPECT_NEAR(c.transform().position().y, 2.0f, 1e-5);

  Tween::moveWorld(c, Vec3{10, -6, 0}, 0.5);
  Tween::rotateWorld(c, 45.0f, 0.5);
  runTo(2, 1.0 / 60);
  // World (10, -6) is (0, -6) from the parent; turned back by 90 degrees that is (-6, 0), and
  // halved (-3, 0). The angle is 45 - 90 = -45.
  EXPECT_NEAR(c.transform().localPosition.x, -3.0f, 1e-5);
  EXPECT_NEAR(c.transform().localPosition.y, 0.0f, 1e-5);
  EXPECT_FLOAT_EQ(c.transform().localEulerAngles.z, -45.0f);
}

TEST_F(TweenTest, MoveToAPairSendsZToZeroAndRelativeAddsToTheStart) {
  GameObject& o = make("Panel", {1, 1, 5});
  // A pair has no z, and the target counts as 0 there: the panel's 5 is not kept.
  Tween::moveLocal(o, Vec2{3, 4}, 0.2);
  runTo(0.5, 1.0 / 60);
  EXPECT_EQ(o.transform().localPosition, (Vec3{3, 4, 0}));

  Tween::rotateLocal(o, 30.0f, 0.3).relative();
  // Must read its start after its delay, when the first has reached 30, to end at 60. Had both
  // read 0 at creation, the result would be 30.
  Tween::rotateLocal(o, 30.0f, 0.3).relative().delay(0.3);
  runTo(1.5, 1.0 / 60);
  EXPECT_FLOAT_EQ(o.transform().localEulerAngles.z, 60.0f);

  // from() replaces the start value read from the target.
  Tween::scaleX(o, 2.0f, 0.4).from(0.0f).ease(Ease::Linear);
  rt.step(1.0 / 60);
  // One frame is 1/60 of a second out of 0.4, or 1/24 of the way from 0 to 2. Starting from the
  // current scale of 1 would give 1 + 1/24 instead.
  EXPECT_NEAR(o.transform().localScale.x, 2.0f / 24, 1e-5);
}

TEST_F(TweenTest, GenericValueTweensReachAComponentThroughAccessors) {
  GameObject& bar = make("Bar");
  Gauge& g = bar.addComponent<Gauge>();
  auto getLevel = [](Gauge& x) { return x.level; };
  auto setLevel = [](Gauge& x, float v) { x.level = v; };
  // Takes its start from the getter, here 0, and is half way at 2.25 s. The colour tween below is
  // given its start value instead and needs no getter.
  Tween::value(g, getLevel, 1.0f, setLevel, 4.5).ease(Ease::Linear);
  Tween::value(g, Color{1, 1, 1, 0}, Color{0, 0, 0, 0.6f}, [](Gauge& x, Color c) { x.tint = c; }, 0.5).unscaled();
  runTo(2.25, 1.0 / 60);
  EXPECT_NEAR(g.level, 0.5f, 1e-4);
  EXPECT_EQ(g.tint, (Color{0, 0, 0, 0.6f}));
  runTo(5, 1.0 / 60);
  EXPECT_EQ(g.level, 1.0f);
}

TEST_F(TweenTest, DestroyedTargetEndsItsTweensSilently) {
  GameObject& o = make("Pimple");
  GameObject& other = make("Other");
  bool called = false;
  Tween moving = Tween::moveLocalX(o, 5.0f, 1.0).onComplete([&] { called = true; });
  // Still in its delay when the target is destroyed at 0.5, so a tween that has not begun is
  // covered as well as a running one.
  Tween waiting = Tween::scale(o, 3.0f, 1.0).delay(2.0).onComplete([&] { called = true; });
  Tween survivor = Tween::moveLocalX(other, 5.0f, 1.0);
  rt.scheduler().at(Clock::Scaled, 0.5, [&] { o.destroy(); });
  runTo(4, 1.0 / 60);
  EXPECT_FALSE(called);
  EXPECT_FALSE(moving.active());
  EXPECT_FALSE(waiting.active());
  EXPECT_EQ(other.transform().localPosition.x, 5.0f);
  // Zero also shows that the survivor finished and was let go.
  EXPECT_EQ(activeTweenCount(), 0u);
}

TEST_F(TweenTest, RemovedComponentIsNeverWrittenAgain) {
  GameObject& bar = make("Bar");
  Gauge* g = &bar.addComponent<Gauge>();
  int writesAfter = 0;
  bool removed = false;
  Tween::value(*g, [](Gauge& x) { return x.level; }, 1.0f, [&](Gauge& x, float v) {
    x.level = v;
    if (removed) ++writesAfter;
  }, 1.0);
  // The flag is set together with the removal, so the setter counts just the writes that come
  // after it. The pointer must not be used from the next frame on.
  rt.scheduler().at(Clock::Scaled, 0.5, [&] {
    g->destroy();
    removed = true;
  });
  // Under AddressSanitizer a write into the freed component would stop the test.
  runTo(2, 1.0 / 60);
  EXPECT_EQ(writesAfter, 1);  // the frame it was removed in, before the end of that frame
  EXPECT_EQ(activeTweenCount(), 0u);
}

// The owner passed to onComplete ties the callback, not the tween, to its lifetime. It dies at
// 0.4, before the end at 1.0, so its callback is dropped while the one without an owner still
// runs.
TEST_F(TweenTest, CompletionCallbackOfADestroyedOwnerIsDropped) {
  GameObject& tool = make("Tool");
  GameObject& ownerObj = make("Controller");
  Probe& owner = ownerObj.addComponent<Probe>();
  int ownedCalls = 0, freeCalls = 0;
  Tween::moveLocalX(tool, 2.0f, 1.0).onComplete(owner, [&] { ++ownedCalls; });
  Tween::moveLocalY(tool, 3.0f, 1.0).onComplete([&] { ++freeCalls; });
  rt.scheduler().at(Clock::Scaled, 0.4, [&] { ownerObj.destroy(); });
  runTo(2, 1.0 / 60);
  EXPECT_EQ(ownedCalls, 0);
  EXPECT_EQ(freeCalls, 1);
  EXPECT_EQ(tool.transform().localPosition.x, 2.0f);  // the tween itself still ran to its end
}

TEST_F(TweenTest, KillByObjectComponentAndId) {
  GameObject& a = make("A");
  GameObject& b = make("B");
  Gauge& ga = a.addComponent<Gauge>();
  auto get = [](Gauge& x) { return x.level; };
  auto set = [](Gauge& x, float v) { x.level = v; };
  Tween aMove = Tween::moveLocalX(a, 1.0f, 1.0);
  Tween aGauge = Tween::value(ga, get, 1.0f, set, 1.0);
  // The ids of these two differ in case alone, so killing one must spare the other.
  Tween bMove = Tween::moveLocalX(b, 1.0f, 1.0).id("Face_id");
  Tween bScale = Tween::scale(b, 2.0f, 1.0).id("Face_ID");
  rt.step(0.1);

  killTweensOf(ga);
  EXPECT_FALSE(aGauge.active());
  EXPECT_TRUE(aMove.active());
  killTweens("Face_id");
  EXPECT_FALSE(bMove.active());
  EXPECT_TRUE(bScale.active());

  // The first gauge tween is already dead; a live one is needed to show that killing by object
  // reaches its components too.
  Tween aGauge2 = Tween::value(ga, get, 1.0f, set, 1.0);
  killTweensOf(a);  // the object's own tweens and its components'
  EXPECT_FALSE(aMove.active());
  EXPECT_FALSE(aGauge2.active());
  EXPECT_TRUE(bScale.active());

  // Killing with completion jumps to the end and runs the callback.
  bool done = false;
  bScale.onComplete([&] { done = true; });
  // About a tenth of the second has been played, so the scale of 2 can come only from the jump to
  // the end.
  killTweensOf(b, true);
  EXPECT_TRUE(done);
  EXPECT_EQ(b.transform().localScale, (Vec2{2, 2}));
}

// Half a second is two and a half loops of 0.2 s. Incremental loops build on each other, so x is
// 2.5 then and 3 at the end, while a restarting tween ends at 1. With an even number of loops the
// yoyo would end back at its start.
TEST_F(TweenTest, LoopTypesEndWhereTheyShould) {
  GameObject& r = make("Restart");
  GameObject& inc = make("Incremental");
  GameObject& yoyo = make("Yoyo");
  Tween::moveLocalX(r, 1.0f, 0.2).loops(3);
  Tween::moveLocalX(inc, 1.0f, 0.2).ease(Ease::Linear).loops(3, LoopType::Incremental);
  // Three loops back and forth end at the far end.
  Tween::rotateLocal(yoyo, -57.828f, 0.3).ease(Ease::Linear).loops(3, LoopType::Yoyo);
  runTo(0.5, 1.0 / 60);
  EXPECT_NEAR(inc.transform().localPosition.x, 2.5f, 1e-3);
  runTo(2, 1.0 / 60);
  EXPECT_EQ(r.transform().localPosition.x, 1.0f);
  EXPECT_EQ(inc.transform().localPosition.x, 3.0f);
  EXPECT_EQ(yoyo.transform().localEulerAngles.z, -57.828f);
}

TEST_F(TweenTest, ProblemsAreLoggedNotThrown) {
  GameObject& o = make("O");
  LogCapture log;
  // Both settings are refused with an error, yet the tween stays valid and still arrives at 1, as
  // checked at the end.
  Tween t = Tween::moveLocalX(o, 1.0f, 0.1).ease("Wobbly").from(Vec2{1, 1});
  EXPECT_TRUE(log.contains("unknown ease 'Wobbly'", LogLevel::Error));
  EXPECT_TRUE(log.contains("another type", LogLevel::Error));
  Tween none = Tween::fade(o, 0.0f, 0.5);  // nothing on it has an alpha
  EXPECT_TRUE(log.contains("no tweenable property 'alpha'", LogLevel::Error));
  EXPECT_FALSE(none.active());
  none.delay(1).ease(Ease::Linear).play();  // an empty handle takes settings and does nothing

  Tween::moveLocalY(o, 1.0f, 0.1).onComplete([] { throw std::runtime_error("boom"); });
  bool later = false;
  // Ends after the callback that throws, to prove that the exception does not stop later tweens or
  // their callbacks.
  Tween::moveLocalY(o, 2.0f, 0.2).onComplete([&] { later = true; });
  runTo(1, 1.0 / 60);
  EXPECT_TRUE(log.contains("onComplete failed: boom", LogLevel::Error));
  EXPECT_TRUE(later);
  EXPECT_EQ(o.transform().localPosition.x, 1.0f);
  EXPECT_EQ(t.id(), "");
}

}  // namespace
}  // namespace engine::testing
