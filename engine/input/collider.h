#pragma once
#include <array>

#include "engine/core/component.h"
#include "engine/core/math.h"

namespace engine {

// A 2D box in the object's local space (size and offset in local units), placed in the world by
// the object's transform, rotation included. Colliders report trigger contacts to every component
// on both objects; a disabled collider or an inactive object takes part in nothing.
class Collider : public Component {
 public:
  Vec2 size{1, 1};
  Vec2 offset;
  bool isTrigger = true;
  // Presses (not contacts) also reach the object anywhere on the sprites it and its children draw:
  // a tool whose box is only its working tip is still picked up by its handle.
  bool pressOnDrawing = false;

  // The box's corners in world space, counter-clockwise.
  std::array<Vec2, 4> worldCorners() const;
  bool containsWorldPoint(Vec2 p) const;
  bool overlaps(const Collider& other) const;
  // The same test on corners already worked out (a contact pass places each box once).
  static bool cornersOverlap(const std::array<Vec2, 4>& a, const std::array<Vec2, 4>& b);
};

// The only collider shape the game uses; the name scenes write.
class BoxCollider2D : public Collider {};

}  // namespace engine
