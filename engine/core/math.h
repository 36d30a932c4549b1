/*
 * Small value types for 2D and 3D vectors, colours and 2D affine maps, with the arithmetic that
 * combines them. Transforms are built with trs, chained with the product and undone with inverse;
 * scale and rotationDeg read the parts back. Angles are degrees at the interface and radians only
 * inside.
 */
#pragma once
#include <cmath>

namespace engine {

constexpr float kPi = 3.14159265358979323846f;
constexpr float kDegToRad = kPi / 180.0f;

struct Vec2 {
  float x = 0, y = 0;
  constexpr Vec2() = default;
  constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
  constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vec2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
  // Exact comparison with no tolerance, so results reached by different arithmetic may differ.
  constexpr bool operator==(const Vec2&) const = default;
  float length() const { return std::sqrt(x * x + y * y); }
};

struct Vec3 {
  float x = 0, y = 0, z = 0;
  constexpr Vec3() = default;
  constexpr Vec3(float x_, float y_, float z_ = 0) : x(x_), y(y_), z(z_) {}
  // Lets a Vec2 stand in for a Vec3 implicitly, with z 0; the way back has to be asked for with
  // xy().
  constexpr Vec3(Vec2 v, float z_ = 0) : x(v.x), y(v.y), z(z_) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vec3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 xy() const { return {x, y}; }
};

// Colours are straight (not premultiplied) RGBA in 0..1.
struct Color {
  // A colour left at its defaults is opaque white.
  float r = 1, g = 1, b = 1, a = 1;
  constexpr bool operator==(const Color&) const = default;
};

// A 2D affine map: p' = (a*x + c*y + tx, b*x + d*y + ty).
struct Affine2 {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

  // Translation * rotation (degrees, counter-clockwise) * scale, the order a transform applies them in.
  static Affine2 trs(Vec2 t, float rotDeg, Vec2 s) {
    float r = rotDeg * kDegToRad, cs = std::cos(r), sn = std::sin(r);
    // With t (10, 0), 90 degrees and s (2, 1) this gives about a 0, b 2, c -1, d 0, so the point
    // (1, 0) lands on (10, 2).
    return {cs * s.x, sn * s.x, -sn * s.y, cs * s.y, t.x, t.y};
  }
  // The right-hand map acts first: (m * o).apply(p) equals m.apply(o.apply(p)), so a parent goes
  // on the left of its child.
  Affine2 operator*(const Affine2& o) const {
    return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d,
            a * o.tx + c * o.ty + tx, b * o.tx + d * o.ty + ty};
  }
  Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // Leaves out the translation, as suits directions and offsets.
  Vec2 applyVector(Vec2 v) const { return {a * v.x + c * v.y, b * v.x + d * v.y}; }
  float determinant() const { return a * d - b * c; }
  Affine2 inverse() const {
    float det = determinant();
    // A map that flattens the plane has no inverse; the identity is returned, so callers who care
    // must test the determinant first.
    if (det == 0) return {};
    float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
  }
  // Rotation in degrees of the x axis under this map.
  float rotationDeg() const { return std::atan2(b, a) / kDegToRad; }
  // Lengths of the mapped axes; a mirrored map reports a negative y scale.
  Vec2 scale() const {
    float sx = std::sqrt(a * a + b * b);
    // The determinant of a trs map is s.x * s.y, so dividing by the x length keeps the sign: scale
    // (2, -3) gives -6 / 2 = -3. A scale of (-2, 3) reads back as (2, -3), which agrees with
    // rotationDeg reporting a half turn.
    float sy = sx == 0 ? std::sqrt(c * c + d * d) : determinant() / sx;
    return {sx, sy};
  }
};

// t is not clamped: going from 0 to 10 with t 1.5 gives 15.
inline float lerp(float a, float b, float t) { return a + (b - a) * t; }
inline Vec2 lerp(Vec2 a, Vec2 b, float t) { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t)}; }
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return {lerp(a.x, b.x, t), lerp(a.y, b.y, t), lerp(a.z, b.z, t)}; }
inline Color lerp(Color a, Color b, float t) {
  return {lerp(a.r, b.r, t), lerp(a.g, b.g, t), lerp(a.b, b.b, t), lerp(a.a, b.a, t)};
}

}  // namespace engine
