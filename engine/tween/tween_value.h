#pragma once
#include <concepts>
#include <type_traits>
#include <utility>

#include "engine/core/fields.h"
#include "engine/core/math.h"
#include "engine/tween/ease.h"

// The pure side of a tween: the value it has at progress t of a loop, from its start value, end
// value, ease and loop type. The clock-driven side (tween_system.h) only works out t.

namespace engine {

// The value types a tween can drive.
template <class V>
concept TweenableValue = std::same_as<V, float> || std::same_as<V, Vec2> || std::same_as<V, Vec3> || std::same_as<V, Color>;

// Plain numbers (0.5, 1) tween as float.
template <class X>
using TweenValueOf = std::conditional_t<std::is_arithmetic_v<std::decay_t<X>>, float, std::decay_t<X>>;

// What happens when a loop ends and another begins.
enum class LoopType {
  Restart,      // jump back to the start value
  Yoyo,         // play the previous loop backwards (back and forth)
  Incremental,  // carry on from the end, moving by the same amount again
};

template <>
struct EnumNames<LoopType> {
  static constexpr std::pair<const char*, LoopType> values[] = {
      {"restart", LoopType::Restart}, {"yoyo", LoopType::Yoyo}, {"incremental", LoopType::Incremental}};
};

namespace tweenmath {

// Componentwise a + b, a - b and a * k for every tweenable type.
inline float add(float a, float b) { return a + b; }
inline Vec2 add(Vec2 a, Vec2 b) { return a + b; }
inline Vec3 add(Vec3 a, Vec3 b) { return a + b; }
inline Color add(Color a, Color b) { return {a.r + b.r, a.g + b.g, a.b + b.b, a.a + b.a}; }
inline float sub(float a, float b) { return a - b; }
inline Vec2 sub(Vec2 a, Vec2 b) { return a - b; }
inline Vec3 sub(Vec3 a, Vec3 b) { return a - b; }
inline Color sub(Color a, Color b) { return {a.r - b.r, a.g - b.g, a.b - b.b, a.a - b.a}; }
inline float times(float a, double k) { return float(a * k); }
inline Vec2 times(Vec2 a, double k) { return {times(a.x, k), times(a.y, k)}; }
inline Vec3 times(Vec3 a, double k) { return {times(a.x, k), times(a.y, k), times(a.z, k)}; }
inline Color times(Color a, double k) { return {times(a.r, k), times(a.g, k), times(a.b, k), times(a.a, k)}; }

// a*(1-e) + b*e in double: gives a exactly at e = 0 and b exactly at e = 1.
inline float mix(float a, float b, double e) { return float(double(a) * (1 - e) + double(b) * e); }
inline Vec2 mix(Vec2 a, Vec2 b, double e) { return {mix(a.x, b.x, e), mix(a.y, b.y, e)}; }
inline Vec3 mix(Vec3 a, Vec3 b, double e) { return {mix(a.x, b.x, e), mix(a.y, b.y, e), mix(a.z, b.z, e)}; }
inline Color mix(Color a, Color b, double e) { return {mix(a.r, b.r, e), mix(a.g, b.g, e), mix(a.b, b.b, e), mix(a.a, b.a, e)}; }

}  // namespace tweenmath

// The value from `start` to `end` at progress t (0..1) under `ease`.
template <TweenableValue V>
V tweenValue(V start, V end, Ease ease, double t) {
  return tweenmath::mix(start, end, applyEase(ease, t));
}

// The value at progress t of loop `loop` (counted from 0).
template <TweenableValue V>
V loopValue(V start, V end, Ease ease, LoopType type, int loop, double t) {
  switch (type) {
    case LoopType::Restart: break;
    case LoopType::Yoyo:
      // An odd loop is the previous one played backwards in time, ease included.
      if (loop % 2) return tweenValue(start, end, ease, 1 - t);
      break;
    case LoopType::Incremental: {
      V shift = tweenmath::times(tweenmath::sub(end, start), loop);
      return tweenValue(tweenmath::add(start, shift), tweenmath::add(end, shift), ease, t);
    }
  }
  return tweenValue(start, end, ease, t);
}

// The exact value at the end of loop `loop`.
template <TweenableValue V>
V loopEndValue(V start, V end, LoopType type, int loop) {
  switch (type) {
    case LoopType::Restart: return end;
    case LoopType::Yoyo: return loop % 2 ? start : end;
    case LoopType::Incremental: return tweenmath::add(end, tweenmath::times(tweenmath::sub(end, start), loop));
  }
  return end;
}

}  // namespace engine
