#include "engine/tween/tween_system.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>
#include <unordered_map>

#include <nlohmann/json.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace engine {

namespace {

// An owner token left empty means "no owner": the callback always runs.
bool ownerAlive(const AliveToken& owner) { return !owner || *owner; }

double rounded(double v) { return std::round(v * 1e6) / 1e6; }

// A tween as it starts, in the step trace: what it drives, where to, for how long, how eased.
void traceStart(const TweenState& s) {
  float end[4];
  int n = s.endValue(end);
  nlohmann::json to = rounded(end[0]);
  if (n > 1) {
    to = nlohmann::json::array();
    for (int i = 0; i < n; ++i) to.push_back(rounded(end[i]));
  }
  nlohmann::json f = {{"property", s.property}, {"to", to}, {"duration", rounded(s.duration)}, {"ease", easeName(s.ease)}};
  if (s.component) f["component"] = s.component->typeName();
  if (!s.id.empty()) f["id"] = s.id;
  Trace::step("tween", *s.object, f);
}

}  // namespace

TweenSystem& TweenSystem::of(Runtime& rt) {
  // Weak entries: the runtime's Tweens-phase system holds the only strong one, so a runtime made
  // later at the same address finds an expired entry and gets a fresh system.
  static std::unordered_map<Runtime*, std::weak_ptr<TweenSystem>> systems;
  if (auto it = systems.find(&rt); it != systems.end())
    if (auto s = it->second.lock()) return *s;
  std::erase_if(systems, [](const auto& kv) { return kv.second.expired(); });
  auto s = std::make_shared<TweenSystem>(rt);
  systems[&rt] = s;
  rt.addSystem(Phase::Tweens, "tweens", [s] { s->update(); });
  return *s;
}

// A scheduler token that reads the tween's `live` flag and keeps its record alive while queued.
AliveToken TweenSystem::token(TweenState& s) const { return AliveToken(s.self.lock(), &s.live); }

// Takes a new tween: its start is due now plus its delay.
void TweenSystem::add(std::shared_ptr<TweenState> s) {
  s->system = this;
  s->self = s;
  s->createdAt = now(*s);
  s->startDue = s->createdAt + s->delay;
  tweens_.push_back(s);
  fresh_.push_back(s);
  plan(*s);
}

// Queues a tween's events again after a setter changed its timing.
void TweenSystem::replan(TweenState& s) {
  if (s.status == TweenStatus::Waiting) {
    s.startDue = s.createdAt + s.delay;
    fresh_.push_back(s.self.lock());
  }
  if (s.status == TweenStatus::Waiting || s.status == TweenStatus::Running) plan(s);
}

// Moves a tween to another clock, keeping how far it has got.
void TweenSystem::setClock(TweenState& s, Clock c) {
  if (s.clock == c) return;
  if (s.status == TweenStatus::Waiting) {
    double waited = now(s) - s.createdAt;
    s.clock = c;
    s.createdAt = now(s) - waited;
  } else if (s.status == TweenStatus::Running) {
    double played = now(s) - s.startTime;
    s.clock = c;
    s.startTime = now(s) - played;
  } else {
    s.clock = c;  // paused times are kept relative, so they carry over as they are
  }
  replan(s);
}

// Queues the start (when waiting) and the loop ends still to come, all at once: a tween's events
// then come before any wait queued after the tween was made, so a routine that waits as long as
// the tween lasts finds it complete. A tween that loops forever queues one loop end at a time.
void TweenSystem::plan(TweenState& s) {
  uint32_t g = ++s.generation;
  TweenState* p = &s;
  AliveToken tok = token(s);
  double base = s.startTime;
  int first = s.loopsDone;
  if (s.status == TweenStatus::Waiting) {
    rt_.scheduler().at(s.clock, s.startDue, [this, p, g] {
      if (p->generation == g) begin(*p);
    }, tok);
    base = s.startDue;
    first = 0;
  }
  if (s.duration <= 0) return;  // begin completes it
  int last = s.forever() ? first : std::max(first, s.loops - 1);  // at least the loop under way
  for (int k = first; k <= last; ++k) queueLoopEnd(s, base + (k + 1) * s.duration, k, g, tok);
}

