#include "engine/render/screen.h"

namespace engine {

namespace {
int gWidth = static_cast<int>(kReferenceWidth);
int gHeight = static_cast<int>(kReferenceHeight);
}  // namespace

// The current picture size.
Vec2 Screen::size() { return {float(gWidth), float(gHeight)}; }

// The current picture width in pixels.
int Screen::width() { return gWidth; }

// The current picture height in pixels.
int Screen::height() { return gHeight; }

// Records a new picture size; non-positive sizes are ignored.
void Screen::setSize(int width, int height) {
  if (width <= 0 || height <= 0) return;
  gWidth = width;
  gHeight = height;
}

}  // namespace engine
