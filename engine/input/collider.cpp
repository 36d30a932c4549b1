/*
 * Box geometry for presses and contacts. A point is tested by taking it back into the object's
 * local space; two boxes are tested by their world corners, projected on the edge normals of both.
 */
#include "engine/input/collider.h"

#include <algorithm>
#include <limits>

#include "engine/core/game_object.h"

namespace engine {

std::array<Vec2, 4> Collider::worldCorners() const {
  Affine2 m = transform().localToWorld();
  Vec2 h = size * 0.5f;
  return {m.apply(offset + Vec2{-h.x, -h.y}), m.apply(offset + Vec2{h.x, -h.y}), m.apply(offset + Vec2{h.x, h.y}),
          m.apply(offset + Vec2{-h.x, h.y})};
}

bool Collider::containsWorldPoint(Vec2 p) const {
  Affine2 m = transform().localToWorld();
  // A zero scale, for one, flattens the box and leaves no inverse.
  if (m.determinant() == 0) return false;
  Vec2 local = m.inverse().apply(p) - offset;
  Vec2 h = size * 0.5f;
  // The absolute half size lets a negative size work too.
  return std::abs(local.x) <= std::abs(h.x) && std::abs(local.y) <= std::abs(h.y);
}

namespace {
// Projects both boxes on the edge normals of each; a gap on any axis separates them.
bool separatedOnAxesOf(const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b) {
  // Opposite edges are parallel, so two edges give every normal.
  for (int i = 0; i < 2; ++i) {
    Vec2 e = a[i + 1] - a[i];
    Vec2 n{-e.y, e.x};
    if (n.x == 0 && n.y == 0) continue;
    float amin = std::numeric_limits<float>::max(), amax = -amin, bmin = amin, bmax = -amin;
    for (auto& p : a) {
      float d = p.x * n.x + p.y * n.y;
      amin = std::min(amin, d);
      amax = std::max(amax, d);
    }
    for (auto& p : b) {
      float d = p.x * n.x + p.y * n.y;
      bmin = std::min(bmin, d);
      bmax = std::max(bmax, d);
    }
    // Strict comparison: spans 0..1 and 1..2 touch, which counts as overlap.
    if (amax < bmin || bmax < amin) return true;
  }
  return false;
}
}  // namespace

bool Collider::cornersOverlap(const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b) {
  return !separatedOnAxesOf(a, b) && !separatedOnAxesOf(b, a);
}

bool Collider::overlaps(const Collider& other) const { return cornersOverlap(worldCorners(), other.worldCorners()); }

}  // namespace engine
