#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/time.h"

namespace engine {

class Component;
using RoutineId = uint64_t;

// What a started routine shows to whoever holds its handle: its name, and whether it has ended
// (run to its end, stopped, or gone with its owner). Routines awaiting it are resumed when it ends.
struct RoutineStatus {
  std::string name;
  RoutineId id = 0;
  bool ended = false;
  bool finished = false;  // ran to its end (not stopped, no exception)
  std::vector<std::pair<std::coroutine_handle<>, AliveToken>> waiters;

  // Marks the routine ended and resumes its waiters at this moment of game time.
  void end(bool ranToEnd);
};

// A timed sequence written as a C++20 coroutine:
//
//   Routine Face::Blink_Wait() {
//     co_await wait(0.35);
//     eyes->setActive(false);
//   }
//
// A Routine owns its coroutine frame (move-only). Started with Component::startRoutine it belongs
// to that component and dies with it. A routine may co_await another Routine, which then runs as
// part of it and shares its liveness: when the outer one is destroyed, the inner frame goes too,
// and any wait the inner one had queued is dropped by the scheduler.
class Routine {
 public:
  struct promise_type {
    std::string name = "routine";
    std::coroutine_handle<> continuation;
    AliveToken alive;  // the top-level routine's token, shared by every routine it awaits
    std::shared_ptr<RoutineStatus> status;  // top-level routines only
    bool failed = false;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto& p = h.promise();
        if (p.status) p.status->end(!p.failed);
        auto c = p.continuation;
        return c ? c : std::noop_coroutine();
      }
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using Handle = std::coroutine_handle<promise_type>;

  Routine() = default;
  explicit Routine(Handle h) : h_(h) {}
  Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})), topLevel_(std::exchange(o.topLevel_, false)) {}
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() { reset(); }

  bool valid() const { return bool(h_); }
  bool done() const { return !h_ || h_.done(); }
  const std::string& name() const;
  // Destroys the frame; a top-level routine also kills its token so queued waits are dropped.
  void reset();

  // Makes this the top-level routine of a chain and runs it up to its first suspension.
  void startTopLevel(std::string name, RoutineId id = 0);
  const AliveToken& token() const { return h_.promise().alive; }
  // Set once started as a top-level routine.
  const std::shared_ptr<RoutineStatus>& status() const { return h_.promise().status; }

  // Awaiting a Routine runs it inside the awaiting one.
  struct Awaiter {
    Routine& child;
    bool await_ready() const { return child.done(); }
    std::coroutine_handle<> await_suspend(Handle parent) {
      auto& p = child.h_.promise();
      p.continuation = parent;
      p.alive = parent.promise().alive;
      if (p.name == "routine") p.name = parent.promise().name + "/nested";
      return child.h_;
    }
    void await_resume() const {}
  };
  Awaiter operator co_await() & { return Awaiter{*this}; }
  Awaiter operator co_await() && { return Awaiter{*this}; }

  // Gives a routine a name for logs and traces before it is awaited or started.
  Routine&& named(std::string n) && {
    if (h_) h_.promise().name = std::move(n);
    return std::move(*this);
  }

 private:
  Handle h_;
  bool topLevel_ = false;
};

// What a component keeps for each routine it owns.
struct RoutineSlot {
  RoutineId id;
  Routine routine;
  std::shared_ptr<RoutineStatus> status;
};

// A started routine, as its starter sees it: its name, whether it has ended, and an await that
// resumes when it ends (at once if it already has). Holding a handle keeps nothing alive.
//
//   RoutineHandle intro = startRoutine("Intro", Intro_Wait());
//   co_await intro;
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::shared_ptr<RoutineStatus> s) : s_(std::move(s)) {}

  // A routine was started (it may have ended already).
  bool valid() const { return bool(s_); }
  // Ended: ran to its end, was stopped, or went with its owner. A handle to nothing reads as done.
  bool done() const { return !s_ || s_->ended; }
  // Ran to its end.
  bool finished() const { return s_ && s_->finished; }
  const std::string& name() const;
  RoutineId id() const { return s_ ? s_->id : 0; }
  bool operator==(const RoutineHandle& o) const { return s_ == o.s_; }

  struct Awaiter {
    std::shared_ptr<RoutineStatus> s;
    bool await_ready() const { return !s || s->ended; }
    void await_suspend(Routine::Handle h) const { s->waiters.emplace_back(h, h.promise().alive); }
    void await_resume() const {}
  };
  Awaiter operator co_await() const { return Awaiter{s_}; }

 private:
  friend class Component;
  std::shared_ptr<RoutineStatus> s_;
};

// Awaitables. Each queues the innermost suspended frame together with its chain's token.
struct WaitAwaiter {
  Clock clock;
  double seconds;
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const {}
};
struct WaitUntilAwaiter {
  std::function<bool()> cond;
  bool await_ready() const { return cond(); }
  void await_suspend(Routine::Handle h);
  void await_resume() const {}
};
struct NextFrameAwaiter {
  bool await_ready() const { return false; }
  void await_suspend(Routine::Handle h) const;
  void await_resume() const {}
};

// Waits `seconds` of scaled game time; a wait of 0 or less resumes next frame.
inline WaitAwaiter wait(double seconds) { return {Clock::Scaled, seconds}; }
// Waits `seconds` of unscaled time (goes on while timeScale is 0).
inline WaitAwaiter waitUnscaled(double seconds) { return {Clock::Unscaled, seconds}; }
// Waits until `cond` holds; checked once per frame.
inline WaitUntilAwaiter waitUntil(std::function<bool()> cond) { return {std::move(cond)}; }
// Waits for the next frame.
inline NextFrameAwaiter nextFrame() { return {}; }

}  // namespace engine
