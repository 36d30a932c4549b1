#pragma once
// What of an object a player can see: a tool "gone" from the level is one none of whose pictures
// reaches into the screen.
#include <string>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"

namespace leveltest {

// The path of the first picture in `root`'s tree that is drawn on the screen, or empty.
inline std::string drawnOnScreen(const engine::GameObject& root) {
  using namespace engine;
  const Vec2 screen = Screen::size();
  if (!root.activeInHierarchy()) return {};
  if (auto* r = root.getComponent<SpriteRenderer>(); r && r->isActiveAndEnabled() && r->sprite && r->color.a > 0) {
    Rect b = r->bounds();
    Vec2 p = Camera::mainView().worldToScreen(b.min, screen), q = Camera::mainView().worldToScreen(b.max, screen);
    float x0 = std::min(p.x, q.x), x1 = std::max(p.x, q.x), y0 = std::min(p.y, q.y), y1 = std::max(p.y, q.y);
    if (x1 > 0 && x0 < screen.x && y1 > 0 && y0 < screen.y) return root.path();
  }
  for (size_t k = 0; k < root.childCount(); ++k)
    if (std::string hit = drawnOnScreen(*root.child(k)); !hit.empty()) return hit;
  return {};
}

}  // namespace leveltest
