// One level-sized frame (a background, a character, 200 sprites in all, 40 UI elements, some text)
// drawn by the renderer, against the very same SDL calls issued straight to SDL with the same
// textures. Both draw in software into a 1080 x 1920 picture. The ratio printed at the end is what
// the renderer's scene walk, ordering, layout and texture lookups cost on top of SDL itself.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "engine/core/runtime.h"
#include "engine/render/button.h"
#include "engine/render/camera.h"
#include "engine/render/canvas.h"
#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui_image.h"
#include "engine/render/ui_text.h"

namespace {

using namespace engine;

// A picture made in memory: a soft-edged blob, or an opaque vertical gradient (backgrounds).
class BlobSprite : public Sprite {
 public:
  BlobSprite(Vec2 size, Color c, bool opaque = false) {
    size_ = size;
    auto img = std::make_shared<Image>();
    img->width = int(size.x), img->height = int(size.y);
    img->rgba.resize(size_t(img->width) * img->height * 4);
    for (int y = 0; y < img->height; ++y)
      for (int x = 0; x < img->width; ++x) {
        float u = (x + 0.5f) / img->width - 0.5f, v = (y + 0.5f) / img->height - 0.5f;
        float a = opaque ? 1 : std::clamp((0.25f - (u * u + v * v)) * 40, 0.0f, 1.0f);
        float shade = opaque ? 0.85f + 0.3f * v : 1;
        uint8_t* p = &img->rgba[(size_t(y) * img->width + x) * 4];
        p[0] = uint8_t(std::min(1.0f, c.r * shade) * 255), p[1] = uint8_t(std::min(1.0f, c.g * shade) * 255);
        p[2] = uint8_t(std::min(1.0f, c.b * shade) * 255), p[3] = uint8_t(a * 255);
      }
    image_ = img;
  }
  std::shared_ptr<const Image> image() const override { return image_; }

 private:
  std::shared_ptr<const Image> image_;
};

// The scene of a treatment level, roughly: an opaque full-screen background, a large face, tools
// and treatment layers (a few of them turned, as tools are while they work), then a UI with
// buttons, a progress bar, a radial timer and captions.
struct LevelFrame {
  Runtime rt;
  Display display{DisplayOptions{.headless = true}};
  Renderer renderer{display};

  LevelFrame() {
    rt.activeScene().create("Main Camera").addComponent<Camera>();
    SpriteRef bg = std::make_shared<BlobSprite>(Vec2{1080, 1920}, Color{0.8f, 0.95f, 0.9f, 1}, true);
    SpriteRef face = std::make_shared<BlobSprite>(Vec2{700, 900}, Color{0.95f, 0.8f, 0.7f, 1});
    SpriteRef dots[4] = {std::make_shared<BlobSprite>(Vec2{60, 60}, Color{0.9f, 0.3f, 0.3f, 1}),
                         std::make_shared<BlobSprite>(Vec2{120, 90}, Color{0.5f, 0.4f, 0.3f, 1}),
                         std::make_shared<BlobSprite>(Vec2{200, 200}, Color{1, 1, 1, 1}),
                         std::make_shared<BlobSprite>(Vec2{160, 320}, Color{0.6f, 0.7f, 0.9f, 1})};
    add("bg", bg, {0, 0}, 0, -10);
    add("face", face, {0, 0.5f}, 0, 0);
    for (int i = 0; i < 198; ++i) {
      float x = -4.5f + float(i % 11) * 0.9f, y = -8 + float(i / 11) * 0.9f;
      add("s" + std::to_string(i), dots[i % 4], {x, y}, i % 20 == 0 ? 30.0f : 0.0f, 1 + i % 5);
    }

    GameObject& canvas = rt.activeScene().create("Canvas");
    canvas.addComponent<Canvas>();
    SpriteRef button = std::make_shared<BlobSprite>(Vec2{300, 140}, Color{1, 0.6f, 0.7f, 1});
    SpriteRef icon = std::make_shared<BlobSprite>(Vec2{100, 100}, Color{1, 0.9f, 0.4f, 1});
    for (int i = 0; i < 40; ++i) {
      GameObject& o = canvas.addChild(std::make_unique<GameObject>("ui" + std::to_string(i)));
      o.transform().localPosition = {-400 + float(i % 8) * 115, -800 + float(i / 8) * 130, 0};
      o.addComponent<RectTransform>().size = i < 8 ? Vec2{110, 110} : Vec2{100, 100};
      auto& img = o.addComponent<UiImage>();
      img.sprite = i % 2 ? button : icon;
      if (i == 39) img.fillAmount = 0.6f;
      if (i == 38) img.fillMethod = FillMethod::Radial360, img.fillAmount = 0.7f;
      if (i % 8 == 0) o.addComponent<Button>();
      if (i < 5) {
        auto& t = o.addComponent<UiText>();
        t.text = i == 0 ? "Level 4" : "Next";
        t.fontSize = 40;
      }
    }
  }

