#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "engine/assets/sprite.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/canvas.h"
#include "engine/render/display.h"
#include "engine/render/render_types.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui_image.h"

namespace engine::test {

// A sprite whose pixels are painted in memory by a function of the pixel's centre in 0..1 (u right,
// v down). Repaint bumps the image version the way a re-rasterised sprite would.
class PaintedSprite : public Sprite {
 public:
  using Paint = std::function<Color(float u, float v)>;
  PaintedSprite(Vec2 sizeRef, Paint paint, float rasterScale = 1, Vec2 pivot = {0.5f, 0.5f}, std::string name = "painted")
      : paint_(std::move(paint)), scale_(rasterScale) {
    size_ = sizeRef;
    pivot_ = pivot;
    name_ = path_ = std::move(name);
    repaint(paint_);
  }
  std::shared_ptr<const Image> image() const override { return image_; }
  void repaint(Paint paint) {
    auto img = std::make_shared<Image>();
    img->width = std::max(1, int(std::lround(size_.x * scale_)));
    img->height = std::max(1, int(std::lround(size_.y * scale_)));
    img->rgba.resize(size_t(img->width) * img->height * 4);
    for (int y = 0; y < img->height; ++y)
      for (int x = 0; x < img->width; ++x) {
        Color c = paint((x + 0.5f) / img->width, (y + 0.5f) / img->height);
        uint8_t* p = &img->rgba[(size_t(y) * img->width + x) * 4];
        p[0] = uint8_t(std::lround(c.r * 255)), p[1] = uint8_t(std::lround(c.g * 255));
        p[2] = uint8_t(std::lround(c.b * 255)), p[3] = uint8_t(std::lround(c.a * 255));
      }
    img->version = image_ ? image_->version + 1 : 1;
    image_ = img;
  }

 private:
  Paint paint_;
  float scale_;
  std::shared_ptr<const Image> image_;
};

constexpr Color kRed{1, 0, 0, 1}, kGreen{0, 1, 0, 1}, kBlue{0, 0, 1, 1}, kWhite{1, 1, 1, 1}, kBlack{0, 0, 0, 1};
constexpr Color kClear{0, 0, 0, 0};

inline SpriteRef solidSprite(Vec2 sizeRef, Color c = kWhite) {
  return std::make_shared<PaintedSprite>(sizeRef, [c](float, float) { return c; });
}
// A filled disc that touches the picture's edges.
inline SpriteRef discSprite(float diameterRef, Color c = kWhite) {
  return std::make_shared<PaintedSprite>(Vec2{diameterRef, diameterRef}, [c](float u, float v) {
    float dx = u - 0.5f, dy = v - 0.5f;
    return dx * dx + dy * dy <= 0.25f ? c : kClear;
  });
}
// Left half one colour, right half another.
inline SpriteRef halvesSprite(Vec2 sizeRef, Color left, Color right) {
  return std::make_shared<PaintedSprite>(sizeRef, [=](float u, float) { return u < 0.5f ? left : right; });
}
// Top half one colour, bottom half another.
inline SpriteRef topBottomSprite(Vec2 sizeRef, Color top, Color bottom) {
  return std::make_shared<PaintedSprite>(sizeRef, [=](float, float v) { return v < 0.5f ? top : bottom; });
}

struct Rgba {
  int r, g, b, a;
};
inline Rgba pixel(const Image& img, int x, int y) {
  const uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}
inline bool near(Rgba p, Color c, int tol = 3) {
  return std::abs(p.r - int(std::lround(c.r * 255))) <= tol && std::abs(p.g - int(std::lround(c.g * 255))) <= tol &&
         std::abs(p.b - int(std::lround(c.b * 255))) <= tol;
}
inline std::string str(Rgba p) {
  return "(" + std::to_string(p.r) + ", " + std::to_string(p.g) + ", " + std::to_string(p.b) + ")";
}

// A headless picture of a chosen size, a runtime with a black-background main camera, and a renderer.
class RenderTest : public ::testing::Test {
 protected:
  explicit RenderTest(int w = 1080, int h = 1920) : display(DisplayOptions{.headless = true, .width = w, .height = h}), renderer(display) {
    registerRenderTypes();
    GameObject& cam = rt.activeScene().create("Main Camera");
    camera = &cam.addComponent<Camera>();
    camera->backgroundColor = kBlack;
  }

  // A world sprite at a world position.
  SpriteRenderer& sprite(const std::string& name, SpriteRef s, Vec2 pos, int order = 0, GameObject* parent = nullptr) {
    auto obj = std::make_unique<GameObject>(name);
    obj->transform().localPosition = Vec3(pos);
    GameObject& o = parent ? parent->addChild(std::move(obj)) : rt.activeScene().add(std::move(obj));
    auto& r = o.addComponent<SpriteRenderer>();
    r.sprite = std::move(s);
    r.sortingOrder = order;
    return r;
  }
  // A canvas at the top of the active scene.
  GameObject& canvas(const std::string& name = "Canvas", int order = 0) {
    GameObject& o = rt.activeScene().create(name);
    o.addComponent<Canvas>().sortingOrder = order;
    return o;
  }
  // A UI element with a rectangle: centre-anchored at `pos` (reference pixels from the parent's centre).
  GameObject& element(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size) {
    GameObject& o = parent.addChild(std::make_unique<GameObject>(name));
    o.transform().localPosition = Vec3(pos);
    o.addComponent<RectTransform>().size = size;
    return o;
  }
  UiImage& image(GameObject& parent, const std::string& name, Vec2 pos, Vec2 size, Color c = kWhite) {
    auto& i = element(parent, name, pos, size).addComponent<UiImage>();
    i.color = c;
    return i;
  }

  Image frame() { return renderer.capture(rt); }
  // Screen pixel of a world point.
  Rgba worldPixel(const Image& img, Vec2 world) {
    Vec2 p = camera->worldToScreen(world);
    return pixel(img, int(std::floor(p.x)), int(std::floor(p.y)));
  }
  // Screen pixel of a canvas point given in reference pixels from the screen's centre (y up).
  Rgba uiPixel(const Image& img, Vec2 ref) {
    float s = Canvas::scaleFor(display.size());
    return pixel(img, int(std::floor(display.size().x / 2 + ref.x * s)), int(std::floor(display.size().y / 2 - ref.y * s)));
  }
  // Writes the frame for a person to look at when BLOOM_RENDER_SHOTS names a folder.
  void keep(const std::string& name) {
    if (const char* dir = std::getenv("BLOOM_RENDER_SHOTS")) renderer.saveScreenshot(std::string(dir) + "/" + name + ".png", rt);
  }

  Runtime rt;
  Display display;
  Renderer renderer;
  Camera* camera = nullptr;
};

}  // namespace engine::test
