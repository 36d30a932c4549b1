// The whole game played headless by the bot, once round the levels that are built (splash, menu,
// every level, back to level 4), with rendering off: how many seconds of game time a wall-clock
// second plays. The program must run from its build folder's bench/ directory (the game's scenes
// and assets are one folder up).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "app/game_app.h"
#include "engine/core/runtime.h"

namespace {

std::filesystem::path buildRoot() { return std::filesystem::canonical("/proc/self/exe").parent_path().parent_path(); }

void BM_WholeGameHeadless(benchmark::State& state) {
  double gameSeconds = 0, wallSeconds = 0;
  for (auto _ : state) {
    auto data = std::filesystem::temp_directory_path() / ("bloom_bench_whole_" + std::to_string(::getpid()));
    std::filesystem::remove_all(data);
    bloom::Options o;
    o.headless = true;
    o.autoplay = true;
    o.dataDir = data.string();
    o.root = buildRoot().string();
    auto start = std::chrono::steady_clock::now();
    {
      bloom::GameHost host(o);
      if (host.setUp() != 0) {
        state.SkipWithError("the game did not start");
        return;
      }
      if (host.loop() != 0 || !host.finished()) {
        state.SkipWithError("the bot did not play round the game");
        return;
      }
      gameSeconds += host.runtime().time().time;
    }
    double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    wallSeconds += wall;
    state.SetIterationTime(wall);
    std::filesystem::remove_all(data);
  }
  state.counters["game_s"] = gameSeconds / double(state.iterations());
  state.counters["game_s_per_wall_s"] = gameSeconds / wallSeconds;
}
BENCHMARK(BM_WholeGameHeadless)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
