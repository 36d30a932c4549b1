// Loading a generated scene of 2,000 objects, against a bare JSON parse of the same file.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/callback_list.h"
#include "engine/core/fields.h"
#include "engine/scene/json_file.h"
#include "engine/scene/scene_loader.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The fields cover a number, a colour, a vector, a string and a flag, so the loader has to convert
// each kind. Show does nothing; it is there for the onClick entries to name.
struct BenchSprite : Component {
  int sortingOrder = 0;
  Color color;
  Vec2 size{1, 1};
  std::string label;
  bool flipX = false;
  void Show() {}
};

struct BenchLink : Component {
  Ref<GameObject> target;
  Ref<BenchSprite> sprite;
  CallbackList onClick;
};

// The type names, field names and "Show" must match the strings in generatedScene. Registration
// has to come before the first load, which BenchFolder's constructor sees to.
void registerBenchTypes() {
  registerType<BenchSprite>("BenchSprite", [](TypeBuilder<BenchSprite>& b) {
    b.field("sortingOrder", &BenchSprite::sortingOrder).field("color", &BenchSprite::color).field("size", &BenchSprite::size);
    b.field("label", &BenchSprite::label).field("flipX", &BenchSprite::flipX);
    b.op("Show", &BenchSprite::Show);
  });
  registerType<BenchLink>("BenchLink", [](TypeBuilder<BenchLink>& b) {
    b.field("target", &BenchLink::target).field("sprite", &BenchLink::sprite).field("onClick", &BenchLink::onClick);
  });
}

// 50 groups of 39 children: 2,000 objects, each with a sprite, every fifth with references.
json generatedScene() {
  json objects = json::array();
  // 50 * (1 + 39) = 2,000 objects. The groups carry no components; the sprites sit on the 1,950
  // items.
  for (int g = 0; g < 50; ++g) {
    json group = {{"name", "Group" + std::to_string(g)}, {"pos", {g * 0.5, 1.0}}, {"children", json::array()}};
    for (int c = 0; c < 39; ++c) {
      std::string name = "Item" + std::to_string(c);
      json comps = json::array({{{"type", "BenchSprite"}, {"sortingOrder", c}, {"color", "#ffcc88"}, {"size", {1.5, 2.0}},
                                 {"label", "item " + std::to_string(g) + "/" + std::to_string(c)}, {"flipX", c % 2 == 0}}});
      // True for c = 4, 9 and so on up to 34, so 7 links a group and 350 in all. The item before
      // is then sure to exist: Item4 of Group0 points to "#/Group0/Item3", and ":BenchSprite"
      // after the path picks the component on that object.
      if (c % 5 == 4) {
        std::string prev = "#/Group" + std::to_string(g) + "/Item" + std::to_string(c - 1);
        comps.push_back({{"type", "BenchLink"}, {"target", prev}, {"sprite", prev + ":BenchSprite"},
                         {"onClick", {{{"target", prev + ":BenchSprite"}, {"call", "Show"}}}}});
      }
      group["children"].push_back({{"name", name}, {"pos", {c * 0.1, -c * 0.1, 0}}, {"rot", c * 3}, {"scale", {1, 1}}, {"components", comps}});
    }
    objects.push_back(group);
  }
  return {{"scene", "Bench"}, {"objects", objects}};
}

// The generated scene, written once to a scenes folder of its own.
struct BenchFolder {
  fs::path dir = fs::temp_directory_path() / ("bloom-scene-bench-" + std::to_string(::getpid())) / "scenes";
  BenchFolder() {
    registerBenchTypes();
    fs::create_directories(dir);
    std::ofstream(dir / "Bench.json") << generatedScene().dump(1);
  }
  // dir is the inner scenes folder; its parent, named after the process id, is what this run owns
  // and removes.
  ~BenchFolder() { fs::remove_all(dir.parent_path()); }
};

BenchFolder& folder() {
  static BenchFolder f;
  return f;
}

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return std::move(s).str();
}

void BM_ParseJson(benchmark::State& state) {
  fs::path file = folder().dir / "Bench.json";
  for (auto _ : state) {
    json j = json::parse(readAll(file));
    benchmark::DoNotOptimize(j);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(fs::file_size(file)));
}
BENCHMARK(BM_ParseJson)->Unit(benchmark::kMillisecond);

