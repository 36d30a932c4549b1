#pragma once
#include <coroutine>
#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/time.h"

namespace engine {

// Discrete-event queue over the two clocks. An event due at t runs in the first frame whose time
// reaches t, in due-time order, and sees t as "now" while it runs, so chains of waits land exactly
// where their sums say whatever the frame length. Every entry carries a liveness token; entries
// whose token is dead are dropped unrun.
class Scheduler {
 public:
  explicit Scheduler(Time& time) : time_(time) {}

  // Runs `fn` once `delay` seconds of the given clock from now have passed.
  void after(Clock clock, double delay, std::function<void()> fn, AliveToken token = {});
  // Runs `fn` at an absolute due time on the given clock.
  void at(Clock clock, double due, std::function<void()> fn, AliveToken token = {});
  // Resumes a suspended coroutine at an absolute due time.
  void resumeAt(Clock clock, double due, std::coroutine_handle<> h, AliveToken token);
  // Resumes a coroutine in the next frame.
  void resumeNextFrame(std::coroutine_handle<> h, AliveToken token);
  // Resumes a coroutine in the first frame in which `cond` holds (checked once per frame).
  void resumeWhen(std::function<bool()> cond, std::coroutine_handle<> h, AliveToken token);

  // Runs everything due up to the current frame time; called once per frame by the runtime.
  void runDue();
  // Drops every pending entry.
  void clear();
  size_t pending() const;

 private:
  struct Entry {
    double due;
    uint64_t seq;
    std::coroutine_handle<> handle;
    std::function<void()> fn;
    AliveToken token;  // empty: always alive
  };
  struct Later {
    bool operator()(const Entry& a, const Entry& b) const {
      return a.due != b.due ? a.due > b.due : a.seq > b.seq;
    }
  };
  struct Poll {
    std::function<bool()> cond;
    std::coroutine_handle<> handle;
    AliveToken token;
  };
  using Queue = std::priority_queue<Entry, std::vector<Entry>, Later>;

  void runQueue(Clock clock, Queue& q);
  static bool alive(const AliveToken& t) { return !t || *t; }
  static void run(Entry& e);

  Time& time_;
  Queue scaled_, unscaled_;
  std::vector<Entry> nextFrame_;
  std::vector<Poll> polls_;
  uint64_t seq_ = 0;
};

}  // namespace engine
