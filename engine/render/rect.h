#pragma once
#include <algorithm>
#include <array>

#include "engine/core/math.h"

namespace engine {

// An axis-aligned rectangle given by its corners; y grows upwards in world and canvas space.
struct Rect {
  Vec2 min, max;

  float width() const { return max.x - min.x; }
  float height() const { return max.y - min.y; }
  Vec2 size() const { return max - min; }
  Vec2 center() const { return (min + max) * 0.5f; }
  // Inclusive of the lower edges, exclusive of the upper ones, so neighbours never both claim a point.
  bool contains(Vec2 p) const { return p.x >= min.x && p.x < max.x && p.y >= min.y && p.y < max.y; }
  bool operator==(const Rect&) const = default;
};

// A rectangle in some local frame placed on screen by an affine map: what a sprite or a UI element
// covers, rotation and scale included.
struct ScreenQuad {
  Affine2 screenFromLocal;  // local units -> screen pixels (origin top left, y down)
  Rect local;

  // The four corners on screen: bottom left, bottom right, top right, top left (local sense).
  std::array<Vec2, 4> corners() const {
    return {screenFromLocal.apply(local.min), screenFromLocal.apply({local.max.x, local.min.y}),
            screenFromLocal.apply(local.max), screenFromLocal.apply({local.min.x, local.max.y})};
  }
  // The smallest screen rectangle (x right, y down) that holds the quad.
  Rect bounds() const {
    auto c = corners();
    Rect r{c[0], c[0]};
    for (auto& p : c) {
      r.min = {std::min(r.min.x, p.x), std::min(r.min.y, p.y)};
      r.max = {std::max(r.max.x, p.x), std::max(r.max.y, p.y)};
    }
    return r;
  }
  // Whether a screen point lies inside the quad; a collapsed quad (zero scale) holds nothing.
  bool contains(Vec2 screenPoint) const {
    if (screenFromLocal.determinant() == 0) return false;
    return local.contains(screenFromLocal.inverse().apply(screenPoint));
  }
};

}  // namespace engine
