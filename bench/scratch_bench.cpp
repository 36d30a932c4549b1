// Cost of keeping a scratch card's share up to date: one stroke segment (stamps plus the running
// sum) against a brute-force recount of the whole card, and a typical frame of scratching.
#include "engine/scratch/scratch_surface.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

constexpr int kCard = 1024;

std::vector<std::uint8_t> cardPixels()
{
    std::vector<std::uint8_t> px(std::size_t(kCard) * kCard * 4);
    for (std::size_t i = 0; i < px.size() / 4; ++i) {
        px[i * 4 + 0] = std::uint8_t(i);
        px[i * 4 + 1] = std::uint8_t(i >> 3);
        px[i * 4 + 2] = 180;
        px[i * 4 + 3] = 255;
    }
    return px;
}

// Walks a back-and-forth path over the card in steps of one segment, rows one brush radius
// apart, like a player scrubbing.
class ScrubPath {
public:
    ScrubPath(float rowStep, float segment) : rowStep_(rowStep), segment_(segment) {}

    // The next point; sets `wrapped` when the path has covered the card and starts again.
    void next(float& x, float& y, bool& wrapped)
    {
        wrapped = false;
        x_ += dir_ * segment_;
        if (x_ > kCard || x_ < 0.0f) {
            dir_ = -dir_;
            x_ = x_ > kCard ? float(kCard) : 0.0f;
            y_ += rowStep_;
            if (y_ > kCard) {
                y_ = 0.0f;
                wrapped = true;
            }
        }
        x = x_;
        y = y_;
    }

private:
    float rowStep_;
    float segment_;
    float x_ = 0.0f;
    float y_ = 0.0f;
    float dir_ = 1.0f;
};

// The machine is shared: the fastest of several repetitions is the least disturbed one.
double fastest(const std::vector<double>& v)
{
    return *std::min_element(v.begin(), v.end());
}

engine::ScratchSurface makeCard(float radius)
{
    engine::ScratchSurface s(kCard, kCard, cardPixels(), engine::ScratchMode::Erase);
    s.setBrush({radius, 1.0f, 1.0f, 0.5f});
    s.takeDirtyRect();
    return s;
}

// One strokeTo over fresh surface: stamps, running sum and dirty rect. Args: brush radius and
// segment length in card pixels (a frame's drag: about 16 at a calm scrub, 32 at a quick one).
void BM_StrokeSegment(benchmark::State& state)
{
    const float radius = float(state.range(0));
    engine::ScratchSurface s = makeCard(radius);
    ScrubPath path(radius, float(state.range(1)));
    s.beginStroke(0.0f, 0.0f);
    for (auto _ : state) {
        float x, y;
        bool wrapped;
        path.next(x, y, wrapped);
        if (wrapped) {
            state.PauseTiming();
            s.clear();
            s.takeDirtyRect();
            s.endStroke();
            state.ResumeTiming();
        }
        benchmark::DoNotOptimize(s.strokeTo(x, y));
    }
    benchmark::DoNotOptimize(s.share());
}
BENCHMARK(BM_StrokeSegment)
    ->ArgNames({"radius", "length"})
    ->Args({16, 16})
    ->Args({16, 32})
    ->Args({32, 8})
    ->Args({32, 16})
    ->Args({32, 32})
    ->Args({64, 16})
    ->Args({64, 32})
    ->ComputeStatistics("min", fastest);

// The same segments over a card that is already fully removed: the brush finds nothing to change.
void BM_StrokeSegmentOverRemoved(benchmark::State& state)
{
    const float radius = float(state.range(0));
    engine::ScratchSurface s = makeCard(radius);
    s.fill();
    ScrubPath path(radius, 32.0f);
    s.beginStroke(0.0f, 0.0f);
    for (auto _ : state) {
        float x, y;
        bool wrapped;
        path.next(x, y, wrapped);
        benchmark::DoNotOptimize(s.strokeTo(x, y));
    }
}
BENCHMARK(BM_StrokeSegmentOverRemoved)->Arg(32)->ComputeStatistics("min", fastest);

// The alternative: recount the whole 1024 x 1024 card after a change.
void BM_FullRecount(benchmark::State& state)
{
    engine::ScratchSurface s = makeCard(32.0f);
    s.beginStroke(100.0f, 100.0f);
    s.strokeTo(900.0f, 800.0f);
    for (auto _ : state) {
        benchmark::DoNotOptimize(s.recountShare());
    }
}
BENCHMARK(BM_FullRecount)->ComputeStatistics("min", fastest);

// A frame of scratching: three 16-pixel segments (three input positions, or input events in the
// frame), then the dirty region's visible pixels for the texture update.
void BM_ScratchFrame(benchmark::State& state)
{
    const float radius = float(state.range(0));
    engine::ScratchSurface s = makeCard(radius);
    std::vector<std::uint8_t> upload(std::size_t(kCard) * kCard * 4);
    ScrubPath path(radius, 16.0f);
    s.beginStroke(0.0f, 0.0f);
    std::int64_t uploaded = 0;
    for (auto _ : state) {
        for (int i = 0; i < 3; ++i) {
            float x, y;
            bool wrapped;
            path.next(x, y, wrapped);
            if (wrapped) {
                state.PauseTiming();
                s.clear();
                s.takeDirtyRect();
                s.endStroke();
                state.ResumeTiming();
            }
            s.strokeTo(x, y);
        }
        const engine::ScratchRect dirty = s.takeDirtyRect();
        if (!dirty.empty()) {
            s.copyVisible(dirty, upload.data(), std::size_t(dirty.w) * 4);
            uploaded += std::int64_t(dirty.w) * dirty.h;
        }
        benchmark::DoNotOptimize(upload.data());
        benchmark::DoNotOptimize(s.share());
    }
    state.counters["px/frame"] = benchmark::Counter(double(uploaded), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ScratchFrame)->Arg(32)->Arg(64)->ComputeStatistics("min", fastest);

}  // namespace

BENCHMARK_MAIN();
