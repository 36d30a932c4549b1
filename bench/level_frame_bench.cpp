// Level frames as a phone draws them: the bot plays levels 4 and 2 headless while every 15th frame
// is drawn at 1080 x 1920 in software. Prints the pixels blended per frame, as screens' worth, the
// draw calls and the frame time, once as the game draws (trimmed sprites, culling) and once with
// both off (every layer at full size, every call issued), in turns within one run, and the ratios.
// The program runs from its build folder's bench/ directory (the game's data is one folder up).
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <vector>

#include "app/game_app.h"
#include "engine/assets/resources.h"
#include "engine/core/runtime.h"
#include "engine/render/display.h"
#include "engine/render/renderer.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;

fs::path buildRoot() { return fs::canonical("/proc/self/exe").parent_path().parent_path(); }

// The area of a convex polygon after cutting it to the screen.
double areaOnScreen(std::vector<SDL_FPoint> poly, float w, float h) {
  auto cut = [&poly](auto inside, auto cross) {
    std::vector<SDL_FPoint> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      SDL_FPoint a = poly[i], b = poly[(i + 1) % poly.size()];
      if (inside(a)) out.push_back(a);
      if (inside(a) != inside(b)) out.push_back(cross(a, b));
    }
    poly = std::move(out);
  };
  auto atX = [](float x) { return [x](SDL_FPoint a, SDL_FPoint b) { return SDL_FPoint{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; }; };
  auto atY = [](float y) { return [y](SDL_FPoint a, SDL_FPoint b) { return SDL_FPoint{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; }; };
  cut([](SDL_FPoint p) { return p.x >= 0; }, atX(0));
  cut([w](SDL_FPoint p) { return p.x <= w; }, atX(w));
  cut([](SDL_FPoint p) { return p.y >= 0; }, atY(0));
  cut([h](SDL_FPoint p) { return p.y <= h; }, atY(h));
  double a = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    SDL_FPoint p = poly[i], q = poly[(i + 1) % poly.size()];
    a += double(p.x) * q.y - double(q.x) * p.y;
  }
  return std::abs(a) / 2;
}

// Pixels of the screen that blended calls of one frame write.
double blendedPixels(const DrawBatch& batch, float w, float h) {
  double total = 0;
  for (const DrawCall& c : batch.calls) {
    if (c.blend == SDL_BLENDMODE_NONE) continue;
    if (c.vertexCount > 0) {
      for (int i = 0; i + 2 < c.vertexCount; i += 3) {
        const SDL_Vertex* v = &batch.vertices[size_t(c.firstVertex + i)];
        total += areaOnScreen({v[0].position, v[1].position, v[2].position}, w, h);
      }
      continue;
    }
    // The rectangle turned about its centre point, as SDL_RenderCopyExF draws it.
    double a = c.angle * M_PI / 180, cs = std::cos(a), sn = std::sin(a);
    float cx = c.dst.x + c.center.x, cy = c.dst.y + c.center.y;
    std::vector<SDL_FPoint> corners;
    for (auto [x, y] : {std::pair{c.dst.x, c.dst.y}, {c.dst.x + c.dst.w, c.dst.y}, {c.dst.x + c.dst.w, c.dst.y + c.dst.h}, {c.dst.x, c.dst.y + c.dst.h}}) {
      float dx = x - cx, dy = y - cy;
      corners.push_back({float(cx + dx * cs - dy * sn), float(cy + dx * sn + dy * cs)});
    }
    total += areaOnScreen(corners, w, h);
  }
  return total;
}

struct Result {
  int frames = 0;
  double screens = 0, calls = 0, ms = 0;
  double maxScreens = 0;
};

// One run of levels 4 and 2 with trimming and culling on or off.
Result play(bool optimised) {
  Result r;
  auto data = fs::temp_directory_path() / ("bloom_bench_frame_" + std::to_string(::getpid()));
  fs::remove_all(data);
  ResourceOptions ro;
  ro.trimRasters = optimised;
  ro.root = buildRoot() / "assets";
  Resources::reset(ro);
  {
    bloom::Options o;
    o.headless = true;
    o.autoplay = true;
    o.scene = "Face4_Treatment";
    o.until = 290;  // level 4, then level 2 to its finale
    o.dataDir = data.string();
    o.root = buildRoot().string();
    bloom::GameHost host(o);
    if (host.setUp() != 0) {
      std::fprintf(stderr, "the game did not start\n");
      return r;
    }
    Resources::setRasterScale(1.0f);
    Display display(DisplayOptions{.headless = true, .width = 1080, .height = 1920});
    Renderer renderer(display, (buildRoot() / "assets/fonts/Quicksand-Bold.ttf").string());
    renderer.setCulling(optimised);
    Runtime& rt = host.runtime();
    rt.addSystem(Phase::Draw, "bench-draw", [&] {
      if (rt.time().frameCount % 15 != 0) return;
      // Let the sprites of a new scene arrive before timing their frames.
      Resources::store().waitIdle();
      auto start = std::chrono::steady_clock::now();
      renderer.draw(rt);
      r.ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      double s = blendedPixels(renderer.batch(), 1080, 1920) / (1080.0 * 1920.0);
      r.screens += s;
      r.maxScreens = std::max(r.maxScreens, s);
      r.calls += double(renderer.batch().calls.size());
      ++r.frames;
    });
    host.loop();
  }
  Resources::reset();
  fs::remove_all(data);
  return r;
}

}  // namespace

int main() {
  Result on = play(true), off = play(false);
  auto show = [](const char* what, const Result& r) {
    int n = std::max(1, r.frames);
    std::printf("%-34s frames %4d  blended %5.2f screens (max %5.2f)  calls %5.1f  frame %6.2f ms\n", what, r.frames,
                r.screens / n, r.maxScreens, r.calls / n, r.ms / n);
  };
  show("trimmed sprites, culling", on);
  show("whole sprites, every call", off);
  if (on.frames && off.frames)
    std::printf("ratio: blended %.2fx fewer pixels, frame time %.2fx faster\n", (off.screens / off.frames) / (on.screens / on.frames),
                (off.ms / off.frames) / (on.ms / on.frames));
  return on.frames && off.frames ? 0 : 1;
}
