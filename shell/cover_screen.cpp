/*
 * Keeps a sprite large enough to fill the camera's view. start() records the authored scale that
 * later fits are computed from, and lateUpdate() repeats the fit, which stops early while the view
 * size is unchanged.
 */
#include "shell/cover_screen.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"

using namespace engine;

void CoverScreen::start() {
  authored_ = transform().localScale;
  fit();
}

void CoverScreen::lateUpdate() { fit(); }

// The smallest uniform scale, from the authored one up, at which the picture covers the view.
void CoverScreen::fit() {
  auto* r = gameObject().getComponent<SpriteRenderer>();
  if (!r || !r->sprite) return;
  Vec2 view = Camera::mainView().worldRect(Camera::screenSize()).size();
  if (view == lastView_) return;
  lastView_ = view;
  Vec2 size = r->sprite->worldSize();
  if (size.x <= 0 || size.y <= 0) return;
  // A 10 x 20 view and a 10 x 16 sprite at scale 1 give ratios 1 and 1.25; the larger fills both
  // axes.
  float cover = std::max(view.x / (size.x * authored_.x), view.y / (size.y * authored_.y));
  float k = std::max(1.0f, cover);
  transform().localScale = {authored_.x * k, authored_.y * k};
}