  void add(const std::string& name, const SpriteRef& s, Vec2 pos, float rot, int order) {
    GameObject& o = rt.activeScene().create(name);
    o.transform().localPosition = Vec3(pos);
    o.transform().localEulerAngles.z = rot;
    auto& r = o.addComponent<SpriteRenderer>();
    r.sprite = s;
    r.sortingOrder = order;
  }
};

LevelFrame& level() {
  static LevelFrame f;
  return f;
}

// The whole renderer: walk, order, lay out, look up textures, issue the calls.
void BM_RendererFrame(benchmark::State& state) {
  LevelFrame& f = level();
  for (auto _ : state) {
    f.renderer.draw(f.rt);
    SDL_RenderFlush(f.display.renderer());
  }
  state.counters["calls"] = double(f.renderer.batch().calls.size());
}
BENCHMARK(BM_RendererFrame)->Unit(benchmark::kMillisecond);

// Issues recorded calls straight to SDL, as a hand-written draw loop would.
void replay(SDL_Renderer* r, const DrawBatch& batch) {
    SDL_SetRenderDrawColor(r, batch.clear.r, batch.clear.g, batch.clear.b, 255);
    SDL_RenderClear(r);
    for (const DrawCall& c : batch.calls) {
      SDL_SetTextureBlendMode(c.texture, c.blend);
      if (c.vertexCount > 0) {
        SDL_SetTextureColorMod(c.texture, 255, 255, 255);
        SDL_SetTextureAlphaMod(c.texture, 255);
        SDL_RenderGeometry(r, c.texture, &batch.vertices[c.firstVertex], c.vertexCount, nullptr, 0);
        continue;
      }
      SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
      SDL_SetTextureAlphaMod(c.texture, c.color.a);
      if (c.angle == 0 && c.flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(r, c.texture, &c.src, &c.dst);
      else
        SDL_RenderCopyExF(r, c.texture, &c.src, &c.dst, c.angle, &c.center, c.flip);
    }
    SDL_RenderFlush(r);
}

// The same calls, recorded once, issued straight to SDL.
void BM_DirectSdlFrame(benchmark::State& state) {
  LevelFrame& f = level();
  f.renderer.draw(f.rt);
  const DrawBatch batch = f.renderer.batch();
  for (auto _ : state) replay(f.display.renderer(), batch);
  state.counters["calls"] = double(batch.calls.size());
}
BENCHMARK(BM_DirectSdlFrame)->Unit(benchmark::kMillisecond);

// The renderer's own work without SDL: building the ordered, laid-out draw list.
void BM_BuildDrawList(benchmark::State& state) {
  LevelFrame& f = level();
  for (auto _ : state) benchmark::DoNotOptimize(buildDrawList(f.rt, f.display.size()));
}
BENCHMARK(BM_BuildDrawList)->Unit(benchmark::kMicrosecond);

// All of the renderer's own work, SDL drawing left out: the draw list and the SDL calls made from it.
void BM_BuildAndPrepare(benchmark::State& state) {
  LevelFrame& f = level();
  for (auto _ : state) {
    DrawList list = buildDrawList(f.rt, f.display.size());
    f.renderer.prepare(list);
    benchmark::DoNotOptimize(f.renderer.batch().calls.data());
  }
}
BENCHMARK(BM_BuildAndPrepare)->Unit(benchmark::kMicrosecond);

// Seconds one call of fn takes.
template <class Fn>
double seconds(Fn&& fn) {
  auto t0 = std::chrono::steady_clock::now();
  fn();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The ratio from frames of both kinds taken in turns, so that a busy machine slows both alike;
// the medians of each side are compared.
double interleavedRatio(int rounds) {
  LevelFrame& f = level();
  f.renderer.draw(f.rt);
  const DrawBatch batch = f.renderer.batch();
  std::vector<double> ours, direct;
  for (int i = 0; i < rounds; ++i) {
    ours.push_back(seconds([&] {
      f.renderer.draw(f.rt);
      SDL_RenderFlush(f.display.renderer());
    }));
    direct.push_back(seconds([&] { replay(f.display.renderer(), batch); }));
  }
  auto median = [](std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::printf("interleaved medians over %d frames: renderer %.2f ms, direct SDL %.2f ms\n", rounds,
              median(ours) * 1e3, median(direct) * 1e3);
  return median(ours) / median(direct);
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("renderer / direct SDL = %.3f\n", interleavedRatio(60));
  benchmark::Shutdown();
  return 0;
}
