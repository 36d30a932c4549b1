#include "engine/render/sprite_renderer.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/trace.h"
#include "engine/render/screen.h"
#include "engine/render/ui_image.h"

namespace engine {

namespace {
void traceSprite(const Component& c, const SpriteRef& s) {
  Trace::step("sprite", c.gameObject(), {{"component", c.typeName()}, {"sprite", s ? s->path() : std::string()}});
}
}  // namespace

void SpriteRenderer::setSprite(SpriteRef s) {
  if (Trace::steps()) traceSprite(*this, s);
  sprite = std::move(s);
}

void UiImage::setSprite(SpriteRef s) {
  if (Trace::steps()) traceSprite(*this, s);
  sprite = std::move(s);
}

// The sprite's rectangle around its pivot (pivot y counts from the top, local y goes up).
Rect SpriteRenderer::localRect() const {
  Vec2 size;
  Vec2 pivot{0.5f, 0.5f};
  if (sprite) {
    size = sprite->worldSize();
    pivot = sprite->pivot();
  } else if (dynamicTexture) {
    size = Vec2(float(dynamicTexture->width()), float(dynamicTexture->height())) / kReferencePixelsPerUnit;
  }
  return {{-pivot.x * size.x, -(1 - pivot.y) * size.y}, {(1 - pivot.x) * size.x, pivot.y * size.y}};
}

// The object's world map, mirrored about the pivot when flipX is set.
Affine2 SpriteRenderer::worldFromLocal() const {
  Affine2 m = transform().localToWorld();
  if (flipX) m = m * Affine2{-1, 0, 0, 1, 0, 0};
  return m;
}

// Bounds of the four transformed corners.
Rect SpriteRenderer::bounds() const {
  Rect r = localRect();
  Affine2 m = worldFromLocal();
  Vec2 c[4] = {m.apply(r.min), m.apply({r.max.x, r.min.y}), m.apply(r.max), m.apply({r.min.x, r.max.y})};
  Rect out{c[0], c[0]};
  for (auto& p : c) {
    out.min = {std::min(out.min.x, p.x), std::min(out.min.y, p.y)};
    out.max = {std::max(out.max.x, p.x), std::max(out.max.y, p.y)};
  }
  return out;
}

}  // namespace engine
