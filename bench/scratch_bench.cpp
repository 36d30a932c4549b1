// Cost of keeping a scratch card's share up to date: one stroke segment (stamps plus the running
// sum) against a brute-force recount of the whole card, and a typical frame of scratching.
//
// Before the benchmarks the program checks, on a long random stroke sequence, that the running
// share equals a recount after every stroke, and prints how many times cheaper a frame's stroke is
// than a recount for the 16, 45 (the game's) and 64 px brushes. It exits with 1 on a mismatch.
//
// A frame's stroke is what the card does for one tool in one frame: a stamp where the tool was,
// then a segment to where it is. The segment is 32 px long: card pixels are about screen pixels on
// a 1080 x 1920 phone, and a quick scrub (about 1.8 screen widths a second, at 60 frames a second)
// moves the finger 32 px a frame; a calm one moves it about 16, which is also printed.
#include "engine/scratch/scratch_surface.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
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

// A card with what a makeup layer has: transparent corners (a round patch) and a scatter of
// pixels near the counting threshold, so all three kinds of mask tile occur.
std::vector<std::uint8_t> patchPixels()
{
    std::vector<std::uint8_t> px = cardPixels();
    std::mt19937 rng(7);
    const float c = kCard * 0.5f;
    for (int y = 0; y < kCard; ++y) {
        for (int x = 0; x < kCard; ++x) {
            const float dx = x + 0.5f - c;
            const float dy = y + 0.5f - c;
            std::uint8_t& a = px[(std::size_t(y) * kCard + x) * 4 + 3];
            if (dx * dx + dy * dy > c * c) {
                a = 0;
            } else if (rng() % 11 == 0) {
                a = std::uint8_t(rng() % 17);
            }
        }
    }
    return px;
}

// The card's stroke for one tool in one frame, as the card manager makes it.
bool frameStroke(engine::ScratchSurface& s, float fromX, float fromY, float toX, float toY)
{
    bool changed = s.beginStroke(fromX, fromY);
    changed |= s.strokeTo(toX, toY);
    s.endStroke();
    return changed;
}

// A finger rubbing at random: it keeps a heading that wanders and turns back at the card's edges
// (a little beyond them, as a tool may), now and then lifts and lands elsewhere.
class RandomRub {
public:
    RandomRub(unsigned seed, float segment) : rng_(seed), segment_(segment) { land(); }

    // The next frame's segment; `lifted` when the finger landed anew (no segment, one stamp).
    void next(float& fromX, float& fromY, float& toX, float& toY, bool& lifted)
    {
        lifted = false;
        if (rng_() % 400 == 0) {
            land();
            lifted = true;
        }
        fromX = x_;
        fromY = y_;
        heading_ += std::uniform_real_distribution<float>(-0.5f, 0.5f)(rng_);
        const float length = segment_ * std::uniform_real_distribution<float>(0.5f, 1.5f)(rng_);
        x_ += std::cos(heading_) * length;
        y_ += std::sin(heading_) * length;
        if (x_ < -40.0f || x_ > kCard + 40.0f || y_ < -40.0f || y_ > kCard + 40.0f) {
            heading_ += 3.14159265f;
            x_ = std::clamp(x_, -40.0f, kCard + 40.0f);
            y_ = std::clamp(y_, -40.0f, kCard + 40.0f);
        }
        toX = x_;
        toY = y_;
    }

private:
    void land()
    {
        std::uniform_real_distribution<float> at(-30.0f, kCard + 30.0f);
        x_ = at(rng_);
        y_ = at(rng_);
        heading_ = std::uniform_real_distribution<float>(0.0f, 6.2831853f)(rng_);
    }
    std::mt19937 rng_;
    float segment_;
    float x_ = 0.0f;
    float y_ = 0.0f;
    float heading_ = 0.0f;
};

// Random frames of rubbing in both modes, with the card filled, cleared or restarted now and
// then; after every frame the running sum must equal a recount. Returns the frames checked, or
// -1 after printing the first mismatch.
long checkAgainstRecount(float radius, int frames, unsigned seed)
{
    engine::ScratchSurface s(kCard, kCard, patchPixels(), engine::ScratchMode::Erase);
    s.setBrush({radius, 1.0f, 1.0f, 0.5f});
    RandomRub rub(seed, 32.0f);
    std::mt19937 rng(seed + 1);
    for (int i = 0; i < frames; ++i) {
        switch (rng() % 1500) {
        case 0: s.fill(); break;
        case 1: s.clear(); break;
        case 2: s.setMode(s.mode() == engine::ScratchMode::Erase ? engine::ScratchMode::Restore : engine::ScratchMode::Erase); break;
        default: break;
        }
        float fx, fy, tx, ty;
        bool lifted;
        rub.next(fx, fy, tx, ty, lifted);
        if (lifted) {
            s.stamp(fx, fy);
        } else {
            frameStroke(s, fx, fy, tx, ty);
        }
        if (s.removedSum() != s.recountRemovedSum() || s.share() != s.recountShare()) {
            std::printf("MISMATCH: radius %.0f, frame %d: running sum %llu, recount %llu\n", radius, i,
                        (unsigned long long)s.removedSum(), (unsigned long long)s.recountRemovedSum());
            return -1;
        }
    }
    return frames;
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Seconds per frame's stroke and per full recount, timed in turns so that a busy machine slows
// both alike. The finger scrubs back and forth in rows one radius apart, over a card that starts
// afresh whenever it has been covered.
double strokeOverRecount(float radius, float segment)
{
    engine::ScratchSurface s = makeCard(radius);
    ScrubPath path(radius, segment);
    float lastX = 0.0f, lastY = 0.0f;
    constexpr int kStrokes = 200;
    constexpr int kRecounts = 4;
    std::vector<double> stroke, recount;
    std::uint64_t sink = 0;
    for (int round = 0; round < 60; ++round) {
        double spent = 0.0;
        for (int i = 0; i < kStrokes; ++i) {
            float x, y;
            bool wrapped;
            path.next(x, y, wrapped);
            if (wrapped) {
                s.clear();
                lastX = x;
                lastY = y;
            }
            const auto t0 = std::chrono::steady_clock::now();
            sink += frameStroke(s, lastX, lastY, x, y);
            spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            lastX = x;
            lastY = y;
        }
        stroke.push_back(spent / kStrokes);
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kRecounts; ++i) {
            sink += s.recountRemovedSum();
        }
        recount.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / kRecounts);
    }
    benchmark::DoNotOptimize(sink);
    const double ratio = median(recount) / median(stroke);
    std::printf("  radius %2.0f px, %2.0f px a frame: stroke %6.0f ns, recount %7.0f ns, ratio %5.1fx\n", radius, segment,
                median(stroke) * 1e9, median(recount) * 1e9, ratio);
    return ratio;
}

}  // namespace

int main(int argc, char** argv)
{
    bool equal = true;
    for (const float radius : {16.0f, 45.0f, 64.0f}) {
        const long frames = checkAgainstRecount(radius, 8000, unsigned(radius));
        equal = equal && frames > 0;
        if (frames > 0) {
            std::printf("radius %2.0f px: running share equal to a recount after each of %ld random frames\n", radius, frames);
        }
    }
    std::printf("a frame's stroke against a full recount of a %d x %d card:\n", kCard, kCard);
    for (const float radius : {16.0f, 45.0f, 64.0f}) {
        for (const float segment : {32.0f, 16.0f}) {
            strokeOverRecount(radius, segment);
        }
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return equal ? 0 : 1;
}
