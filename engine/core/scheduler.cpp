#include "engine/core/scheduler.h"

#include <utility>

namespace engine {

void Scheduler::after(Clock clock, double delay, std::function<void()> fn, AliveToken token) {
  at(clock, time_.now(clock) + (delay > 0 ? delay : 0), std::move(fn), std::move(token));
}

void Scheduler::at(Clock clock, double due, std::function<void()> fn, AliveToken token) {
  Entry e{due, seq_++, {}, std::move(fn), std::move(token)};
  (clock == Clock::Scaled ? scaled_ : unscaled_).push(std::move(e));
}

void Scheduler::resumeAt(Clock clock, double due, std::coroutine_handle<> h, AliveToken token) {
  Entry e{due, seq_++, h, {}, std::move(token)};
  (clock == Clock::Scaled ? scaled_ : unscaled_).push(std::move(e));
}

void Scheduler::resumeNextFrame(std::coroutine_handle<> h, AliveToken token) {
  nextFrame_.push_back(Entry{time_.time, seq_++, h, {}, std::move(token)});
}

void Scheduler::resumeWhen(std::function<bool()> cond, std::coroutine_handle<> h, AliveToken token) {
  polls_.push_back(Poll{std::move(cond), h, std::move(token)});
}

void Scheduler::run(Entry& e) {
  if (e.handle)
    e.handle.resume();
  else if (e.fn)
    e.fn();
}

void Scheduler::runQueue(Clock clock, Queue& q) {
  double& now = clock == Clock::Scaled ? time_.time : time_.unscaledTime;
  const double frameTime = now;
  while (!q.empty() && q.top().due <= frameTime) {
    // Moving out of the top is safe: the entry is popped before anything reads it again.
    Entry e = std::move(const_cast<Entry&>(q.top()));
    q.pop();
    if (!alive(e.token)) continue;
    now = e.due;
    run(e);
  }
  now = frameTime;
}

void Scheduler::runDue() {
  // Frame yields from the previous frame first: they were due then.
  std::vector<Entry> yields;
  yields.swap(nextFrame_);
  for (auto& e : yields)
    if (alive(e.token)) run(e);

  runQueue(Clock::Scaled, scaled_);
  runQueue(Clock::Unscaled, unscaled_);

  // Conditions are checked against the state at this point of the frame; a routine resumed here
  // that waits on a new condition is checked next frame.
  std::vector<Poll> polls;
  polls.swap(polls_);
  for (size_t i = 0; i < polls.size(); ++i) {
    Poll& p = polls[i];
    if (!alive(p.token)) continue;
    bool ready = false;
    ready = p.cond();
    if (!alive(p.token)) continue;
    if (ready)
      p.handle.resume();
    else
      polls_.push_back(std::move(p));
  }
}

void Scheduler::clear() {
  scaled_ = Queue();
  unscaled_ = Queue();
  nextFrame_.clear();
  polls_.clear();
}

size_t Scheduler::pending() const { return scaled_.size() + unscaled_.size() + nextFrame_.size() + polls_.size(); }

}  // namespace engine
