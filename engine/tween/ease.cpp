/*
 * Turns progress t into eased progress by closed-form formulas that keep no state between calls.
 * applyEase picks the formula for an Ease value, and the helpers above it hold the families that
 * need more than one expression. Many InOut forms squeeze the In curve into the first half and the
 * Out curve into the second, meeting at 0.5. The name lookups go through the EnumNames table in
 * both directions, and easeByName adds a logged fallback for names that come from data.
 */
#include "engine/tween/ease.h"

#include <cmath>
#include <string>

#include "engine/core/log.h"

namespace engine {

namespace {

constexpr double kPiD = 3.14159265358979323846;
constexpr double kBack = 1.70158;             // overshoot of the Back family
constexpr double kBackInOut = kBack * 1.525;  // the InOut form overshoots by the same 10 %
constexpr double kElastic = 2 * kPiD / 3;     // period 0.3 of t
constexpr double kElasticInOut = 2 * kPiD / 4.5;  // period 0.45 of t over each half

// The bounce as it lands: four parabolas that meet at 1/2.75, 2/2.75 and 2.5/2.75.
double outBounce(double t) {
  // Since d * d equals n, the first parabola reaches exactly 1 at t = 1/d. Each later one is
  // centred on its own low point and lifted so that it also touches 1 where it begins: at t =
  // 1/2.75 the second gives 0.25 + 0.75.
  constexpr double n = 7.5625, d = 2.75;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5 / d;
    return n * t * t + 0.75;
  }
  if (t < 2.5 / d) {
    t -= 2.25 / d;
    return n * t * t + 0.9375;
  }
  t -= 2.625 / d;
  return n * t * t + 0.984375;
}

// t^p for the polynomial families (p = 2 .. 5).
double power(double t, int p) {
  double r = t;
  for (int i = 1; i < p; ++i) r *= t;
  return r;
}

// The In, Out and InOut forms of t^p.
double inPow(double t, int p) { return power(t, p); }
double outPow(double t, int p) { return 1 - power(1 - t, p); }
// The factor 2^(p-1) makes the first half end at 0.5: for p = 2, t = 0.25 gives 2 * 0.0625 =
// 0.125.
double inOutPow(double t, int p) { return t < 0.5 ? power(2, p - 1) * power(t, p) : 1 - power(-2 * t + 2, p) / 2; }

// Without the exact test the curve would start at 2^-10, about 0.001, instead of 0.
double inExpo(double t) { return t == 0 ? 0 : std::pow(2.0, 10 * t - 10); }
double outExpo(double t) { return t == 1 ? 1 : 1 - std::pow(2.0, -10 * t); }
double inOutExpo(double t) {
  if (t == 0 || t == 1) return t;
  return t < 0.5 ? std::pow(2.0, 20 * t - 10) / 2 : (2 - std::pow(2.0, -20 * t + 10)) / 2;
}

// Needs t within -1..1; beyond that the root is of a negative number and the result is NaN.
double inCirc(double t) { return 1 - std::sqrt(1 - t * t); }
double outCirc(double t) { return std::sqrt(1 - (t - 1) * (t - 1)); }
double inOutCirc(double t) {
  return t < 0.5 ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - (-2 * t + 2) * (-2 * t + 2)) + 1) / 2;
}

// Negative while t is below about 0.63, with its lowest value near -0.1 at t = 0.42.
double inBack(double t) { return (kBack + 1) * t * t * t - kBack * t * t; }
double outBack(double t) {
  double u = t - 1;
  return 1 + (kBack + 1) * u * u * u + kBack * u * u;
}
double inOutBack(double t) {
  constexpr double c = kBackInOut;
  if (t < 0.5) return (2 * t) * (2 * t) * ((c + 1) * 2 * t - c) / 2;
  double u = 2 * t - 2;
  return (u * u * ((c + 1) * u + c) + 2) / 2;
}

double inElastic(double t) {
  if (t == 0 || t == 1) return t;
  return -std::pow(2.0, 10 * t - 10) * std::sin((10 * t - 10.75) * kElastic);
}
double outElastic(double t) {
  if (t == 0 || t == 1) return t;
  return std::pow(2.0, -10 * t) * std::sin((10 * t - 0.75) * kElastic) + 1;
}
double inOutElastic(double t) {
  if (t == 0 || t == 1) return t;
  // Both halves share this sine. At t = 0.5 the angle is -90 degrees, so s is -1 and either branch
  // gives 0.5.
  double s = std::sin((20 * t - 11.125) * kElasticInOut);
  return t < 0.5 ? -(std::pow(2.0, 20 * t - 10) * s) / 2 : std::pow(2.0, -20 * t + 10) * s / 2 + 1;
}

double inBounce(double t) { return 1 - outBounce(1 - t); }
double inOutBounce(double t) { return t < 0.5 ? (1 - outBounce(1 - 2 * t)) / 2 : (1 + outBounce(2 * t - 1)) / 2; }

}  // namespace

double applyEase(Ease e, double t) {
  switch (e) {
    case Ease::Linear: return t;
    case Ease::InSine: return 1 - std::cos(t * kPiD / 2);
    case Ease::OutSine: return std::sin(t * kPiD / 2);
    case Ease::InOutSine: return -(std::cos(kPiD * t) - 1) / 2;
    case Ease::InQuad: return inPow(t, 2);
    case Ease::OutQuad: return outPow(t, 2);
    case Ease::InOutQuad: return inOutPow(t, 2);
    case Ease::InCubic: return inPow(t, 3);
    case Ease::OutCubic: return outPow(t, 3);
    case Ease::InOutCubic: return inOutPow(t, 3);
    case Ease::InQuart: return inPow(t, 4);
    case Ease::OutQuart: return outPow(t, 4);
    case Ease::InOutQuart: return inOutPow(t, 4);
    case Ease::InQuint: return inPow(t, 5);
    case Ease::OutQuint: return outPow(t, 5);
    case Ease::InOutQuint: return inOutPow(t, 5);
    case Ease::InExpo: return inExpo(t);
    case Ease::OutExpo: return outExpo(t);
    case Ease::InOutExpo: return inOutExpo(t);
    case Ease::InCirc: return inCirc(t);
    case Ease::OutCirc: return outCirc(t);
    case Ease::InOutCirc: return inOutCirc(t);
    case Ease::InBack: return inBack(t);
    case Ease::OutBack: return outBack(t);
    case Ease::InOutBack: return inOutBack(t);
    case Ease::InElastic: return inElastic(t);
    case Ease::OutElastic: return outElastic(t);
    case Ease::InOutElastic: return inOutElastic(t);
    case Ease::InBounce: return inBounce(t);
    case Ease::OutBounce: return outBounce(t);
    case Ease::InOutBounce: return inOutBounce(t);
  }
  // Reached only by a value that matches no case; the recursion ends because kDefaultEase has a
  // case of its own.
  return applyEase(kDefaultEase, t);
}

std::optional<Ease> findEase(std::string_view name) {
  for (auto& [n, e] : EnumNames<Ease>::values)
    if (name == n) return e;
  return std::nullopt;
}

Ease easeByName(std::string_view name) {
  if (auto e = findEase(name)) return *e;
  Log::error("unknown ease '" + std::string(name) + "'; using the default ease " + easeName(kDefaultEase));
  return kDefaultEase;
}

// The pointer refers to a string literal, so callers may keep it and must not free it. A value
// missing from the table gives "?", never null.
const char* easeName(Ease e) {
  for (auto& [n, v] : EnumNames<Ease>::values)
    if (v == e) return n;
  return "?";
}

}  // namespace engine