// Queues the end of loop `loop`; it only runs if the plan it belongs to still stands.
void TweenSystem::queueLoopEnd(TweenState& s, double due, int loop, uint32_t g, const AliveToken& tok) {
  TweenState* p = &s;
  rt_.scheduler().at(s.clock, due, [this, p, g, loop] {
    if (p->generation == g && p->status == TweenStatus::Running && p->loopsDone == loop) endLoop(*p);
  }, tok);
}

// Starts a tween at its due time: reads its start value, or completes it at once if it has no length.
void TweenSystem::begin(TweenState& s) {
  if (s.status != TweenStatus::Waiting) return;
  if (!s.targetAlive()) {
    drop(s);
    return;
  }
  if (!s.resolved) s.resolve();
  if (Trace::steps() && s.object) traceStart(s);
  s.status = TweenStatus::Running;
  s.startTime = s.startDue;
  s.loopsDone = 0;
  if (s.duration <= 0) {
    applyFinal(s);
    finish(s);
    return;
  }
  s.apply(0, 0);
}

// Ends the current loop at its due time with its exact end value; the last loop completes the tween.
void TweenSystem::endLoop(TweenState& s) {
  if (!s.targetAlive()) {
    drop(s);
    return;
  }
  int loop = s.loopsDone++;
  s.applyLoopEnd(loop);
  bool last = !s.forever() && s.loopsDone >= s.loops;
  uint32_t g = s.generation;
  if (s.onLoop && ownerAlive(s.loopOwner)) call(s, "onLoop", [&] { s.onLoop(loop); });
  if (last) {
    if (!s.finished()) finish(s);
    return;
  }
  // The callback may have paused, killed or replanned the tween; then its plan stands.
  if (s.forever() && s.status == TweenStatus::Running && s.generation == g)
    queueLoopEnd(s, s.startTime + (s.loopsDone + 1) * s.duration, s.loopsDone, g, token(s));
}

// Marks a tween complete and runs its completion callback, unless its owner is gone.
void TweenSystem::finish(TweenState& s) {
  s.status = TweenStatus::Complete;
  s.live = false;
  ++s.generation;
  ++ended_;
  std::function<void()> fn = std::move(s.onComplete);
  s.onComplete = nullptr;
  if (fn && ownerAlive(s.completeOwner)) call(s, "onComplete", fn);
}

// Ends a tween without callbacks.
void TweenSystem::drop(TweenState& s) {
  s.status = TweenStatus::Killed;
  s.live = false;
  ++s.generation;
  ++ended_;
}

// Sets the target to the value the last loop ends on.
void TweenSystem::applyFinal(TweenState& s) { s.applyLoopEnd(s.lastLoop()); }

// Runs a callback; an exception is logged and goes no further.
void TweenSystem::call(TweenState& s, const char* what, const std::function<void()>& fn) {
  try {
    fn();
  } catch (const std::exception& e) {
    Log::error("tween '" + s.id + "' " + what + " failed: " + e.what());
  }
}

// Resumes a paused tween from the place it was paused at.
void TweenSystem::play(TweenState& s) {
  if (s.status != TweenStatus::Paused) return;
  if (s.pausedWaiting) {
    s.status = TweenStatus::Waiting;
    s.startDue = now(s) + s.pausedLeft;
    s.createdAt = s.startDue - s.delay;
    fresh_.push_back(s.self.lock());
  } else {
    s.status = TweenStatus::Running;
    s.startTime = now(s) - s.pausedElapsed;
  }
  plan(s);
}

