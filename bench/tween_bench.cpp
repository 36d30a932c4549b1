// Cost of the tween system per frame with many tweens running.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_system.h"

using namespace engine;

namespace {

constexpr int kTweens = 10000;

// A mix of the kinds the levels use: moves, one-axis moves, scales, rotations.
void startMixedTweens(Runtime& rt, int count, double duration, int loops) {
  for (int i = 0; i < count; ++i) {
    GameObject& o = rt.activeScene().create("T" + std::to_string(i));
    float f = float(i % 100);
    Tween t;
    switch (i % 4) {
      case 0: t = Tween::moveLocal(o, Vec3{f, -f, 0}, duration); break;
      case 1: t = Tween::moveLocalX(o, f, duration).ease(Ease::OutBack); break;
      case 2: t = Tween::scale(o, Vec2{1.2f, 0.8f}, duration).ease(Ease::InOutSine); break;
      default: t = Tween::rotateLocal(o, f, duration).ease(Ease::Linear); break;
    }
    t.loops(loops, LoopType::Yoyo);
  }
}

// The Tweens phase alone: sampling 10,000 running tweens at one frame's time.
void BM_SampleRunningTweens(benchmark::State& state) {
  Runtime rt;
  startMixedTweens(rt, kTweens, 1e9, 1);
  rt.step(1.0 / 60);  // start them all
  TweenSystem& sys = TweenSystem::of(rt);
  for (auto _ : state) {
    rt.time().time += 1.0 / 60;
    sys.update();
  }
  state.counters["tweens"] = double(sys.activeCount());
  state.SetItemsProcessed(state.iterations() * kTweens);
}
BENCHMARK(BM_SampleRunningTweens)->Unit(benchmark::kMicrosecond);

// A whole frame with 10,000 forever-yoyo tweens of 0.5 s, loop ends and all.
void BM_FrameWithRunningTweens(benchmark::State& state) {
  Runtime rt;
  startMixedTweens(rt, kTweens, 0.5, -1);
  rt.step(1.0 / 60);
  for (auto _ : state) rt.step(1.0 / 60);
  state.counters["tweens"] = double(activeTweenCount());
}
BENCHMARK(BM_FrameWithRunningTweens)->Unit(benchmark::kMicrosecond);

// The same frame without tweens, for comparison: what the runtime itself costs with 10,000 objects.
void BM_FrameWithoutTweens(benchmark::State& state) {
  Runtime rt;
  for (int i = 0; i < kTweens; ++i) rt.activeScene().create("T" + std::to_string(i));
  rt.step(1.0 / 60);
  for (auto _ : state) rt.step(1.0 / 60);
}
BENCHMARK(BM_FrameWithoutTweens)->Unit(benchmark::kMicrosecond);

// Starting 10,000 tweens (made, planned and begun in one frame).
void BM_StartTweens(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto rt = std::make_unique<Runtime>();
    std::vector<GameObject*> objs;
    for (int i = 0; i < kTweens; ++i) objs.push_back(&rt->activeScene().create("T"));
    state.ResumeTiming();
    for (GameObject* o : objs) Tween::moveLocalX(*o, 5.0f, 1.0).delay(0.1);
    rt->time().time += 0.2;
    rt->scheduler().runDue();
    state.PauseTiming();
    rt.reset();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartTweens)->Unit(benchmark::kMillisecond)->Iterations(20);

}  // namespace

BENCHMARK_MAIN();
