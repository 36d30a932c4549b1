// Cost of the frame loop and of the scheduler under load.
#include <benchmark/benchmark.h>

#include "engine/core/runtime.h"

using namespace engine;

namespace {

struct Spinner : Component {
  float speed = 1;
  void update() override { transform().localEulerAngles.z += speed; }
};
struct Idle : Component {};

// One frame with 2,000 objects carrying 5,000 components (2,000 updating, 3,000 without per-frame work).
void BM_FrameWith2000Objects(benchmark::State& state) {
  Runtime rt;
  for (int i = 0; i < 2000; ++i) {
    GameObject* parent = i % 10 == 0 ? &rt.activeScene().create("Group") : rt.activeScene().roots().back().get();
    auto& o = i % 10 == 0 ? *parent : parent->addChild(std::make_unique<GameObject>("O"));
    o.addComponent<Spinner>();
    o.addComponent<Idle>();
    if (i % 2 == 0) o.addComponent<Idle>();
  }
  for (auto _ : state) rt.step(1.0 / 60);
  state.counters["objects"] = 2000;
}
BENCHMARK(BM_FrameWith2000Objects)->Unit(benchmark::kMicrosecond);

struct Waiter : Component {
  int resumed = 0;
  Routine run(double d) {
    co_await wait(d);
    ++resumed;
  }
};

// Scheduling 100,000 waits across many frames and resuming them all.
void BM_Schedule100kWaits(benchmark::State& state) {
  for (auto _ : state) {
    Runtime rt;
    auto& w = rt.activeScene().create("W").addComponent<Waiter>();
    for (int i = 0; i < 100000; ++i) w.startRoutine("w", w.run(0.001 * (i % 1000)));
    rt.advance(1.1);
    benchmark::DoNotOptimize(w.resumed);
  }
  state.SetItemsProcessed(state.iterations() * 100000);
}
BENCHMARK(BM_Schedule100kWaits)->Unit(benchmark::kMillisecond);

// One routine started on a component that already runs `live` others: the start must not grow with
// them (compare the times of 100 and 10,000).
void BM_RoutineStartBesideOthers(benchmark::State& state) {
  Runtime rt;
  auto& w = rt.activeScene().create("W").addComponent<Waiter>();
  for (int i = 0; i < state.range(0); ++i) w.startRoutine("long", w.run(1e6));
  for (auto _ : state) w.startRoutine("short", w.run(0));
  state.counters["live"] = double(state.range(0));
}
BENCHMARK(BM_RoutineStartBesideOthers)->Arg(100)->Arg(10000)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
