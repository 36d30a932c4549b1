#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>

#include "engine/core/handle.h"
#include "engine/core/time.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_value.h"

namespace engine {

class GameObject;
class Component;
class TweenSystem;

// Where a tween is in its life. Complete and Killed tweens are gone for good.
enum class TweenStatus : uint8_t { Waiting, Running, Paused, Complete, Killed };

// One tween as the tween system keeps it: its target binding, its settings and its timeline.
// Game code holds a Tween handle instead; this type is the system's and the handle's shared record.
class TweenState {
 public:
  virtual ~TweenState() = default;

  // Reads the start value (unless one was given) and works out the end value.
  virtual void resolve() = 0;
  // Sets the target to the value at progress t (0..1) of loop `loop`.
  virtual void apply(int loop, double t) = 0;
  // Sets the target to the exact value at the end of loop `loop`.
  virtual void applyLoopEnd(int loop) = 0;
  virtual std::type_index valueType() const = 0;
  // The end value's components (1 to 4) into `out`; valid once resolved. For the step trace.
  virtual int endValue(float out[4]) const = 0;

  bool targetAlive() const { return target && *target; }
  bool finished() const { return status == TweenStatus::Complete || status == TweenStatus::Killed; }
  bool forever() const { return loops < 0; }
  // The loop whose end is the tween's final value.
  int lastLoop() const { return forever() ? 0 : loops - 1; }

  // What every frame reads comes first, so sampling a tween touches as few cache lines as it can.
  TweenStatus status = TweenStatus::Waiting;
  Clock clock = Clock::Scaled;
  Ease ease = kDefaultEase;
  LoopType loopType = LoopType::Restart;
  int loopsDone = 0;
  double startTime = 0;
  double duration = 0;
  AliveToken target;  // the target's liveness

  // Binding for killing by target.
  GameObject* object = nullptr;
  Component* component = nullptr;

  // Settings.
  std::string id;
  // What the tween drives ("position", "scale.y", "alpha" ...), as the step trace names it.
  const char* property = "value";
  double delay = 0;
  int loops = 1;  // -1: forever
  bool relative = false;
  std::function<void()> onComplete;
  AliveToken completeOwner;  // empty: no owner, always runs
  std::function<void(int)> onLoop;
  AliveToken loopOwner;

  // Timeline, all in seconds of the tween's clock.
  bool resolved = false;
  bool pausedWaiting = false;  // paused before it started
  double createdAt = 0;
  double startDue = 0;
  double pausedLeft = 0;     // paused while waiting: delay left
  double pausedElapsed = 0;  // paused while running: time played since startTime
  uint32_t generation = 0;  // bumped whenever the queued events are replaced
  bool live = true;         // the scheduler's token reads this: false once finished

  TweenSystem* system = nullptr;
  std::weak_ptr<TweenState> self;
};

// A tween of one value type, read through a getter and written through a setter.
template <TweenableValue V>
class ValueTween final : public TweenState {
 public:
  void resolve() override {
    start = hasFrom ? from : get();
    end = relative ? tweenmath::add(start, to) : to;
    resolved = true;
  }
  void apply(int loop, double t) override { set(loopValue(start, end, ease, loopType, loop, t)); }
  void applyLoopEnd(int loop) override { set(loopEndValue(start, end, loopType, loop)); }
  std::type_index valueType() const override { return typeid(V); }
  int endValue(float out[4]) const override {
    if constexpr (std::same_as<V, float>) {
      out[0] = end;
      return 1;
    } else if constexpr (std::same_as<V, Vec2>) {
      out[0] = end.x, out[1] = end.y;
      return 2;
    } else if constexpr (std::same_as<V, Vec3>) {
      out[0] = end.x, out[1] = end.y, out[2] = end.z;
      return 3;
    } else {
      out[0] = end.r, out[1] = end.g, out[2] = end.b, out[3] = end.a;
      return 4;
    }
  }

  std::function<void(V)> set;
  V start{};
  V end{};
  std::function<V()> get;  // empty when the start value is given
  V to{};
  V from{};
  bool hasFrom = false;
};

}  // namespace engine
