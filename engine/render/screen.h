#pragma once
#include "engine/core/math.h"

namespace engine {

// The portrait reference the art and the UI are laid out for: 1080 x 1920 pixels, 100 per world unit.
constexpr float kReferenceWidth = 1080;
constexpr float kReferenceHeight = 1920;
constexpr float kReferencePixelsPerUnit = 100;

// The size of the picture in device pixels. The display keeps it up to date (window resizes,
// high-DPI output); without a display it reads the reference size.
struct Screen {
  static Vec2 size();
  static int width();
  static int height();
  static void setSize(int width, int height);
};

}  // namespace engine
