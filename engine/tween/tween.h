#pragma once
#include <concepts>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_state.h"
#include "engine/tween/tween_value.h"

namespace engine {

// A handle to one tween. The static functions start tweens; the setters chain and may be given in
// the same statement (or anywhere before the tween starts, after its delay):
//
//   Tween::moveLocal(tool, marker.localPosition, 0.4).ease(Ease::Linear).delay(0.1);
//   Tween::scale(content, 1.04f, 0.1).unscaled().onComplete(*this, [this] { Dscale(); });
//
// A tween reads its start value from its target when it starts, unless from() gives one. Starts,
// loop ends and completions land at their exact due times on the tween's clock. Every tween is
// bound to its target by handle: when the target is destroyed the tween ends silently. A handle
// to a tween that has ended reads as inactive and its setters do nothing.
class Tween {
 public:
  Tween() = default;

  // Transform tweens (local values unless named world)

  // Local position, all three axes (a Vec2 or {x, y} target moves z to 0).
  static Tween moveLocal(GameObject& obj, Vec3 to, double duration);
  static Tween moveLocalX(GameObject& obj, float x, double duration);
  static Tween moveLocalY(GameObject& obj, float y, double duration);
  // World position.
  static Tween moveWorld(GameObject& obj, Vec3 to, double duration);
  static Tween moveWorldX(GameObject& obj, float x, double duration);
  static Tween moveWorldY(GameObject& obj, float y, double duration);
  // Local scale, both axes, uniform, or one axis.
  static Tween scale(GameObject& obj, Vec2 to, double duration);
  static Tween scale(GameObject& obj, float uniform, double duration);
  static Tween scaleX(GameObject& obj, float x, double duration);
  static Tween scaleY(GameObject& obj, float y, double duration);
  // Rotation about z in degrees, numerically from the current angle (350 -> 10 turns back 340).
  static Tween rotateLocal(GameObject& obj, float degrees, double duration);
  static Tween rotateWorld(GameObject& obj, float degrees, double duration);

  // Any value of a target (a GameObject or a component), through accessors
  //
  //   Tween::value(image, [](UiImage& i) { return i.fillAmount; }, 1.0f,
  //                [](UiImage& i, float f) { i.fillAmount = f; }, 4.5);
  //
  // The getter reads the start value when the tween starts; the second form gives it instead.
  // The accessors are only called while the target is alive.
  template <class T, class Get, class Set, class V = TweenValueOf<std::invoke_result_t<Get&, T&>>>
    requires std::invocable<Get&, T&> && TweenableValue<V> && std::invocable<Set&, T&, V>
  static Tween value(T& target, Get getter, std::type_identity_t<V> to, Set setter, double duration) {
    T* p = &target;
    auto s = std::make_shared<ValueTween<V>>();
    s->get = [p, getter]() mutable { return V(getter(*p)); };
    s->set = [p, setter](V v) mutable { setter(*p, v); };
    s->to = to;
    return launch(target, std::move(s), duration);
  }
  template <class T, class From, class Set, class V = TweenValueOf<From>>
    requires(!std::invocable<From&, T&>) && TweenableValue<V> && std::invocable<Set&, T&, V>
  static Tween value(T& target, From from, std::type_identity_t<V> to, Set setter, double duration) {
    T* p = &target;
    auto s = std::make_shared<ValueTween<V>>();
    s->set = [p, setter](V v) mutable { setter(*p, v); };
    s->from = V(from);
    s->hasFrom = true;
    s->to = to;
    return launch(target, std::move(s), duration);
  }

  // Named properties that other modules register (tween_property.h): "alpha", "color",
  // "fillAmount" ... On an object, the first component that has the property is animated.
  template <class To, class V = TweenValueOf<To>>
    requires TweenableValue<V>
  static Tween property(GameObject& obj, std::string_view name, To to, double duration) {
    V v(to);
    return propertyOf(&obj, nullptr, name, typeid(V), &v, duration);
  }
  template <class To, class V = TweenValueOf<To>>
    requires TweenableValue<V>
  static Tween property(Component& c, std::string_view name, To to, double duration) {
    V v(to);
    return propertyOf(&c.gameObject(), &c, name, typeid(V), &v, duration);
  }
  // The alpha of the object's sprite, UI image or group.
  static Tween fade(GameObject& obj, float alpha, double duration) { return property(obj, "alpha", alpha, duration); }
  // The colour of the object's sprite or UI image.
  static Tween color(GameObject& obj, Color to, double duration) { return property(obj, "color", to, duration); }
  // The fill amount of the object's UI image.
  static Tween fillAmount(GameObject& obj, float to, double duration) { return property(obj, "fillAmount", to, duration); }

