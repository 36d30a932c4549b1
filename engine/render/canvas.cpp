#include "engine/render/canvas.h"

#include <algorithm>

namespace engine {

// The uniform scale that keeps the whole reference area on screen.
float Canvas::scaleFor(Vec2 screen) {
  if (screen.x <= 0 || screen.y <= 0) return 0;
  return std::min(screen.x / kReferenceWidth, screen.y / kReferenceHeight);
}

// The screen in reference pixels.
Vec2 Canvas::sizeFor(Vec2 screen) {
  float s = scaleFor(screen);
  return s > 0 ? screen / s : Vec2{kReferenceWidth, kReferenceHeight};
}

}  // namespace engine
