/*
 * Checks coroutine routines and the scheduler beneath them against exact game times. Components
 * start routines that push the current time into a vector each time they get past a wait, and the
 * tests then move the clock and compare. Throughout, code resumed in the middle of a frame reads
 * its own due time rather than the frame's time. Other tests cover what ends a routine early: its
 * owner's destruction, a scene change, an exception or an explicit stop. A handle tells a normal
 * end from an early one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/core/runtime.h"

using namespace engine;

namespace {

struct Sequencer : Component {
  std::vector<double>* marks = nullptr;
  // The delays are taken by value so that the coroutine frame holds its own copy. A reference to
  // the caller's temporary list would dangle after the first wait.
  Routine waits(std::vector<double> delays) {
    for (double d : delays) {
      // Each wait counts from the moment the previous one ended, so delays of 0.1, 0.4 and 0.35
      // give marks at 0.1, 0.5 and 0.85.
      co_await wait(d);
      marks->push_back(Runtime::current().time().time);
    }
  }
  Routine inner(double d) {
    co_await wait(d);
    marks->push_back(Runtime::current().time().time);
  }
  Routine outer() {
    // Not a time but a sign that the body ran before any wait. Tests interested only in later
    // resumes clear it first.
    marks->push_back(-1);
    co_await inner(0.2);
    co_await inner(0.3).named("second inner");
    marks->push_back(Runtime::current().time().time);
  }
  Routine thrower() {
    // Waiting first makes the exception surface on a later resume and not inside the call that
    // starts the routine.
    co_await wait(0.1);
    throw std::runtime_error("boom");
  }
  Routine survivor() {
    // The exception ends the inner routine alone. This one goes on at 0.1, waits another 0.1 and
    // marks 0.2.
    co_await thrower().named("Thrower_Wait");
    co_await wait(0.1);
    marks->push_back(Runtime::current().time().time);
  }
};

class RoutineTiming : public ::testing::TestWithParam<double> {};

// With a step of 0.5 the first frame has to deliver the marks for both 0.1 and 0.5. Recording
// frame times instead of due times would give 0.5 for the first.
TEST_P(RoutineTiming, WaitsResumeAtExactSumsWhateverTheStep) {
  Runtime rt;
  std::vector<double> marks;
  auto& s = rt.activeScene().create("S").addComponent<Sequencer>();
  s.marks = &marks;
  s.startRoutine("Waits", s.waits({0.1, 0.4, 0.35}));
  double step = GetParam();
  while (rt.time().time < 1.0) rt.step(step);
  // Fatal on purpose, since the lines below index into the vector.
  ASSERT_EQ(marks.size(), 3u);
  EXPECT_NEAR(marks[0], 0.1, 1e-9);
  EXPECT_NEAR(marks[1], 0.5, 1e-9);
  EXPECT_NEAR(marks[2], 0.85, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Steps, RoutineTiming, ::testing::Values(1.0 / 60, 1.0 / 7, 0.5));

TEST(Routine, NestedRoutinesRunInsideTheOuterOneWithExactTimes) {
  Runtime rt;
  std::vector<double> marks;
  auto& s = rt.activeScene().create("S").addComponent<Sequencer>();
  s.marks = &marks;
  s.startRoutine("Outer", s.outer());
  EXPECT_EQ(marks, (std::vector<double>{-1})) << "a routine runs at once up to its first wait";
  rt.advance(1.0);
  ASSERT_EQ(marks.size(), 4u);
  EXPECT_NEAR(marks[1], 0.2, 1e-9);
  // The second inner routine starts at 0.2 and ends at 0.5. The outer one continues at that same
  // moment, so the last two marks are equal.
  EXPECT_NEAR(marks[2], 0.5, 1e-9);
  EXPECT_NEAR(marks[3], 0.5, 1e-9);
  EXPECT_EQ(s.runningRoutines(), 0u);
}

TEST(Routine, OwnerDestroyedDuringWaitNeverResumesAlsoWhenNested) {
  // The nested case matters because the pending wait belongs to the inner routine, while the
  // destroyed component owns the outer one.
  for (bool nested : {false, true}) {
    Runtime rt;
    std::vector<double> marks;
    auto& obj = rt.activeScene().create("S");
    auto& s = obj.addComponent<Sequencer>();
    s.marks = &marks;
    if (nested)
      s.startRoutine("Outer", s.outer());
    else
      s.startRoutine("Waits", s.waits({0.1, 0.4}));
    // Removes the -1 that outer() pushes as soon as it starts.
    marks.clear();
    // Stops short of the first wait in either case, which is due at 0.1 or 0.2.
    rt.advance(0.05);
    obj.destroy();
    rt.advance(2.0);
    EXPECT_TRUE(marks.empty()) << (nested ? "nested" : "flat");
    // The abandoned wait must leave the scheduler too, not merely fail to resume.
    EXPECT_EQ(rt.scheduler().pending(), 0u);
  }
}

TEST(Routine, LeavingTheSceneStopsItsRoutines) {
  Runtime rt;
  std::vector<double> marks;
  auto& s = rt.activeScene().create("S").addComponent<Sequencer>();
  s.marks = &marks;
  s.startRoutine("Outer", s.outer());
  marks.clear();
  // Destroys the component while its first 0.2 s wait is pending. After this line s refers to a
  // dead object and must not be used.
  rt.replaceActiveScene(std::make_unique<Scene>("Other"));
  rt.advance(2.0);
  EXPECT_TRUE(marks.empty());
}

TEST(Routine, ExceptionIsLoggedWithItsNameAndEndsOnlyThatRoutine) {
  Runtime rt;
  LogCapture log;
  std::vector<double> marks;
  auto& s = rt.activeScene().create("S").addComponent<Sequencer>();
  s.marks = &marks;
  s.startRoutine("Survivor", s.survivor());
  s.startRoutine("Waits", s.waits({0.3}));
  rt.advance(1.0);
  EXPECT_TRUE(log.contains("Thrower_Wait", LogLevel::Error));
  EXPECT_TRUE(log.contains("boom"));
  ASSERT_EQ(marks.size(), 2u) << "the awaiting routine and the other routine go on";
  // The survivor marks first: 0.1 until the throw plus its own 0.1. The independent routine
  // follows at 0.3.
  EXPECT_NEAR(marks[0], 0.2, 1e-9);
  EXPECT_NEAR(marks[1], 0.3, 1e-9);
}

TEST(Routine, StopRoutineFromInsideItselfIsSafe) {
  struct SelfStopper : Component {
    // Filled in after startRoutine returns. That is early enough because run() is suspended in its
    // first wait by then.
    RoutineHandle id;
    int after = 0;
    Routine run() {
      co_await wait(0.1);
      stopRoutine(id);
      ++after;  // the frame is still alive until the end of the frame
      // The stop takes hold here: this wait is not resumed, so the count stays at 1.
      co_await wait(0.1);
      ++after;
    }
  };
  Runtime rt;
  auto& s = rt.activeScene().create("S").addComponent<SelfStopper>();
  s.id = s.startRoutine("Self", s.run());
  rt.advance(1.0);
  EXPECT_EQ(s.after, 1);
}

TEST(Routine, WaitUntilAndUnscaledWaitsFollowTheirClocks) {
  struct Waiter : Component {
    bool flag = false;
    double resumedAt = -1, unscaledAt = -1;
    Routine untilFlag() {
      // Has no due time; the wait ends in a frame that finds the flag set.
      co_await waitUntil([this] { return flag; });
      resumedAt = Runtime::current().time().time;
    }
    Routine unscaled() {
      co_await waitUnscaled(0.5);
      unscaledAt = Runtime::current().time().unscaledTime;
    }
  };
  Runtime rt;
  auto& w = rt.activeScene().create("W").addComponent<Waiter>();
  w.startRoutine("Until", w.untilFlag());
  w.startRoutine("Unscaled", w.unscaled());
  // Scaled time now stands at 0, while the 60 steps below add up to one second of unscaled time.
  rt.time().timeScale = 0;
  for (int i = 0; i < 60; ++i) rt.step(1.0 / 60);
  EXPECT_NEAR(w.unscaledAt, 0.5, 1e-9) << "unscaled time goes on while timeScale is 0";
  EXPECT_EQ(w.resumedAt, -1);
  rt.time().timeScale = 1;
  // Scaled time reaches 0.1 with the flag still false, so the next step, ending at 0.2, is the one
  // that resumes the routine.
  rt.step(0.1);
  w.flag = true;
  rt.step(0.1);
  EXPECT_NEAR(w.resumedAt, 0.2, 1e-9);
}

TEST(Scheduler, SameFrameEventsRunInDueOrderSeeingTheirOwnTime) {
  Runtime rt;
  std::vector<std::pair<int, double>> seen;
  auto& s = rt.scheduler();
  // Queued first but due last, which shows that due time decides the order and not the order of
  // insertion.
  s.after(Clock::Scaled, 0.3, [&] { seen.push_back({3, rt.time().time}); });
  s.after(Clock::Scaled, 0.1, [&] {
    seen.push_back({1, rt.time().time});
    // Counts from the running event's time, so it is due at 0.1 + 0.1 = 0.2. It must still run
    // within this same step, ahead of the event due at 0.3.
    rt.scheduler().after(Clock::Scaled, 0.1, [&] { seen.push_back({2, rt.time().time}); });
  });
  auto token = makeAliveToken();
  // Its token is set to false before the step, so the event is skipped and 99 does not show up.
  s.after(Clock::Scaled, 0.2, [&] { seen.push_back({99, 0}); }, token);
  *token = false;
  rt.step(0.5);
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], std::make_pair(1, 0.1));
  EXPECT_EQ(seen[1].first, 2);
  EXPECT_NEAR(seen[1].second, 0.2, 1e-12);
  EXPECT_EQ(seen[2].first, 3);
  EXPECT_NEAR(seen[2].second, 0.3, 1e-12);
  EXPECT_DOUBLE_EQ(rt.time().time, 0.5) << "after the events the clock reads the frame time again";
}

}  // namespace

// A started routine's handle: its name, whether it has ended and how, and an await that resumes
// its waiter at the moment it ends.
struct Handles : Component {
  std::vector<std::pair<std::string, double>>* marks = nullptr;
  void mark(const std::string& what) { marks->emplace_back(what, Runtime::current().time().time); }
  Routine work(double d) {
    co_await wait(d);
    mark("work done");
  }
  // The handle is passed by value so that it lives in the coroutine frame across the wait. Its
  // name stays readable after the routine it refers to has ended.
  Routine watcher(RoutineHandle h) {
    co_await h;
    mark("watcher after " + h.name());
  }
};

TEST(RoutineHandle, AwaitingAStartedRoutineResumesWhenItEndsAndReadsItsNameAndState) {
  Runtime rt;
  std::vector<std::pair<std::string, double>> marks;
  auto& c = rt.activeScene().create("H").addComponent<Handles>();
  c.marks = &marks;
  RoutineHandle h = c.startRoutine("Work", c.work(0.35));
  EXPECT_EQ(h.name(), "Work");
  EXPECT_FALSE(h.done());
  c.startRoutine("Watcher", c.watcher(h));
  rt.advance(0.2);
  EXPECT_TRUE(marks.empty());
  // Runs to 0.7 in total, well past the end of the work at 0.35, so a late resume of the watcher
  // would show in its mark.
  rt.advance(0.5);
  ASSERT_EQ(marks.size(), 2u);
  EXPECT_EQ(marks[0].first, "work done");
  EXPECT_EQ(marks[1].first, "watcher after Work");
  EXPECT_NEAR(marks[1].second, 0.35, 1e-9) << "the waiter goes on at the moment the routine ends, not a frame later";
  EXPECT_TRUE(h.done());
  EXPECT_TRUE(h.finished());
}

TEST(RoutineHandle, AStoppedOrOrphanedRoutineReadsAsEndedNotFinishedAndReleasesItsWaiter) {
  Runtime rt;
  std::vector<std::pair<std::string, double>> marks;
  auto& owner = rt.activeScene().create("Owner").addComponent<Handles>();
  auto& other = rt.activeScene().create("Other").addComponent<Handles>();
  // Both components write to one vector, so its size counts the marks of owner and other together.
  owner.marks = other.marks = &marks;
  RoutineHandle stopped = owner.startRoutine("Stopped", owner.work(1.0));
  RoutineHandle orphan = owner.startRoutine("Orphan", owner.work(1.0));
  other.startRoutine("Watcher", other.watcher(stopped));
  rt.advance(0.1);
  other.stopRoutine(stopped);  // another component's routine: nothing happens
  EXPECT_FALSE(stopped.done());
  owner.stopRoutine(stopped);
  // The handle reads as ended as soon as stopRoutine returns. The waiter's mark is checked only
  // after time has moved on.
  EXPECT_TRUE(stopped.done());
  EXPECT_FALSE(stopped.finished());
  rt.advance(0.1);
  ASSERT_EQ(marks.size(), 1u);
  EXPECT_EQ(marks[0].first, "watcher after Stopped");
  // Ends the second routine through its owner's death instead of a stop; its handle must read the
  // same way.
  owner.gameObject().destroy();
  rt.advance(0.1);
  EXPECT_TRUE(orphan.done());
  EXPECT_FALSE(orphan.finished());
  // Passes 1.0 s, when both work routines would have marked their end.
  rt.advance(2.0);
  EXPECT_EQ(marks.size(), 1u) << "neither work routine ran to its end";
}

TEST(RoutineHandle, ARoutineWithoutAWaitHasEndedWhenItsStartReturns) {
  struct Instant : Component {
    int runs = 0;
    Routine now() {
      ++runs;
      // Makes the function a coroutine although it has no wait. The body therefore runs to its end
      // inside startRoutine.
      co_return;
    }
  };
  Runtime rt;
  auto& c = rt.activeScene().create("I").addComponent<Instant>();
  RoutineHandle h = c.startRoutine("Now", c.now());
  EXPECT_EQ(c.runs, 1);
  EXPECT_TRUE(h.done());
  EXPECT_TRUE(h.finished());
  EXPECT_TRUE(RoutineHandle().done()) << "a handle to nothing reads as done";
}