  // Settings (chainable)

  Tween& ease(Ease e);
  // By name ("OutBack"); an unknown name is logged and the default ease is used.
  Tween& ease(std::string_view name);
  // Seconds before the tween starts and reads its start value.
  Tween& delay(double seconds);
  // Plays `count` loops (-1: forever), joined as `type` says.
  Tween& loops(int count, LoopType type = LoopType::Restart);
  // Runs on unscaled time: goes on while timeScale is 0 or the game is paused.
  Tween& unscaled(bool on = true);
  Tween& clock(Clock c);
  Tween& id(std::string id);
  // Names what the tween drives for the step trace ("alpha"); a string that outlives the tween.
  Tween& label(const char* property);
  // The target value is an offset from the start value.
  Tween& relative(bool on = true);
  // Starts from this value instead of the target's value at start (same value type as the tween).
  template <class From>
  Tween& from(From value) {
    using V = TweenValueOf<From>;
    if (auto s = state_.lock()) {
      if (auto* t = dynamic_cast<ValueTween<V>*>(s.get())) {
        t->from = V(value);
        t->hasFrom = true;
        if (t->resolved) t->resolve();
      } else {
        Log::error("tween '" + s->id + "': from() got a value of another type than the tween's");
      }
    }
    return *this;
  }
  // Runs when the last loop ends, at that exact time, after the end value is applied.
  Tween& onComplete(std::function<void()> fn);
  // The same, dropped if `owner` is gone by then (pass a component's aliveToken()).
  Tween& onComplete(const AliveToken& owner, std::function<void()> fn);
  Tween& onComplete(Component& owner, std::function<void()> fn) { return onComplete(owner.aliveToken(), std::move(fn)); }
  // Runs at the end of every loop with the loop's number (from 0), before onComplete.
  Tween& onLoop(std::function<void(int)> fn) { return onLoop(AliveToken(), std::move(fn)); }
  Tween& onLoop(const AliveToken& owner, std::function<void(int)> fn);
  Tween& onLoop(Component& owner, std::function<void(int)> fn) { return onLoop(owner.aliveToken(), std::move(fn)); }

  // Control

  // Resumes a paused tween where it stopped.
  void play();
  // Holds the tween where it is (during its delay too) until play().
  void pause();
  // Ends the tween where it is; no callbacks.
  void kill();
  // Jumps to the final value and completes (callbacks run). Tweens that loop forever are killed.
  void complete();
  // Sets the target to the value at progress t (0..1) of the current loop, without the clock. A
  // tween that has not started reads its start value first.
  void sample(double t);

  // Not ended (waiting, running or paused).
  bool active() const;
  // Waiting for its delay or running, not paused.
  bool isPlaying() const;
  bool isPaused() const;
  const std::string& id() const;
  // Seconds the tween has played since it started (0 while waiting).
  double elapsed() const;

  std::shared_ptr<TweenState> state() const { return state_.lock(); }

 private:
  explicit Tween(std::weak_ptr<TweenState> s) : state_(std::move(s)) {}
  template <class T>
  static Tween launch(T& target, std::shared_ptr<TweenState> s, double duration) {
    s->target = target.aliveToken();
    if constexpr (std::is_base_of_v<Component, T>) {
      s->object = &target.gameObject();
      s->component = &target;
    } else {
      s->object = &target;
    }
    return start(std::move(s), duration);
  }
  static Tween start(std::shared_ptr<TweenState> s, double duration);
  static Tween propertyOf(GameObject* obj, Component* c, std::string_view name, std::type_index type, const void* to, double duration);

  std::weak_ptr<TweenState> state_;
};

// Tweens by id and by target, across every loaded scene (the persistent one included).
// Ids are case-sensitive: "Title_ID" and "Title_Id" are two ids.

// Plays every tween with this id: resumes paused ones and starts pre-authored ones (TweenAnimation)
// that are not playing yet. A pre-authored tween that has completed stays completed.
void playTweens(std::string_view id);
// Pauses every tween with this id.
void pauseTweens(std::string_view id);
// Whether any tween with this id is waiting for its delay or running.
bool isTweenPlaying(std::string_view id);
// Kills every tween with this id (completing them first when asked).
void killTweens(std::string_view id, bool complete = false);
// Kills every tween of an object, those of its components included.
void killTweensOf(GameObject& obj, bool complete = false);
// Kills every tween of one component.
void killTweensOf(Component& c, bool complete = false);
void killAllTweens();
// Tweens not yet ended.
size_t activeTweenCount();

}  // namespace engine
