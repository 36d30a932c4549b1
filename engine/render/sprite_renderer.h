#pragma once
#include <memory>

#include "engine/assets/sprite.h"
#include "engine/core/component.h"
#include "engine/render/dynamic_texture.h"
#include "engine/render/rect.h"

namespace engine {

// Draws a sprite in the world at its object's transform (position, z rotation, scale), the sprite's
// pivot on the object's position. Higher sorting orders draw on top; ties go by hierarchy order.
class SpriteRenderer : public Component {
 public:
  SpriteRef sprite;
  Color color;  // multiplies the sprite's pixels; color.a is the alpha
  int sortingOrder = 0;
  bool flipX = false;  // mirrors the picture about the pivot
  // Shown instead of the sprite's own pixels when set (scratch cards), at the sprite's size.
  std::shared_ptr<DynamicTexture> dynamicTexture;

  float alpha() const { return color.a; }
  void setAlpha(float a) { color.a = a; }
  // Swaps the sprite as a routine step does ("set the sprite of X to ..."), told in the step trace.
  void setSprite(SpriteRef s);

  // The drawn rectangle in the object's local frame, world units, y up (empty without a sprite).
  Rect localRect() const;
  // The map from that local frame to world space, mirroring included.
  Affine2 worldFromLocal() const;
  // The rendered area in world space: min and max x and y of the drawn corners, rotation included.
  Rect bounds() const;
};

}  // namespace engine
