/*
 * Starts coroutines, parks them in the current Runtime's scheduler and cleans up when they end. A
 * top-level routine gets a liveness token and a status; each wait queues the suspended frame with
 * that token, and the end of the routine queues whoever awaits its handle. A Runtime must exist
 * whenever a wait suspends.
 */
#include "engine/core/routine.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

// Runs while the exception is being handled, so the bare throw recovers its type. The exception
// goes no further: a routine awaiting this one resumes as after a normal end.
void Routine::promise_type::unhandled_exception() {
  failed = true;
  std::string what = "unknown exception";
  try {
    throw;
  } catch (const std::exception& e) {
    what = e.what();
  } catch (...) {
  }
  Log::error("routine '" + name + "' stopped by an exception: " + what);
}

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    reset();
    h_ = std::exchange(o.h_, {});
    topLevel_ = std::exchange(o.topLevel_, false);
  }
  return *this;
}

const std::string& Routine::name() const {
  static const std::string none = "(none)";
  return h_ ? h_.promise().name : none;
}

void RoutineStatus::end(bool ranToEnd) {
  // The first call wins: a routine that ran to its end reports here at its final suspension, and
  // again with false when its frame is destroyed.
  if (ended) return;
  ended = true;
  finished = ranToEnd;
  auto list = std::move(waiters);
  waiters.clear();
  if (!Runtime::exists()) return;
  // Through the queue, at this moment: a waiter never runs inside the routine that just ended.
  auto& rt = Runtime::current();
  for (auto& [h, token] : list) rt.scheduler().resumeAt(Clock::Scaled, rt.time().now(Clock::Scaled), h, token);
}

const std::string& RoutineHandle::name() const {
  static const std::string none = "(none)";
  return s_ ? s_->name : none;
}

void Routine::reset() {
  if (!h_) return;
  // Cleared before the frame goes, so queued waits are already dead. A nested routine skips this,
  // as its token belongs to the whole chain.
  if (topLevel_ && h_.promise().alive) *h_.promise().alive = false;
  // Stopped before its end: whoever awaits it goes on.
  if (topLevel_ && h_.promise().status) h_.promise().status->end(false);
  h_.destroy();
  h_ = {};
  topLevel_ = false;
}

void Routine::startTopLevel(std::string n, RoutineId id) {
  if (!h_) return;
  topLevel_ = true;
  auto& p = h_.promise();
  if (!n.empty()) p.name = std::move(n);
  // Token and status must be in place before the resume below, since the body may reach its first
  // wait, or its end, inside that call.
  p.alive = makeAliveToken();
  p.status = std::make_shared<RoutineStatus>();
  p.status->name = p.name;
  p.status->id = id;
  h_.resume();
}

void WaitAwaiter::await_suspend(Routine::Handle h) const {
  auto& s = Runtime::current().scheduler();
  // A loop around wait(0) therefore still gives up control once per frame.
  if (seconds <= 0) {
    s.resumeNextFrame(h, h.promise().alive);
    return;
  }
  // On a clock reading 2.0, a wait of 0.35 falls due at 2.35.
  double due = Runtime::current().time().now(clock) + seconds;
  s.resumeAt(clock, due, h, h.promise().alive);
}

void WaitUntilAwaiter::await_suspend(Routine::Handle h) {
  Runtime::current().scheduler().resumeWhen(std::move(cond), h, h.promise().alive);
}

void NextFrameAwaiter::await_suspend(Routine::Handle h) const {
  Runtime::current().scheduler().resumeNextFrame(h, h.promise().alive);
}

}  // namespace engine
