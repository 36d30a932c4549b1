// Loading a sprite-heavy scene: 30 generated SVGs, six of them busy full-screen backgrounds.
// Cold = empty raster cache (rasterise on the workers, write the cache), warm = every raster
// read back from the cache; the single-threaded rasterise-only and decode-only runs show what
// the pixel work alone costs.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/assets/raster.h"
#include "engine/assets/resources.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A busy full-screen background: gradients, many soft shapes, stroked curves.
std::string busyBackground(int seed) {
  // The seed fixes the number stream, so background i comes out the same on each run of one build
  // and its timings stay comparable.
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> x(0, 1080), y(0, 1920), r(10, 140), t(0, 1);
  std::string s =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"1080\" height=\"1920\"><defs>"
      "<linearGradient id=\"g\" x1=\"0\" y1=\"0\" x2=\"0\" y2=\"1\"><stop offset=\"0\" stop-color=\"#cfeee4\"/>"
      "<stop offset=\"1\" stop-color=\"#f6d9cc\"/></linearGradient>"
      "<radialGradient id=\"b\"><stop offset=\"0\" stop-color=\"#ffffff\" stop-opacity=\"0.9\"/>"
      "<stop offset=\"1\" stop-color=\"#d9c7f0\" stop-opacity=\"0.2\"/></radialGradient></defs>"
      "<rect width=\"1080\" height=\"1920\" fill=\"url(#g)\"/>";
  for (int i = 0; i < 160; ++i)
    s += "<circle cx=\"" + std::to_string(x(rng)) + "\" cy=\"" + std::to_string(y(rng)) + "\" r=\"" +
         std::to_string(r(rng)) + "\" fill=\"url(#b)\"/>";
  for (int i = 0; i < 60; ++i)
    s += "<path d=\"M" + std::to_string(x(rng)) + " " + std::to_string(y(rng)) + " C" + std::to_string(x(rng)) + " " +
         std::to_string(y(rng)) + " " + std::to_string(x(rng)) + " " + std::to_string(y(rng)) + " " +
         std::to_string(x(rng)) + " " + std::to_string(y(rng)) + "\" fill=\"none\" stroke=\"#7a5a6a\" stroke-width=\"" +
         std::to_string(4 + 2 * t(rng)) + "\" stroke-linecap=\"round\"/>";
  return s + "</svg>";
}

// A tool or makeup item: an outlined body with a glossy highlight.
std::string item(int w, int h) {
  std::string W = std::to_string(w), H = std::to_string(h);
  // The body is inset by 6 on each side so that its outline, 2.5 of which lies outside the body's
  // edge, is not cut off. At 302 x 226 the body is 290 x 214.
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + W + "\" height=\"" + H + "\">"
         "<defs><linearGradient id=\"t\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"0\"><stop offset=\"0\" stop-color=\"#f29bb5\"/>"
         "<stop offset=\"1\" stop-color=\"#c2577a\"/></linearGradient></defs>"
         "<rect x=\"6\" y=\"6\" width=\"" + std::to_string(w - 12) + "\" height=\"" + std::to_string(h - 12) +
         "\" rx=\"24\" fill=\"url(#t)\" stroke=\"#5a3344\" stroke-width=\"5\"/>"
         "<ellipse cx=\"" + std::to_string(w * 0.35) + "\" cy=\"" + std::to_string(h * 0.25) + "\" rx=\"" +
         std::to_string(w * 0.15) + "\" ry=\"" + std::to_string(h * 0.08) + "\" fill=\"#ffffff\" fill-opacity=\"0.6\"/></svg>";
}

// The generated assets folder, made once and removed at exit.
struct Fixture {
  // The process id keeps two runs at the same time out of each other's folders.
  fs::path base = fs::temp_directory_path() / ("bloom-assets-bench-" + std::to_string(::getpid()));
  std::vector<std::string> paths;
  Fixture() {
    fs::create_directories(base / "assets/Resources/Bench");
    for (int i = 0; i < 30; ++i) {
      std::string name = "Bench/S" + std::to_string(i);
      // Items grow from 302 x 226 at i = 6 to 693 x 479 at i = 29. The temporary stream closes at
      // the end of the statement, so the file is complete before a store reads it.
      std::ofstream(base / "assets/Resources" / (name + ".svg")) << (i < 6 ? busyBackground(i) : item(200 + 17 * i, 160 + 11 * i));
      paths.push_back(name);
    }
  }
  ~Fixture() {
    std::error_code ec;
    // With the error code a failed removal is passed over; the throwing overload would end the
    // program from inside a destructor.
    fs::remove_all(base, ec);
  }
  // One folder per scale, cache-100 and cache-50 for the registered runs, so emptying one leaves
  // the other's rasters alone. The scale is cut to hundredths, so 0.501 and 0.505 would share a
  // folder.
  fs::path cache(float scale) const { return base / ("cache-" + std::to_string(int(scale * 100))); }
  ResourceOptions options(float scale, bool diskCache = true) const {
    ResourceOptions o;
    o.root = base / "assets";
    o.cacheDir = cache(scale);
    o.rasterScale = scale;
    o.diskCache = diskCache;
    return o;
  }
};

