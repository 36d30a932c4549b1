#include "engine/core/routine.h"

#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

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

void Routine::reset() {
  if (!h_) return;
  if (topLevel_ && h_.promise().alive) *h_.promise().alive = false;
  h_.destroy();
  h_ = {};
  topLevel_ = false;
}

void Routine::startTopLevel(std::string n) {
  if (!h_) return;
  topLevel_ = true;
  auto& p = h_.promise();
  if (!n.empty()) p.name = std::move(n);
  p.alive = makeAliveToken();
  h_.resume();
}

void WaitAwaiter::await_suspend(Routine::Handle h) const {
  auto& s = Runtime::current().scheduler();
  if (seconds <= 0) {
    s.resumeNextFrame(h, h.promise().alive);
    return;
  }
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
