#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/fields.h"

namespace engine {

// Where a block of text sits inside its element's rectangle (and how its lines align).
enum class TextAlign { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

template <>
struct EnumNames<TextAlign> {
  static constexpr std::pair<const char*, TextAlign> values[] = {
      {"UpperLeft", TextAlign::UpperLeft},     {"UpperCenter", TextAlign::UpperCenter}, {"UpperRight", TextAlign::UpperRight},
      {"MiddleLeft", TextAlign::MiddleLeft},   {"MiddleCenter", TextAlign::MiddleCenter}, {"MiddleRight", TextAlign::MiddleRight},
      {"LowerLeft", TextAlign::LowerLeft},     {"LowerCenter", TextAlign::LowerCenter}, {"LowerRight", TextAlign::LowerRight}};
};

// A caption in the game's font (Quicksand Bold). Lines wrap at the element's width. The renderer
// keeps the rasterised text until the text, size, width or alignment changes; colour changes are
// free.
class UiText : public Component {
 public:
  std::string text;
  float fontSize = 48;  // reference pixels
  Color color{0.25f, 0.18f, 0.22f, 1};
  TextAlign alignment = TextAlign::MiddleCenter;
  bool raycastTarget = true;

  float alpha() const { return color.a; }
  void setAlpha(float a) { color.a = a; }
};

}  // namespace engine