Fixture& fixture() {
  // Built on the first call, which in each benchmark falls outside the timed part, and destroyed
  // at exit.
  static Fixture f;
  return f;
}

// Loads every sprite of the set and waits for all pixels, as a scene's first frame would.
void loadAll(ResourceStore& store) {
  // The whole list is requested before the first image is touched, so that loads can overlap.
  // DoNotOptimize keeps the pixel access from being dropped.
  auto sprites = store.preload(fixture().paths);
  for (auto& s : sprites) benchmark::DoNotOptimize(s->image()->rgba.data());
}

// Benchmark arguments are whole numbers, so the scale is passed in hundredths: 50 becomes 0.5.
float scaleOf(const benchmark::State& state) { return float(state.range(0)) / 100.0f; }

void BM_LoadCold(benchmark::State& state) {
  const float scale = scaleOf(state);
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(fixture().cache(scale));
    ResourceStore store(fixture().options(scale));
    state.ResumeTiming();
    loadAll(store);
    state.PauseTiming();
    store.waitIdle();  // the cache writes finish off the clock
    // The timer has to run again before the next pass pauses it. The store is destroyed after this
    // line, so on the clock, but its pending work is already done.
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * 30);
}

void BM_LoadWarm(benchmark::State& state) {
  const float scale = scaleOf(state);
  {
    // Fills the cache here, so the result does not depend on the cold run having gone first. The
    // files have to be written before the timed stores look for them.
    ResourceStore store(fixture().options(scale));
    loadAll(store);
    store.waitIdle();
  }
  for (auto _ : state) {
    state.PauseTiming();
    ResourceStore store(fixture().options(scale));
    state.ResumeTiming();
    loadAll(store);
    // A sprite missing from the cache would mix rasterising into the time, so even one turns the
    // result into an error.
    if (store.stats().svgRasterised != 0) state.SkipWithError("the warm run rasterised");
  }
  state.SetItemsProcessed(state.iterations() * 30);
}

void BM_LoadNoDiskCache(benchmark::State& state) {
  const float scale = scaleOf(state);
  for (auto _ : state) {
    state.PauseTiming();
    ResourceStore store(fixture().options(scale, false));
    state.ResumeTiming();
    loadAll(store);
  }
  state.SetItemsProcessed(state.iterations() * 30);
}

// The SVGs' bytes and sizes, read once.
struct Sources {
  std::vector<std::string> svg;
  std::vector<std::pair<int, int>> size;
};

Sources sources(float scale) {
  Sources s;
  ResourceStore store(fixture().options(scale, false));
  for (auto& p : fixture().paths) {
    std::ifstream in(store.resolve(p, {".svg"}), std::ios::binary);
    s.svg.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    Vec2 ref = store.sprite(p)->size();
    // Rounded to whole pixels, halves away from zero: a size of 319 x 237 at scale 0.5 gives 159.5
    // x 118.5 and becomes 160 x 119.
    s.size.emplace_back(int(std::lround(ref.x * scale)), int(std::lround(ref.y * scale)));
  }
  return s;
}

void BM_RasteriseOnlyOneThread(benchmark::State& state) {
  const float scale = scaleOf(state);
  // Files are read and sizes asked for before the loop, so the clock sees the rasteriser alone,
  // called for one picture after another.
  Sources src = sources(scale);
  for (auto _ : state) {
    for (size_t i = 0; i < src.svg.size(); ++i) {
      std::string error;
      benchmark::DoNotOptimize(raster::rasteriseSvg(src.svg[i], src.size[i].first, src.size[i].second, error));
    }
  }
  state.SetItemsProcessed(state.iterations() * 30);
}

void BM_DecodeOnlyOneThread(benchmark::State& state) {
  const float scale = scaleOf(state);
  {
    ResourceStore store(fixture().options(scale));
    loadAll(store);
    store.waitIdle();
  }
  std::vector<std::string> pngs;
  size_t bytes = 0;
  // The order of the entries is not fixed, which does not matter here: each pass decodes them all.
  for (auto& e : fs::directory_iterator(fixture().cache(scale))) {
    std::ifstream in(e.path(), std::ios::binary);
    pngs.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    bytes += pngs.back().size();
  }
  for (auto _ : state) {
    for (auto& p : pngs) {
      std::string error;
      benchmark::DoNotOptimize(raster::decodePng(p, error));
    }
  }
  state.counters["cache_MB"] = double(bytes) / 1e6;
  state.SetItemsProcessed(state.iterations() * int64_t(pngs.size()));
}

}  // namespace

// Wall time is used because work done on worker threads does not show in the main thread's CPU
// time.
BENCHMARK(BM_LoadCold)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadWarm)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LoadNoDiskCache)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_RasteriseOnlyOneThread)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DecodeOnlyOneThread)->Arg(100)->Arg(50)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