// Holds a tween where it is, in its delay or in its play.
void TweenSystem::pause(TweenState& s) {
  if (s.status == TweenStatus::Waiting) {
    s.pausedWaiting = true;
    double left = s.startDue - now(s);
    s.pausedLeft = left > 0 ? left : 0;
  } else if (s.status == TweenStatus::Running) {
    s.pausedWaiting = false;
    s.pausedElapsed = now(s) - s.startTime;
  } else {
    return;
  }
  s.status = TweenStatus::Paused;
  ++s.generation;
}

// Ends a tween where it is.
void TweenSystem::kill(TweenState& s) {
  if (!s.finished()) drop(s);
}

// Jumps to the final value and completes; a tween that loops forever has none and is killed.
void TweenSystem::complete(TweenState& s) {
  if (s.finished()) return;
  if (s.forever() || !s.targetAlive()) {
    drop(s);
    return;
  }
  if (!s.resolved) s.resolve();
  s.loopsDone = s.loops;
  applyFinal(s);
  finish(s);
}

// Applies progress t of the current loop without the clock.
void TweenSystem::sample(TweenState& s, double t) {
  if (s.finished() || !s.targetAlive()) return;
  if (!s.resolved) s.resolve();
  s.apply(s.loopsDone, t < 0 ? 0 : t > 1 ? 1 : t);
}

// Seconds played since the start, paused time not counted.
double TweenSystem::elapsed(const TweenState& s) const {
  switch (s.status) {
    case TweenStatus::Running: return now(s) - s.startTime;
    case TweenStatus::Paused: return s.pausedWaiting ? 0 : s.pausedElapsed;
    default: return 0;
  }
}

// The Tweens-phase work of one frame.
void TweenSystem::update() {
  // Tweens made this frame after the scheduler ran (in update, say) start now rather than a frame
  // late. Their due time is this frame's time, so nothing runs early.
  for (size_t i = 0; i < fresh_.size(); ++i) {
    std::shared_ptr<TweenState> s = fresh_[i];
    if (s && s->status == TweenStatus::Waiting && s->startDue <= now(*s)) begin(*s);
  }
  fresh_.clear();

  // By index: a setter may start more tweens, which are sampled from their start on.
  for (size_t i = 0; i < tweens_.size(); ++i) {
    // Records and liveness flags are scattered on the heap: fetch a few ahead.
    if (i + 8 < tweens_.size()) __builtin_prefetch(tweens_[i + 8].get());
    if (i + 4 < tweens_.size()) __builtin_prefetch(tweens_[i + 4]->target.get());
    TweenState* s = tweens_[i].get();
    if (s->status != TweenStatus::Running) continue;
    if (!s->targetAlive()) {
      drop(*s);
      continue;
    }
    double t = (now(*s) - s->startTime - s->loopsDone * s->duration) / s->duration;
    s->apply(s->loopsDone, t < 0 ? 0 : t > 1 ? 1 : t);
  }

  if (ended_ == 0) return;
  // Compact first, free after: a record's captures may run code of their own when destroyed.
  std::vector<std::shared_ptr<TweenState>> gone;
  size_t kept = 0;
  for (size_t i = 0; i < tweens_.size(); ++i) {
    if (tweens_[i]->finished())
      gone.push_back(std::move(tweens_[i]));
    else if (kept++ != i)
      tweens_[kept - 1] = std::move(tweens_[i]);
  }
  tweens_.resize(kept);
  ended_ = 0;
}

// Visits every tween that has not ended; the list may grow meanwhile.
void TweenSystem::forEachActive(const std::function<void(TweenState&)>& fn) {
  for (size_t i = 0; i < tweens_.size(); ++i) {
    std::shared_ptr<TweenState> s = tweens_[i];
    if (!s->finished()) fn(*s);
  }
}

// Counts the tweens that have not ended.
size_t TweenSystem::activeCount() const {
  size_t n = 0;
  for (auto& s : tweens_)
    if (!s->finished()) ++n;
  return n;
}

}  // namespace engine
