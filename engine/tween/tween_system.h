#pragma once
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/tween/tween_state.h"

namespace engine {

// The tweens of one Runtime. Starts, loop ends and completions are scheduler events at their exact
// due times; every frame's Tweens phase samples the running tweens at the frame's time. The runtime
// owns it (through its Tweens-phase system), so it goes when the runtime goes.
class TweenSystem {
 public:
  explicit TweenSystem(Runtime& rt) : rt_(rt) {}
  TweenSystem(const TweenSystem&) = delete;
  TweenSystem& operator=(const TweenSystem&) = delete;

  // The system of `rt`, made (and hooked into its Tweens phase) on first use.
  static TweenSystem& of(Runtime& rt);
  static TweenSystem& current() { return of(Runtime::current()); }

  // Takes a new tween and queues its start at now + delay.
  void add(std::shared_ptr<TweenState> s);
  // Re-plans a tween's events after its delay, loops or clock changed.
  void replan(TweenState& s);
  // Moves a tween to another clock, keeping how far it has got.
  void setClock(TweenState& s, Clock c);

  void play(TweenState& s);
  void pause(TweenState& s);
  // Ends a tween where it is, without callbacks.
  void kill(TweenState& s);
  // Applies a tween's final value and completes it (callbacks run); kills a tween that loops forever.
  void complete(TweenState& s);
  // Applies progress t of the current loop, reading the start value first if needed.
  void sample(TweenState& s, double t);
  double elapsed(const TweenState& s) const;

  // The Tweens-phase work: start tweens made this frame after the scheduler ran, sample every
  // running tween, drop the ended ones.
  void update();

  // Calls fn on every tween that has not ended (tweens added meanwhile are visited too).
  void forEachActive(const std::function<void(TweenState&)>& fn);
  size_t activeCount() const;

 private:
  double now(const TweenState& s) const { return rt_.time().now(s.clock); }
  AliveToken token(TweenState& s) const;
  void plan(TweenState& s);
  void queueLoopEnd(TweenState& s, double due, int loop, uint32_t generation, const AliveToken& tok);
  void begin(TweenState& s);
  void endLoop(TweenState& s);
  void finish(TweenState& s);
  void drop(TweenState& s);
  void applyFinal(TweenState& s);
  static void call(TweenState& s, const char* what, const std::function<void()>& fn);

  Runtime& rt_;
  std::vector<std::shared_ptr<TweenState>> tweens_;
  std::vector<std::shared_ptr<TweenState>> fresh_;  // added or replanned since the last update
  size_t ended_ = 0;                // ended tweens not yet dropped from tweens_
};

}  // namespace engine
