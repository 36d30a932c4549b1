#include "engine/render/camera.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"

namespace engine {

// Fits the reference rectangle (9:16, twice the orthographic size high) inside the screen.
float View::pixelsPerUnit(Vec2 screen) const {
  float refH = 2 * orthographicSize;
  float refW = refH * (kReferenceWidth / kReferenceHeight);
  if (refH <= 0 || screen.x <= 0 || screen.y <= 0) return 0;
  return std::min(screen.x / refW, screen.y / refH);
}

// The world rectangle the screen shows.
Rect View::worldRect(Vec2 screen) const {
  float ppu = pixelsPerUnit(screen);
  if (ppu <= 0) return {center, center};
  Vec2 half = screen / (2 * ppu);
  return {center - half, center + half};
}

// World (y up) -> screen pixels (y down), the view's centre at the screen's centre.
Vec2 View::worldToScreen(Vec2 world, Vec2 screen) const {
  float ppu = pixelsPerUnit(screen);
  return {screen.x / 2 + (world.x - center.x) * ppu, screen.y / 2 - (world.y - center.y) * ppu};
}

// Screen pixels -> world, the inverse of worldToScreen.
Vec2 View::screenToWorld(Vec2 p, Vec2 screen) const {
  float ppu = pixelsPerUnit(screen);
  if (ppu <= 0) return center;
  return {center.x + (p.x - screen.x / 2) / ppu, center.y - (p.y - screen.y / 2) / ppu};
}

// The same map as worldToScreen as an affine.
Affine2 View::screenFromWorld(Vec2 screen) const {
  float ppu = pixelsPerUnit(screen);
  return {ppu, 0, 0, -ppu, screen.x / 2 - center.x * ppu, screen.y / 2 + center.y * ppu};
}

// The camera on "Main Camera", else the first active and enabled camera.
Camera* Camera::main() { return Runtime::exists() ? main(Runtime::current()) : nullptr; }

// The main camera of the given runtime's scenes.
Camera* Camera::main(const Runtime& rt) {
  if (GameObject* o = rt.find("Main Camera"))
    if (o->activeInHierarchy())
      for (Camera* c : o->getComponents<Camera>())
        if (c->enabled()) return c;
  for (Camera* c : rt.findObjectsOfType<Camera>())
    if (c->enabled()) return c;
  return nullptr;
}

// The main camera's view or the default one.
View Camera::mainView() {
  Camera* c = main();
  return c ? c->view() : View{};
}

// This camera's view: its object's world position and its size.
View Camera::view() const { return {transform().position().xy(), orthographicSize}; }

}  // namespace engine
