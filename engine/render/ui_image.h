#pragma once
#include <memory>

#include "engine/assets/sprite.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/render/dynamic_texture.h"

namespace engine {

enum class FillMethod { Horizontal, Vertical, Radial360 };

template <>
struct EnumNames<FillMethod> {
  static constexpr std::pair<const char*, FillMethod> values[] = {
      {"Horizontal", FillMethod::Horizontal}, {"Vertical", FillMethod::Vertical}, {"Radial360", FillMethod::Radial360}};
};

// A UI picture stretched over its element's rectangle; without a sprite it is a plain rectangle of
// its colour (overlays, fades). Below a fill amount of 1 only part of it shows:
//   Horizontal: fillOrigin 0 fills from the left, 1 from the right;
//   Vertical:   fillOrigin 0 fills from the bottom, 1 from the top;
//   Radial360:  a sweep about the centre starting at fillOrigin 0 top, 1 right, 2 bottom, 3 left,
//               clockwise unless fillClockwise is false.
class UiImage : public Component {
 public:
  SpriteRef sprite;
  Color color;
  float fillAmount = 1;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool raycastTarget = true;  // whether the pointer can hit it
  // Shown instead of the sprite's own pixels when set.
  std::shared_ptr<DynamicTexture> dynamicTexture;

  float alpha() const { return color.a; }
  void setAlpha(float a) { color.a = a; }
  // Swaps the sprite as a routine step does, told in the step trace.
  void setSprite(SpriteRef s);
};

}  // namespace engine
