#include "engine/fx/particle_shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace engine {

namespace {

// Coverage and brightness of one point of a shape.
struct Ink {
  float alpha = 0;
  float light = 1;  // below 1 leaves room for a highlight to read brighter after tinting
};

// 0 below e0, 1 above e1, smooth between.
float smoothstep(float e0, float e1, float x) {
  float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}

// A glossy spot: 1 at its centre, fading out over `radius`.
float spot(float x, float y, float cx, float cy, float radius) {
  float d2 = ((x - cx) * (x - cx) + (y - cy) * (y - cy)) / (radius * radius);
  return std::exp(-d2 * 2.5f);
}

// Each shape as a function of a point in -1..1 (x right, y up) over the picture.
Ink dot(float x, float y) {
  float r = std::sqrt(x * x + y * y);
  return {std::exp(-3.6f * r * r) * (1 - smoothstep(0.8f, 1.0f, r)), 1};
}

// A round drop with a soft rim and a glossy spot.
Ink blob(float x, float y) {
  float r = std::sqrt(x * x + y * y);
  float body = 1 - smoothstep(0.78f, 0.96f, r);
  float shine = spot(x, y, -0.3f, 0.32f, 0.26f);
  return {body, 0.9f + 0.1f * shine};
}

// One tapering ray along b, thickness measured across a.
float ray(float a, float b, float width) {
  float along = std::abs(b);
  if (along >= 1) return 0;
  float w = width * (1 - along) + 0.004f;
  return std::exp(-(a * a) / (w * w)) * std::pow(1 - along, 0.7f);
}

// Four long rays, four short diagonal ones and a glowing core.
Ink star(float x, float y) {
  float r2 = x * x + y * y;
  float glow = std::exp(-r2 * 22) * 0.9f + std::exp(-r2 * 5) * 0.22f;
  float main = std::max(ray(x, y, 0.13f), ray(y, x, 0.13f));
  const float s = 0.70710678f;
  float u = (x + y) * s, v = (x - y) * s;
  float diag = std::max(ray(u, v / 0.5f, 0.07f), ray(v, u / 0.5f, 0.07f)) * 0.6f;
  return {std::min(1.0f, std::max({glow, main, diag}) + 0.15f * glow), 1};
}

// A bubble: rim, faint inside, highlight.
Ink ring(float x, float y) {
  float r = std::sqrt(x * x + y * y);
  float rim = std::exp(-std::pow((r - 0.84f) / 0.075f, 2.0f));
  float inside = (1 - smoothstep(0.8f, 0.86f, r)) * (0.10f + 0.12f * smoothstep(0.2f, 0.8f, r));
  float shine = spot(x, y, -0.36f, 0.38f, 0.2f) * (1 - smoothstep(0.8f, 0.9f, r));
  float a = std::min(1.0f, std::max(rim * 0.85f, inside) + shine * 0.85f);
  return {a, 0.88f + 0.12f * std::max(shine, 0.0f)};
}

// Drawn in a picture twice as tall as wide: x covers half the height's units.
Ink drop(float x, float y) {
  float px = x * 0.5f, py = y;
  const float cy = -0.48f, radius = 0.46f;
  float d;
  if (py <= cy) {
    d = std::sqrt(px * px + (py - cy) * (py - cy)) - radius;
  } else {
    float up = (py - cy) / 1.42f;
    float half = radius * std::pow(std::max(0.0f, 1 - up), 1.4f) * std::sqrt(std::max(0.0f, 1 - up * up * 0.2f));
    d = std::abs(px) - half;
  }
  float body = 1 - smoothstep(-0.05f, 0.015f, d);
  float fade = py > cy ? 1 - 0.55f * std::clamp((py - cy) / 1.42f, 0.0f, 1.0f) : 1;
  float shine = spot(px, py, -0.17f, cy + 0.08f, 0.14f);
  return {body * fade, 0.86f + 0.14f * shine};
}

// Signed distance to a heart with its point at the origin and lobes reaching y = 1.1: two
// circles on the upper edges of a square turned 45 degrees.
float heartDistance(float px, float py) {
  px = std::abs(px);
  auto len = [](float a, float b) { return std::sqrt(a * a + b * b); };
  if (px + py > 1) return len(px - 0.25f, py - 0.75f) - 0.35355339f;
  float along = 0.5f * std::max(px + py, 0.0f);
  float d = std::min(len(px, py - 1), len(px - along, py - along));
  return px > py ? d : -d;
}

// The heart scaled into the picture, with a glossy spot.
Ink heart(float x, float y) {
  const float k = 1.6f;
  float d = heartDistance(x / k, (y + 0.9f) / k) * k;
  float body = 1 - smoothstep(-0.035f, 0.01f, d);
  float shine = spot(x, y, -0.42f, 0.38f, 0.16f);
  return {body, 0.88f + 0.12f * shine};
}

// A white picture of a shape: 3 x 3 samples per pixel smooth the edges.
class ShapeSprite : public Sprite {
 public:
  ShapeSprite(const char* name, int width, int height, const std::function<Ink(float, float)>& shape) {
    name_ = name;
    path_ = std::string("fx:") + name;
    float longer = float(std::max(width, height));
    size_ = {100.0f * width / longer, 100.0f * height / longer};
    auto img = std::make_shared<Image>();
    img->width = width, img->height = height, img->version = 1;
    img->rgba.resize(size_t(width) * height * 4);
    for (int py = 0; py < height; ++py)
      for (int px = 0; px < width; ++px) {
        float a = 0, light = 0;
        for (int sy = 0; sy < 3; ++sy)
          for (int sx = 0; sx < 3; ++sx) {
            float x = ((px + (sx + 0.5f) / 3) / width) * 2 - 1;
            float y = 1 - ((py + (sy + 0.5f) / 3) / height) * 2;
            Ink ink = shape(x, y);
            a += std::clamp(ink.alpha, 0.0f, 1.0f);
            light += ink.light;
          }
        uint8_t* p = &img->rgba[(size_t(py) * width + px) * 4];
        uint8_t l = uint8_t(std::lround(std::clamp(light / 9, 0.0f, 1.0f) * 255));
        p[0] = p[1] = p[2] = l;
        p[3] = uint8_t(std::lround(a / 9 * 255));
      }
    image_ = img;
  }
  std::shared_ptr<const Image> image() const override { return image_; }

 private:
  std::shared_ptr<const Image> image_;
};

}  // namespace

// Made on first use and kept for the whole run.
SpriteRef particleShapeSprite(ParticleShape shape) {
  static std::array<SpriteRef, 6> sprites;
  SpriteRef& s = sprites[size_t(shape)];
  if (s) return s;
  switch (shape) {
    case ParticleShape::Dot: s = std::make_shared<ShapeSprite>("Dot", 96, 96, dot); break;
    case ParticleShape::Blob: s = std::make_shared<ShapeSprite>("Blob", 128, 128, blob); break;
    case ParticleShape::Star: s = std::make_shared<ShapeSprite>("Star", 128, 128, star); break;
    case ParticleShape::Ring: s = std::make_shared<ShapeSprite>("Ring", 128, 128, ring); break;
    case ParticleShape::Drop: s = std::make_shared<ShapeSprite>("Drop", 64, 128, drop); break;
    case ParticleShape::Heart: s = std::make_shared<ShapeSprite>("Heart", 128, 128, heart); break;
  }
  return s;
}

}  // namespace engine
