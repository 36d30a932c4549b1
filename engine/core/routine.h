#pragma once
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <utility>

#include "engine/core/handle.h"
#include "engine/core/time.h"

namespace engine {

class Component;
using RoutineId = uint64_t;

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
    bool failed = false;

    Routine get_return_object() { return Routine(std::coroutine_handle<promise_type>::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept {
        auto c = h.promise().continuation;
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
  void startTopLevel(std::string name);
  const AliveToken& token() const { return h_.promise().alive; }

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