// The loader's parse alone: positions for errors and the repeated-key check.
void BM_ParseSceneJson(benchmark::State& state) {
  fs::path file = folder().dir / "Bench.json";
  for (auto _ : state) {
    SceneErrors errors;
    auto j = parseSceneJson(readAll(file), "Bench.json", errors);
    benchmark::DoNotOptimize(j);
  }
}
BENCHMARK(BM_ParseSceneJson)->Unit(benchmark::kMillisecond);

void BM_LoadScene(benchmark::State& state) {
  SceneLoader loader(folder().dir);
  for (auto _ : state) {
    // The result is destroyed at the end of the pass, so freeing the scene is part of the measured
    // time.
    SceneLoadResult r = loader.loadScene("Bench");
    if (!r.ok()) state.SkipWithError(r.errors.front().text.c_str());
    benchmark::DoNotOptimize(r.scene);
  }
}
BENCHMARK(BM_LoadScene)->Unit(benchmark::kMillisecond);

// Both, alternating in one loop, so a busy machine slows them alike: "ratio" is load time over
// parse time.
void BM_LoadOverParse(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  fs::path file = folder().dir / "Bench.json";
  SceneLoader loader(folder().dir);
  double parseSeconds = 0, loadSeconds = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    json j = json::parse(readAll(file));
    benchmark::DoNotOptimize(j);
    // Freeing the tree before t1, and the scene before t2, charges each side with its own
    // clean-up.
    j = json();
    auto t1 = Clock::now();
    SceneLoadResult r = loader.loadScene("Bench");
    benchmark::DoNotOptimize(r.scene);
    r.scene.reset();
    auto t2 = Clock::now();
    parseSeconds += std::chrono::duration<double>(t1 - t0).count();
    loadSeconds += std::chrono::duration<double>(t2 - t1).count();
    // The benchmark's reported time is the load part alone; the parse shows up just in the ratio.
    state.SetIterationTime(std::chrono::duration<double>(t2 - t1).count());
  }
  // The sums over all passes are divided, not averaged pass by pass: 90 ms of loading against 30
  // ms of parsing gives 3.
  state.counters["ratio"] = parseSeconds > 0 ? loadSeconds / parseSeconds : 0;
}
BENCHMARK(BM_LoadOverParse)->Unit(benchmark::kMillisecond)->UseManualTime();

// Load time against the number of objects: N siblings under one parent and N at the top, every
// tenth referring to the one before. The fitted complexity should read N, not N^2.
void BM_LoadObjectsGrowing(benchmark::State& state) {
  int n = int(state.range(0));
  json kids = json::array(), top = json::array();
  for (int i = 0; i < n; ++i) {
    json child = {{"name", "O" + std::to_string(i)}, {"pos", {i, 1}}};
    // O9 refers to "#/Root/O8", O19 to "#/Root/O18"; n = 5000 gives 500 references.
    if (i % 10 == 9) child["components"] = json::array({{{"type", "BenchLink"}, {"target", "#/Root/O" + std::to_string(i - 1)}}});
    kids.push_back(child);
    top.push_back({{"name", "T" + std::to_string(i)}});
  }
  // Root comes after the n other top objects, so a lookup that walked the list for each of the n /
  // 10 references would take about n * n / 10 steps and show up as N^2.
  top.push_back({{"name", "Root"}, {"children", kids}});
  std::string text = json{{"scene", "Grow"}, {"objects", top}}.dump();
  // Calling folder() also registers BenchLink, which the text needs; the scene itself is passed
  // from memory.
  SceneLoader loader(folder().dir);
  for (auto _ : state) {
    SceneLoadResult r = loader.loadSceneText(text, "Grow.json", "Grow");
    if (!r.ok()) state.SkipWithError(r.errors.front().text.c_str());
    benchmark::DoNotOptimize(r.scene);
  }
  state.SetComplexityN(n);
}
// Range keeps both ends and fills in the powers of 4 between them, so n is 5000, 16384, 65536 and
// 80000.
BENCHMARK(BM_LoadObjectsGrowing)->RangeMultiplier(4)->Range(5000, 80000)->Unit(benchmark::kMillisecond)->Complexity();

}  // namespace

BENCHMARK_MAIN();
