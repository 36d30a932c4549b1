#include "engine/scratch/scratch_surface.h"
#include "engine/scratch/scratch_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <utility>
#include <vector>

namespace engine {
namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Opaque pixels with a little colour so copies can be told apart.
std::vector<std::uint8_t> opaquePixels(int w, int h)
{
    std::vector<std::uint8_t> px(std::size_t(w) * h * 4);
    for (std::size_t i = 0; i < px.size() / 4; ++i) {
        px[i * 4 + 0] = std::uint8_t(i * 7);
        px[i * 4 + 1] = std::uint8_t(i * 13);
        px[i * 4 + 2] = std::uint8_t(i * 29);
        px[i * 4 + 3] = 255;
    }
    return px;
}

// A round patch: opaque inside the inscribed circle, fully transparent in the corners.
std::vector<std::uint8_t> roundPixels(int size)
{
    std::vector<std::uint8_t> px = opaquePixels(size, size);
    const float c = size * 0.5f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float dx = x + 0.5f - c;
            const float dy = y + 0.5f - c;
            if (dx * dx + dy * dy > c * c) {
                px[(std::size_t(y) * size + x) * 4 + 3] = 0;
            }
        }
    }
    return px;
}

// Opaque pixels with a scatter of alphas around the counting threshold.
std::vector<std::uint8_t> speckledPixels(int w, int h, unsigned seed)
{
    std::vector<std::uint8_t> px = opaquePixels(w, h);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> alpha(0, 40);
    for (std::size_t i = 0; i < px.size() / 4; ++i) {
        if (rng() % 3 == 0) {
            px[i * 4 + 3] = std::uint8_t(alpha(rng));
        }
    }
    return px;
}

ScratchSurface makeSurface(int w, int h, ScratchMode mode, float radius = 6.0f, float sx = 1.0f, float sy = 1.0f)
{
    ScratchSurface s(w, h, opaquePixels(w, h), mode);
    s.setBrush({radius, sx, sy, 0.5f});
    s.takeDirtyRect();
    return s;
}

// Bounding box of the pixels whose coverage differs between two snapshots.
ScratchRect changedBox(const std::vector<std::uint8_t>& before, const ScratchSurface& s)
{
    int x0 = s.width(), y0 = s.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            if (before[std::size_t(y) * s.width() + x] != s.coverage(x, y)) {
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) {
        return {};
    }
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Every pixel's coverage, row after row.
std::vector<std::uint8_t> snapshot(const ScratchSurface& s)
{
    std::vector<std::uint8_t> out;
    for (int y = 0; y < s.height(); ++y) {
        for (int x = 0; x < s.width(); ++x) {
            out.push_back(s.coverage(x, y));
        }
    }
    return out;
}

// Back-and-forth rows close enough that the brush's full-strength core covers every pixel.
void sweepAll(ScratchSurface& s, float rowStep)
{
    bool leftToRight = true;
    for (float y = 0.0f; y < s.height() + rowStep; y += rowStep) {
        const float yy = std::min(y, float(s.height()) - 0.5f);
        s.beginStroke(leftToRight ? -1.0f : s.width() + 1.0f, yy);
        s.strokeTo(leftToRight ? s.width() + 1.0f : -1.0f, yy);
        s.endStroke();
        leftToRight = !leftToRight;
    }
}

struct RandomCase {
    ScratchMode mode;
    float scaleX;
    float scaleY;
    unsigned seed;
};

class ScratchRandomStrokes : public ::testing::TestWithParam<RandomCase> {};

// After every call the running sum equals a recount, the change flag matches the sum, the share
// only moves in the mode's direction, and the dirty rect is exactly the changed pixels' box.
TEST_P(ScratchRandomStrokes, IncrementalShareMatchesRecount)
{
    const RandomCase c = GetParam();
    const int w = 97, h = 61;
    ScratchSurface s(w, h, speckledPixels(w, h, c.seed), c.mode);
    s.setBrush({5.0f, c.scaleX, c.scaleY, 0.5f});
    s.takeDirtyRect();
    ASSERT_GT(s.countedPixels(), 0u);
    ASSERT_LT(s.countedPixels(), std::size_t(w * h));

    std::mt19937 rng(c.seed);
    std::uniform_real_distribution<float> px(-20.0f, w + 20.0f);
    std::uniform_real_distribution<float> py(-20.0f, h + 20.0f);
    for (int strokeIndex = 0; strokeIndex < 12; ++strokeIndex) {
        for (int i = 0; i < 7; ++i) {
            const std::vector<std::uint8_t> before = snapshot(s);
            const std::uint64_t sumBefore = s.removedSum();
            const bool changed = i == 0 ? s.beginStroke(px(rng), py(rng)) : s.strokeTo(px(rng), py(rng));
            ASSERT_EQ(s.removedSum(), s.recountRemovedSum());
            EXPECT_EQ(changed, s.removedSum() != sumBefore);
            if (c.mode == ScratchMode::Erase) {
                EXPECT_GE(s.removedSum(), sumBefore);
            } else {
                EXPECT_LE(s.removedSum(), sumBefore);
            }
            EXPECT_EQ(s.takeDirtyRect(), changedBox(before, s));
        }
        s.endStroke();
    }
    EXPECT_EQ(s.share(), s.recountShare());
    EXPECT_GT(s.share(), 0.0f);
    EXPECT_LT(s.share(), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(Table, ScratchRandomStrokes,
                         ::testing::Values(RandomCase{ScratchMode::Erase, 1.0f, 1.0f, 1},
                                           RandomCase{ScratchMode::Erase, 0.3f, 0.3f, 2},
                                           RandomCase{ScratchMode::Erase, 2.5f, 0.6f, 3},
                                           RandomCase{ScratchMode::Restore, 1.0f, 1.0f, 4},
                                           RandomCase{ScratchMode::Restore, 0.7f, 3.0f, 5},
                                           RandomCase{ScratchMode::Restore, 0.05f, 0.05f, 6}));

struct SweepCase {
    ScratchMode mode;
    float scaleX;
    float scaleY;
};

class ScratchSweep : public ::testing::TestWithParam<SweepCase> {};

// A sweep over the whole card ends exactly at the mode's far end, reported as a change.
TEST_P(ScratchSweep, WholeAreaReachesTheEnd)
{
    const SweepCase c = GetParam();
    ScratchSurface s = makeSurface(80, 50, c.mode, 6.0f, c.scaleX, c.scaleY);
    const float start = s.share();
    EXPECT_EQ(start, c.mode == ScratchMode::Erase ? 0.0f : 1.0f);
    sweepAll(s, 6.0f * std::min(c.scaleX, c.scaleY) * 0.5f);
    if (c.mode == ScratchMode::Erase) {
        EXPECT_EQ(s.removedSum(), s.fullSum());
        EXPECT_EQ(s.share(), 1.0f);
    } else {
        EXPECT_EQ(s.removedSum(), 0u);
        EXPECT_EQ(s.share(), 0.0f);
    }
    EXPECT_EQ(s.removedSum(), s.recountRemovedSum());
}

INSTANTIATE_TEST_SUITE_P(Table, ScratchSweep,
                         ::testing::Values(SweepCase{ScratchMode::Erase, 1.0f, 1.0f},
                                           SweepCase{ScratchMode::Erase, 2.0f, 0.5f},
                                           SweepCase{ScratchMode::Restore, 1.0f, 1.0f},
                                           SweepCase{ScratchMode::Restore, 0.5f, 1.5f}));

// A share a hair short of complete must not round up to 1, or a card would count as finished.
TEST(ScratchSurface, OnlyCompleteSurfaceReadsOne)
{
    const int n = 2048;
    ScratchBrush brush{10.0f, 1.0f, 1.0f, 0.5f};
    ScratchKernel k;
    k.build(brush, 100.0f);
    int rim = 0;
    while (k.at(rim + 1, 0) > 0) {
        ++rim;
    }
    const std::uint8_t weakest = k.at(rim, 0);
    ASSERT_LT(weakest, 32);

    // Only the pixel under the brush's weakest offset counts near the stamp, so the deficit is tiny.
    std::vector<std::uint8_t> px = opaquePixels(n, n);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            px[(std::size_t(y) * n + x) * 4 + 3] = 0;
        }
    }
    px[(std::size_t(15) * n + 15 + rim) * 4 + 3] = 255;
    ScratchSurface s(n, n, px, ScratchMode::Restore);
    s.setBrush(brush);
    EXPECT_TRUE(s.stamp(15.5f, 15.5f));
    EXPECT_EQ(s.removedSum(), s.fullSum() - weakest);
    EXPECT_EQ(s.removedSum(), s.recountRemovedSum());
    EXPECT_LT(s.share(), 1.0f);
    EXPECT_LT(s.recountShare(), 1.0f);
}

// Fill and clear jump straight to the ends, report a change only when there was one, and dirty the whole card.
TEST(ScratchSurface, FillAndClear)
{
    ScratchSurface s = makeSurface(40, 30, ScratchMode::Erase);
    s.beginStroke(10, 10);
    s.strokeTo(30, 20);
    s.takeDirtyRect();
    ASSERT_GT(s.share(), 0.0f);

    EXPECT_TRUE(s.fill());
    EXPECT_EQ(s.share(), 1.0f);
    EXPECT_EQ(s.removedSum(), s.recountRemovedSum());
    EXPECT_EQ(s.takeDirtyRect(), (ScratchRect{0, 0, 40, 30}));
    EXPECT_FALSE(s.fill());
    EXPECT_TRUE(s.takeDirtyRect().empty());

    EXPECT_TRUE(s.clear());
    EXPECT_EQ(s.share(), 0.0f);
    EXPECT_EQ(s.recountRemovedSum(), 0u);
    EXPECT_FALSE(s.clear());

    // A fresh restore card starts fully removed.
    ScratchSurface r = makeSurface(40, 30, ScratchMode::Restore);
    EXPECT_EQ(r.share(), 1.0f);
    EXPECT_EQ(r.coverage(0, 0), 255);
    EXPECT_TRUE(r.clear());
    EXPECT_EQ(r.share(), 0.0f);
}

struct DragCase {
    float x0, y0, x1, y1;
    float scaleX, scaleY;
    int farX, farY;  // a pixel well away from the path
    int minCoverage = 255;
};

class ScratchFastDrag : public ::testing::TestWithParam<DragCase> {};

// One call across a long distance leaves the brush's full strength along the whole path. A brush
// under two pixels wide only promises a connected trail: stamps sit on whole pixels.
TEST_P(ScratchFastDrag, LeavesNoGap)
{
    const DragCase c = GetParam();
    ScratchSurface s = makeSurface(300, 200, ScratchMode::Erase, 8.0f, c.scaleX, c.scaleY);
    s.beginStroke(c.x0, c.y0);
    EXPECT_TRUE(s.strokeTo(c.x1, c.y1));
    for (int i = 0; i <= 1000; ++i) {
        const float t = i / 1000.0f;
        const int x = int(std::floor(c.x0 + (c.x1 - c.x0) * t));
        const int y = int(std::floor(c.y0 + (c.y1 - c.y0) * t));
        if (x < 0 || y < 0 || x >= s.width() || y >= s.height()) {
            continue;
        }
        ASSERT_GE(s.coverage(x, y), c.minCoverage) << "gap at " << x << "," << y;
    }
    EXPECT_EQ(s.coverage(c.farX, c.farY), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, ScratchFastDrag,
                         ::testing::Values(DragCase{5, 100, 295, 100, 1, 1, 150, 50}, DragCase{2, 3, 297, 196, 1, 1, 250, 20},
                                           DragCase{150, 1, 152, 199, 1, 1, 100, 100},
                                           DragCase{10, 190, 290, 10, 0.3f, 2.0f, 20, 20},
                                           DragCase{-50, 60, 350, 140, 2.0f, 0.3f, 150, 20},
                                           DragCase{20, 20, 280, 180, 0.2f, 0.2f, 150, 90, 1},
                                           DragCase{40, 190, 41, 5, 0.2f, 0.2f, 150, 90, 1}));

// Scratching only inside a round patch finishes it: the transparent corners do not count.
TEST(ScratchSurface, RoundPatchCanBeFinished)
{
    const int n = 64;
    ScratchSurface round(n, n, roundPixels(n), ScratchMode::Erase);
    ScratchSurface square(n, n, opaquePixels(n, n), ScratchMode::Erase);
    EXPECT_LT(round.countedPixels(), std::size_t(n * n));
    for (ScratchSurface* s : {&round, &square}) {
        s->setBrush({3.0f, 1.0f, 1.0f, 0.5f});
        // Rows clipped to the disc, so the brush never reaches the corners.
        for (float y = 1.0f; y < n; y += 1.0f) {
            const float dy = y - n * 0.5f;
            const float half = std::sqrt(std::max(0.0f, (n * 0.5f) * (n * 0.5f) - dy * dy));
            s->beginStroke(n * 0.5f - half, y);
            s->strokeTo(n * 0.5f + half, y);
            s->endStroke();
        }
    }
    EXPECT_EQ(round.share(), 1.0f);
    EXPECT_LT(square.share(), 1.0f);
    EXPECT_EQ(square.coverage(0, 0), 0);
}

// Going over removed pixels again changes nothing and says so; transparent pixels change the
// picture but not the share.
TEST(ScratchSurface, ShareChangedOnlyWhenShareMoves)
{
    ScratchSurface s = makeSurface(60, 40, ScratchMode::Erase);
    EXPECT_TRUE(s.beginStroke(10, 20));
    EXPECT_TRUE(s.strokeTo(50, 20));
    s.endStroke();
    s.takeDirtyRect();
    EXPECT_FALSE(s.beginStroke(10, 20));
    EXPECT_FALSE(s.strokeTo(50, 20));
    EXPECT_TRUE(s.takeDirtyRect().empty());
    EXPECT_TRUE(s.strokeTo(50, 35));
    s.fill();
    s.takeDirtyRect();
    EXPECT_FALSE(s.strokeTo(5, 5));
    EXPECT_TRUE(s.takeDirtyRect().empty());

    std::vector<std::uint8_t> px = opaquePixels(60, 40);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 30; ++x) {
            px[(std::size_t(y) * 60 + x) * 4 + 3] = 0;
        }
    }
    ScratchSurface half(60, 40, px, ScratchMode::Erase);
    half.setBrush({4.0f, 1.0f, 1.0f, 0.5f});
    half.takeDirtyRect();
    EXPECT_FALSE(half.beginStroke(5, 20));
    EXPECT_FALSE(half.strokeTo(20, 20));
    EXPECT_FALSE(half.takeDirtyRect().empty());
    EXPECT_EQ(half.coverage(10, 20), 255);
    EXPECT_EQ(half.share(), 0.0f);
}

struct BadInput {
    const char* name;
    float x, y;
};

class ScratchBadInput : public ::testing::TestWithParam<BadInput> {};

// Non-finite and far-off positions do nothing through any entry point, and a stroke survives them.
TEST_P(ScratchBadInput, DoesNothing)
{
    const BadInput c = GetParam();
    ScratchSurface s = makeSurface(50, 40, ScratchMode::Erase);
    EXPECT_FALSE(s.stamp(c.x, c.y));
    EXPECT_FALSE(s.beginStroke(c.x, c.y));
    EXPECT_FALSE(s.strokeTo(c.x, c.y));
    EXPECT_FALSE(s.strokeTo(c.x * 2.0f, c.y * 0.5f));
    EXPECT_EQ(s.removedSum(), 0u);
    EXPECT_TRUE(s.takeDirtyRect().empty());
    EXPECT_EQ(s.recountRemovedSum(), 0u);

    // A bad position inside a stroke is skipped: the stroke joins the good ones around it.
    s.beginStroke(10, 20);
    const bool isFinite = std::isfinite(c.x) && std::isfinite(c.y);
    if (!isFinite) {
        s.strokeTo(c.x, c.y);
        s.strokeTo(40, 20);
        for (int x = 10; x <= 40; ++x) {
            EXPECT_EQ(s.coverage(x, 20), 255);
        }
        EXPECT_EQ(s.coverage(25, 5), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ScratchBadInput,
                         ::testing::Values(BadInput{"nanX", kNaN, 10}, BadInput{"nanY", 10, kNaN},
                                           BadInput{"infX", kInf, 10}, BadInput{"negInfY", 10, -kInf},
                                           BadInput{"farRight", 1e30f, 20}, BadInput{"farUp", 20, -1e9f},
                                           BadInput{"justOutside", -30, -30}, BadInput{"maxFloat", 3.4e38f, -3.4e38f}),
                         [](const auto& info) { return std::string(info.param.name); });

// A stroke from far away is pulled in along its own line, not bent or dropped.
TEST(ScratchSurface, StrokeFromFarAwayKeepsItsLine)
{
    ScratchSurface s = makeSurface(50, 40, ScratchMode::Erase, 3.0f);
    s.beginStroke(-1e30f, 20.5f);
    EXPECT_TRUE(s.strokeTo(25.5f, 20.5f));
    for (int x = 0; x <= 25; ++x) {
        EXPECT_EQ(s.coverage(x, 20), 255) << x;
    }
    EXPECT_EQ(s.coverage(40, 20), 0);
    EXPECT_EQ(s.coverage(10, 30), 0);
    EXPECT_EQ(s.removedSum(), s.recountRemovedSum());

    // A sloped line keeps its slope.
    ScratchSurface sloped = makeSurface(50, 40, ScratchMode::Erase, 3.0f);
    sloped.beginStroke(25.5f - 2e29f, 20.5f - 1e29f);
    EXPECT_TRUE(sloped.strokeTo(25.5f, 20.5f));
    for (int x = 0; x <= 25; ++x) {
        const int y = int(std::floor(20.5f - (25.5f - (x + 0.5f)) * 0.5f));
        EXPECT_EQ(sloped.coverage(x, y), 255) << x;
    }
    EXPECT_EQ(sloped.coverage(2, 20), 0);

    ScratchSurface across = makeSurface(50, 40, ScratchMode::Erase, 3.0f);
    across.beginStroke(-1e5f, 10.5f);
    across.strokeTo(1e5f, 10.5f);
    for (int x = 0; x < 50; ++x) {
        EXPECT_EQ(across.coverage(x, 10), 255) << x;
    }

    // A jump between two points a million pixels away is dropped, not guessed at.
    ScratchSurface jump = makeSurface(50, 40, ScratchMode::Erase, 3.0f);
    jump.beginStroke(-1e30f, 10.5f);
    EXPECT_FALSE(jump.strokeTo(1e30f, 10.5f));
    EXPECT_EQ(jump.removedSum(), 0u);
}

// After endStroke the next strokeTo starts afresh with a stamp, without joining the old position.
TEST(ScratchSurface, StrokeToWithoutStrokeBeginsOne)
{
    ScratchSurface s = makeSurface(60, 40, ScratchMode::Erase, 3.0f);
    EXPECT_TRUE(s.strokeTo(10.5f, 10.5f));
    EXPECT_EQ(s.coverage(10, 10), 255);
    EXPECT_TRUE(s.stroking());
    s.endStroke();
    EXPECT_TRUE(s.strokeTo(50.5f, 10.5f));
    EXPECT_EQ(s.coverage(50, 10), 255);
    EXPECT_EQ(s.coverage(30, 10), 0);
    EXPECT_TRUE(s.strokeTo(50.5f, 30.5f));
    EXPECT_EQ(s.coverage(50, 20), 255);
}

struct BrushCase {
    float radius, scaleX, scaleY;
};

class ScratchBadBrush : public ::testing::TestWithParam<BrushCase> {};

// A brush with no size (or a broken one) makes every stamp a no-op.
TEST_P(ScratchBadBrush, IsANoOp)
{
    const BrushCase c = GetParam();
    ScratchSurface s = makeSurface(30, 30, ScratchMode::Erase);
    s.setBrush({c.radius, c.scaleX, c.scaleY, 0.5f});
    EXPECT_FALSE(s.beginStroke(15, 15));
    EXPECT_FALSE(s.strokeTo(25, 5));
    EXPECT_FALSE(s.stamp(3, 3));
    EXPECT_EQ(s.removedSum(), 0u);
    EXPECT_TRUE(s.takeDirtyRect().empty());
    EXPECT_EQ(s.recountRemovedSum(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Table, ScratchBadBrush,
                         ::testing::Values(BrushCase{8, 0, 0}, BrushCase{8, 1, 0}, BrushCase{8, -1, 1},
                                           BrushCase{8, -2, -2}, BrushCase{0, 1, 1}, BrushCase{8, kNaN, 1},
                                           BrushCase{8, kInf, 1}, BrushCase{-3, 1, 1}));

// An enormous brush is capped at twice the card's larger side and simply covers it.
TEST(ScratchSurface, HugeBrushCoversCard)
{
    ScratchSurface s = makeSurface(30, 20, ScratchMode::Erase);
    s.setBrushScale(1e30f, 1e30f);
    EXPECT_LE(s.kernel().halfW(), 62);
    EXPECT_LE(s.kernel().halfH(), 62);
    EXPECT_TRUE(s.stamp(15, 10));
    EXPECT_EQ(s.share(), 1.0f);
    EXPECT_TRUE(s.stamp(-1e4f, 10) == false);
}

struct EmptyCase {
    const char* name;
    int w, h;
    std::size_t bytes;
};

class ScratchEmpty : public ::testing::TestWithParam<EmptyCase> {};

// Bad sizes give an empty surface on which every operation is safe and does nothing.
TEST_P(ScratchEmpty, EverythingIsSafe)
{
    const EmptyCase c = GetParam();
    std::vector<std::uint8_t> px(c.bytes, 255);
    ScratchSurface s(c.w, c.h, px, ScratchMode::Erase);
    EXPECT_TRUE(s.empty());
    EXPECT_EQ(s.countedPixels(), 0u);
    EXPECT_EQ(s.share(), 1.0f);
    EXPECT_FALSE(s.beginStroke(0, 0));
    EXPECT_FALSE(s.strokeTo(10, 10));
    EXPECT_FALSE(s.fill());
    EXPECT_FALSE(s.clear());
    EXPECT_TRUE(s.takeDirtyRect().empty());
    std::uint8_t out[16] = {};
    EXPECT_FALSE(s.copyVisible({0, 0, 2, 2}, out, 8));
    // Nothing to scratch reads as finished in either mode, so switching mode moves the share.
    EXPECT_TRUE(s.setMode(ScratchMode::Restore));
    EXPECT_EQ(s.share(), 0.0f);
    EXPECT_FALSE(s.setMode(ScratchMode::Restore));
}

INSTANTIATE_TEST_SUITE_P(Table, ScratchEmpty,
                         ::testing::Values(EmptyCase{"zero", 0, 0, 0}, EmptyCase{"negative", -4, 4, 64},
                                           EmptyCase{"shortBuffer", 4, 4, 63}, EmptyCase{"longBuffer", 4, 4, 65},
                                           EmptyCase{"tooWide", ScratchSurface::kMaxSide + 1, 1,
                                                     std::size_t(ScratchSurface::kMaxSide + 1) * 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// A fully transparent sprite has nothing to scratch: erase reads finished (1), restore finished (0).
TEST(ScratchSurface, NoCountedPixelsReadsFinished)
{
    std::vector<std::uint8_t> px(16 * 16 * 4, 0);
    ScratchSurface s(16, 16, px, ScratchMode::Erase);
    s.setBrush({4.0f, 1.0f, 1.0f, 0.5f});
    EXPECT_EQ(s.countedPixels(), 0u);
    EXPECT_EQ(s.share(), 1.0f);
    EXPECT_FALSE(s.strokeTo(8, 8));
    EXPECT_EQ(s.share(), 1.0f);
    s.setMode(ScratchMode::Restore);
    EXPECT_EQ(s.share(), 0.0f);
    EXPECT_EQ(s.recountShare(), 0.0f);
}

// A single stamp's dirty rect is its footprint clipped to the card, and taking it resets it.
TEST(ScratchSurface, DirtyRectIsTheStampedRegion)
{
    ScratchSurface s = makeSurface(40, 40, ScratchMode::Erase, 5.0f);
    const int hw = s.kernel().halfW();
    ASSERT_GT(s.kernel().at(0, 0), 0);
    // Width of the centre row's non-zero span fixes the expected box.
    int reach = 0;
    while (s.kernel().at(reach + 1, 0) > 0) {
        ++reach;
    }
    ASSERT_LE(reach, hw);
    std::vector<std::uint8_t> before = snapshot(s);
    EXPECT_TRUE(s.stamp(20.5f, 20.5f));
    EXPECT_EQ(s.dirtyRect(), (ScratchRect{20 - reach, 20 - reach, 2 * reach + 1, 2 * reach + 1}));
    EXPECT_EQ(s.takeDirtyRect(), changedBox(before, s));
    EXPECT_TRUE(s.takeDirtyRect().empty());

    before = snapshot(s);
    s.stamp(0.2f, 39.9f);
    EXPECT_EQ(s.dirtyRect(), changedBox(before, s));
    EXPECT_EQ(s.takeDirtyRect(), (ScratchRect{0, 39 - reach, reach + 1, reach + 1}));

    // Two stamps make one union rectangle.
    ScratchSurface t = makeSurface(40, 40, ScratchMode::Erase, 5.0f);
    t.stamp(10.5f, 10.5f);
    t.stamp(30.5f, 25.5f);
    EXPECT_EQ(t.takeDirtyRect(), (ScratchRect{10 - reach, 10 - reach, 20 + 2 * reach + 1, 15 + 2 * reach + 1}));
}

// The brush is full strength in its core, falls off without rising, and ends at its rim.
TEST(ScratchBrush, SoftEdgeProfile)
{
    ScratchKernel k;
    k.build({10.0f, 2.0f, 1.0f, 0.5f}, 1000.0f);
    EXPECT_EQ(k.halfW(), 20);
    EXPECT_EQ(k.halfH(), 10);
    for (int dx = 0; dx <= 10; ++dx) {
        EXPECT_EQ(k.at(dx, 0), 255) << dx;
    }
    for (int dx = 0; dx < 22; ++dx) {
        EXPECT_GE(k.at(dx, 0), k.at(dx + 1, 0));
        EXPECT_EQ(k.at(dx, 0), k.at(-dx, 0));
    }
    EXPECT_GT(k.at(15, 0), 0);
    EXPECT_LT(k.at(15, 0), 255);
    EXPECT_EQ(k.at(20, 0), 0);
    EXPECT_EQ(k.at(0, 10), 0);
    EXPECT_EQ(k.at(0, 4), 255);
    EXPECT_LT(k.at(0, 7), 255);
    EXPECT_EQ(scratchBrushStrength(0.0f, 0.5f), 255);
    EXPECT_EQ(scratchBrushStrength(1.0f, 0.5f), 0);
    EXPECT_EQ(scratchBrushStrength(kNaN, 0.5f), 0);
}

// Erasing partway leaves partial alpha; stamping twice converges instead of overflowing.
TEST(ScratchSurface, SoftEdgeConvergesAndRestoreUndoes)
{
    ScratchSurface s = makeSurface(40, 40, ScratchMode::Erase, 8.0f);
    s.stamp(20.5f, 20.5f);
    const std::vector<std::uint8_t> once = snapshot(s);
    EXPECT_FALSE(s.stamp(20.5f, 20.5f));
    EXPECT_EQ(snapshot(s), once);
    const std::uint8_t edge = s.coverage(20 + 6, 20);
    EXPECT_GT(edge, 0);
    EXPECT_LT(edge, 255);

    s.setMode(ScratchMode::Restore);
    s.stamp(20.5f, 20.5f);
    const std::vector<std::uint8_t> restored = snapshot(s);
    EXPECT_FALSE(s.stamp(20.5f, 20.5f));
    EXPECT_EQ(snapshot(s), restored);
    EXPECT_EQ(s.coverage(20, 20), 0);
    EXPECT_EQ(s.coverage(26, 20), 255 - edge);
    EXPECT_EQ(s.coverage(0, 0), 255);
    EXPECT_EQ(s.removedSum(), s.recountRemovedSum());
}

// Every stamp sets coverage to max(coverage, strength) when erasing and min(coverage, 255 - strength)
// when restoring, over the brush's offsets from the pixel under the position, and nothing else.
TEST(ScratchSurface, StampFollowsTheBrush)
{
    for (const ScratchMode mode : {ScratchMode::Erase, ScratchMode::Restore}) {
        ScratchSurface s = makeSurface(50, 40, mode, 7.0f, 1.3f, 0.8f);
        const float centres[][2] = {{20.2f, 18.7f}, {25.9f, 21.1f}, {48.5f, 2.0f}, {23.0f, 20.0f}};
        for (const auto& c : centres) {
            const std::vector<std::uint8_t> before = snapshot(s);
            s.stamp(c[0], c[1]);
            const int cx = int(std::floor(c[0]));
            const int cy = int(std::floor(c[1]));
            for (int y = 0; y < s.height(); ++y) {
                for (int x = 0; x < s.width(); ++x) {
                    const std::uint8_t was = before[std::size_t(y) * s.width() + x];
                    const std::uint8_t k = s.kernel().at(x - cx, y - cy);
                    const int want = mode == ScratchMode::Erase ? std::max<int>(was, k) : std::min<int>(was, 255 - k);
                    ASSERT_EQ(s.coverage(x, y), want) << x << "," << y;
                }
            }
        }
        EXPECT_EQ(s.removedSum(), s.recountRemovedSum());
    }
}

// The visible copy scales each pixel's own alpha by what is left of it, honouring pitch and clipping.
TEST(ScratchSurface, CopyVisibleScalesAlpha)
{
    std::vector<std::uint8_t> px = opaquePixels(8, 4);
    px[(1 * 8 + 2) * 4 + 3] = 200;
    ScratchSurface s(8, 4, px, ScratchMode::Erase);
    s.setBrush({0.4f, 1.0f, 1.0f, 0.5f});
    s.stamp(3.5f, 1.5f);  // pixel (3, 1) fully removed

    const std::size_t pitch = 5 * 4 + 8;
    std::vector<std::uint8_t> out(pitch * 3, 0xAB);
    ASSERT_TRUE(s.copyVisible({1, 0, 5, 3}, out.data(), pitch));
    auto at = [&](int x, int y) { return out.data() + std::size_t(y) * pitch + std::size_t(x) * 4; };
    EXPECT_EQ(at(1, 1)[3], 200);  // (2, 1): untouched, own alpha
    EXPECT_EQ(at(2, 1)[3], 0);    // (3, 1): removed
    EXPECT_EQ(at(2, 1)[0], px[(1 * 8 + 3) * 4 + 0]);
    EXPECT_EQ(at(0, 0)[3], 255);
    EXPECT_EQ(out[5 * 4], 0xAB);  // padding past the row untouched

    s.fill();
    s.setMode(ScratchMode::Restore);
    s.setBrush({2.0f, 1.0f, 1.0f, 0.0f});
    s.stamp(4.5f, 2.5f);
    const std::uint8_t cov = s.coverage(5, 2);
    ASSERT_GT(cov, 0);
    ASSERT_LT(cov, 255);
    std::vector<std::uint8_t> whole(8 * 4 * 4, 0);
    ASSERT_TRUE(s.copyVisible({0, 0, 8, 4}, whole.data(), 8 * 4));
    EXPECT_EQ(whole[(2 * 8 + 5) * 4 + 3], (255u * (255u - cov) + 127u) / 255u);
    EXPECT_EQ(whole[(2 * 8 + 4) * 4 + 3], 255);
    EXPECT_EQ(whole[(0 * 8 + 0) * 4 + 3], 0);

    // Partly off the card: only the overlap is written, at its place in the caller's rect.
    std::vector<std::uint8_t> small(4 * 4 * 4, 0xCD);
    ASSERT_TRUE(s.copyVisible({-2, -2, 4, 4}, small.data(), 4 * 4));
    EXPECT_EQ(small[0], 0xCD);
    EXPECT_EQ(small[(2 * 4 + 2) * 4 + 0], px[0]);
    EXPECT_FALSE(s.copyVisible({0, 0, 8, 4}, whole.data(), 8));
    EXPECT_FALSE(s.copyVisible({20, 20, 4, 4}, whole.data(), 64));
}

// The shift form of the fade rounds exactly like a division by 255, for every alpha and coverage.
TEST(ScratchRows, FadeAlphaRoundsLikeDivision)
{
    for (std::uint32_t a = 0; a < 256; ++a) {
        for (std::uint32_t c = 0; c < 256; ++c) {
            ASSERT_EQ(scratch_rows::fadeAlpha(a, c), (a * (255 - c) + 127) / 255) << a << "," << c;
        }
    }
}

// Swapping the sprite for one of the same size keeps what was scratched; the share follows the new alpha.
TEST(ScratchSurface, SetPixelsKeepsCoverage)
{
    ScratchSurface s = makeSurface(40, 30, ScratchMode::Restore);
    s.beginStroke(5, 15);
    s.strokeTo(35, 15);
    const std::vector<std::uint8_t> before = snapshot(s);
    const float share = s.share();
    s.takeDirtyRect();

    EXPECT_FALSE(s.setPixels(40, 30, opaquePixels(40, 30)));
    EXPECT_EQ(snapshot(s), before);
    EXPECT_EQ(s.share(), share);
    EXPECT_EQ(s.takeDirtyRect(), (ScratchRect{0, 0, 40, 30}));

    std::vector<std::uint8_t> px = opaquePixels(40, 30);
    for (int x = 0; x < 40; ++x) {
        px[(std::size_t(15) * 40 + x) * 4 + 3] = 0;
    }
    EXPECT_TRUE(s.setPixels(40, 30, px));
    EXPECT_EQ(s.removedSum(), s.recountRemovedSum());
    EXPECT_GT(s.share(), share);

    EXPECT_TRUE(s.setPixels(20, 10, opaquePixels(20, 10)));
    EXPECT_EQ(s.width(), 20);
    EXPECT_EQ(s.share(), 1.0f);
}


// Hidden pixels leave the count: rubbing only the rest finishes the card, and what was rubbed
// before the mask stays rubbed. A mask that would hide everything, or of the wrong size, hides nothing.
struct HiddenCase {
    const char* what;
    int hiddenRows;       // rows 0..hiddenRows-1 of an 8 x 8 surface are hidden
    size_t maskSize;      // bytes in the mask given
    size_t countedAfter;  // counted pixels once the mask is set
};

class ScratchHidden : public ::testing::TestWithParam<HiddenCase> {};

TEST_P(ScratchHidden, CountsOnlyWhatIsInSight)
{
    const HiddenCase& c = GetParam();
    ScratchSurface s(8, 8, opaquePixels(8, 8), ScratchMode::Erase);
    s.setBrush({0.4f, 1.0f, 1.0f, 1.0f});
    s.stamp(7.5f, 7.5f);  // one pixel rubbed before the mask
    std::vector<std::uint8_t> hidden(c.maskSize, 0);
    for (size_t i = 0; i < std::min(hidden.size(), size_t(c.hiddenRows) * 8); ++i) hidden[i] = 1;
    s.setHidden(hidden);
    EXPECT_EQ(s.countedPixels(), c.countedAfter) << c.what;
    EXPECT_EQ(s.removedSum(), s.recountRemovedSum()) << c.what;
    EXPECT_EQ(s.coverage(7, 7), 255) << c.what;
    // Rub every pixel in sight: the card reads finished, the hidden rows untouched.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            if (s.counted(x, y)) {
                s.stamp(x + 0.5f, y + 0.5f);
            }
        }
    }
    EXPECT_EQ(s.share(), 1.0f) << c.what;
    if (c.countedAfter < 64) {
        EXPECT_EQ(s.coverage(0, 0), 0) << c.what;
    }
}

INSTANTIATE_TEST_SUITE_P(Masks, ScratchHidden,
                         ::testing::Values(HiddenCase{"top half hidden", 4, 64, 32}, HiddenCase{"nothing hidden", 0, 64, 64},
                                           HiddenCase{"everything hidden", 8, 64, 64}, HiddenCase{"mask of the wrong size", 4, 10, 64}));

// What stamping has to give, pixel by pixel, for single stamps: erase raises coverage to the
// kernel's strength, restore lowers it to 255 minus it; a restart sets every pixel at once.
struct StampModel {
    std::vector<std::uint8_t> coverage;

    void stamp(const ScratchSurface& s, float x, float y)
    {
        const int cx = int(std::floor(x));
        const int cy = int(std::floor(y));
        for (int py = 0; py < s.height(); ++py) {
            for (int px = 0; px < s.width(); ++px) {
                std::uint8_t& c = coverage[std::size_t(py) * s.width() + px];
                const std::uint8_t k = s.kernel().at(px - cx, py - cy);
                c = s.mode() == ScratchMode::Erase ? std::max<std::uint8_t>(c, k) : std::min<std::uint8_t>(c, 255 - k);
            }
        }
    }
};

struct GameBrushCase {
    float radius;
    float scaleX;
    float scaleY;
    ScratchMode mode;
};

class ScratchGameBrush : public ::testing::TestWithParam<GameBrushCase> {};

// Repeated stamps, restarts (clear, fill, a mode switch) and a brush change between them: a stamp
// at a place already stamped must still act after any of these.
TEST_P(ScratchGameBrush, StampsAcrossRestartsMatchTheModel)
{
    const GameBrushCase c = GetParam();
    const int w = 150, h = 110;
    ScratchSurface s(w, h, speckledPixels(w, h, 9), c.mode);
    s.setBrush({c.radius, c.scaleX, c.scaleY, 0.5f});
    StampModel model{snapshot(s)};
    enum Op { Stamp, Clear, Fill, SwitchMode, Grow };
    struct Step {
        Op op;
        float x;
        float y;
    };
    const Step steps[] = {
        {Stamp, 20.5f, 30.5f},  {Stamp, 20.5f, 30.5f}, {Clear, 0, 0},          {Stamp, 20.5f, 30.5f},
        {Fill, 0, 0},           {Stamp, 20.5f, 30.5f}, {Clear, 0, 0},          {Stamp, 149.9f, 0.1f},
        {Stamp, 149.9f, 0.1f},  {SwitchMode, 0, 0},    {Stamp, 149.9f, 0.1f},  {Stamp, 140.0f, 8.0f},
        {Grow, 0, 0},           {Stamp, 140.0f, 8.0f}, {Stamp, 75.0f, 109.5f}, {Stamp, 75.0f, 60.0f},
        {Stamp, 75.0f, 109.5f}, {SwitchMode, 0, 0},    {Stamp, -3.0f, 55.0f},  {Stamp, -3.0f, 55.0f},
    };
    for (const Step& st : steps) {
        switch (st.op) {
        case Stamp: s.stamp(st.x, st.y); model.stamp(s, st.x, st.y); break;
        case Clear: s.clear(); model.coverage.assign(model.coverage.size(), 0); break;
        case Fill: s.fill(); model.coverage.assign(model.coverage.size(), 255); break;
        case SwitchMode:
            s.setMode(s.mode() == ScratchMode::Erase ? ScratchMode::Restore : ScratchMode::Erase);
            model.coverage.assign(model.coverage.size(), s.mode() == ScratchMode::Erase ? 0 : 255);
            break;
        case Grow: s.setBrushScale(c.scaleX * 1.5f, c.scaleY * 1.5f); break;
        }
        ASSERT_EQ(snapshot(s), model.coverage) << "after step " << (&st - steps);
        ASSERT_EQ(s.removedSum(), s.recountRemovedSum()) << "after step " << (&st - steps);
    }
}

// Frames of a drag as the card makes them (a stamp where the tool was, then a segment to where it
// is), in every direction, off the card's edges and corners, and one long flat segment that puts
// many stamps on each row: after each frame the sum equals a recount and the dirty rect is the
// changed pixels' box.
TEST_P(ScratchGameBrush, FramesMatchRecount)
{
    const GameBrushCase c = GetParam();
    const int w = 150, h = 110;
    ScratchSurface s(w, h, speckledPixels(w, h, 11), c.mode);
    s.setBrush({c.radius, c.scaleX, c.scaleY, 0.5f});
    s.takeDirtyRect();
    struct Path {
        float x0, y0, dx, dy;
        int frames;
    };
    const Path paths[] = {
        {-30, 20, 32, 0, 7},    // flat, left to right, beyond both edges
        {75, -40, 0, 24, 9},    // straight down: each new stamp right below the last
        {75, 150, 0, -24, 9},   // and back up over it
        {-20, -20, 20, 16, 10}, // diagonal from a corner
        {140, 5, -6, 30, 5},    // steep
        {149, 109, 3, 2, 6},    // creeping out of the far corner
        {10, 90, 1, 0, 12},     // tiny steps
        {-60, 55, 270, 0, 1},   // one long flat segment
    };
    for (const Path& p : paths) {
        float lx = p.x0, ly = p.y0;
        s.beginStroke(lx, ly);
        s.endStroke();
        s.takeDirtyRect();
        for (int f = 0; f < p.frames; ++f) {
            const std::vector<std::uint8_t> before = snapshot(s);
            const std::uint64_t sumBefore = s.removedSum();
            const float x = lx + p.dx, y = ly + p.dy;
            bool changed = s.beginStroke(lx, ly);
            changed |= s.strokeTo(x, y);
            s.endStroke();
            ASSERT_EQ(s.removedSum(), s.recountRemovedSum()) << "path " << (&p - paths) << " frame " << f;
            EXPECT_EQ(changed, s.removedSum() != sumBefore);
            EXPECT_EQ(s.takeDirtyRect(), changedBox(before, s)) << "path " << (&p - paths) << " frame " << f;
            lx = x;
            ly = y;
        }
    }
    EXPECT_EQ(s.share(), s.recountShare());
}

INSTANTIATE_TEST_SUITE_P(Table, ScratchGameBrush,
                         ::testing::Values(GameBrushCase{16.0f, 1.0f, 1.0f, ScratchMode::Erase},
                                           GameBrushCase{45.0f, 1.0f, 1.0f, ScratchMode::Erase},
                                           GameBrushCase{45.0f, 1.0f, 1.0f, ScratchMode::Restore},
                                           GameBrushCase{64.0f, 1.0f, 1.0f, ScratchMode::Erase},
                                           GameBrushCase{64.0f, 1.0f, 1.0f, ScratchMode::Restore},
                                           GameBrushCase{45.0f, 1.3f, 0.6f, ScratchMode::Erase}));

// Where a segment the brush reaches all along puts its stamps: steps spaced by the brush's extent
// or by half a pixel, whichever gives fewer, computed as the surface computes them.
std::vector<std::pair<float, float>> segmentStamps(const ScratchSurface& s, float fx0, float fy0, float fx1, float fy1)
{
    const double x0 = fx0, y0 = fy0;
    const double dx = double(fx1) - x0, dy = double(fy1) - y0;
    const double nx = dx / s.kernel().radiusX(), ny = dy / s.kernel().radiusY();
    const double byBrush = std::ceil(std::sqrt(nx * nx + ny * ny) / ScratchSurface::kStampSpacing);
    const double byPixel = std::ceil(std::sqrt(dx * dx + dy * dy) / ScratchSurface::kMinStampStep);
    const int steps = int(std::max(1.0, std::min(byBrush, byPixel)));
    std::vector<std::pair<float, float>> out;
    for (int k = 1; k <= steps; ++k) {
        const double t = double(k) / steps;
        out.emplace_back(float(x0 + dx * t), float(y0 + dy * t));
    }
    return out;
}

struct DirectionCase {
    float radius;
    float scaleX;
    float scaleY;
    ScratchMode mode;
    bool wideBlocks;
};

class ScratchFrameDirections : public ::testing::TestWithParam<DirectionCase> {};

// Frames of a drag in each of the eight directions, along and across the card's edges, with a lift
// and a landing elsewhere between them: after every frame the coverage is what stamping each stamp
// one after another gives, the sum equals a recount and the dirty rect is the changed pixels' box.
// Each stroke skips what the stamps before it already gave, so this checks every way a stamp can
// lie next to the one before it, with the 32 and the 16-pixel blocks.
TEST_P(ScratchFrameDirections, FramesMatchStampingOneByOne)
{
    const DirectionCase c = GetParam();
#if defined(BLOOM_SCRATCH_WIDE)
    scratch_rows::wideBlocksOff() = !c.wideBlocks;
#else
    if (c.wideBlocks) {
        GTEST_SKIP() << "no wide blocks in this build";
    }
#endif
    const int w = 170, h = 130;
    ScratchSurface s(w, h, speckledPixels(w, h, 13), c.mode);
    s.setBrush({c.radius, c.scaleX, c.scaleY, 0.5f});
    s.takeDirtyRect();
    StampModel model{snapshot(s)};
    // Every segment stays within the smallest brush's reach of the card, so none is clipped.
    struct Drag {
        float x0, y0, dx, dy;
        int frames;
    };
    const Drag drags[] = {
        {20, 60, 32, 0, 4},     {150, 70, -32, 0, 4},  {85, 10, 0, 27, 4},     {90, 125, 0, -27, 4},
        {15, 12, 23, 21, 5},    {160, 120, -23, -21, 5}, {160, 8, -22, 22, 5},  {10, 122, 21, -23, 5},
        {-4, 3, 29, 1, 6},      {167, 127, -2, -29, 4}, {60, 128, 31, -3, 3},   {5, 40, 9, 4, 6},
    };
    for (const Drag& d : drags) {
        // A lift, then a landing where this drag starts.
        s.stamp(d.x0, d.y0);
        model.stamp(s, d.x0, d.y0);
        s.takeDirtyRect();
        float lx = d.x0, ly = d.y0;
        for (int f = 0; f < d.frames; ++f) {
            const std::vector<std::uint8_t> before = snapshot(s);
            const float x = lx + d.dx, y = ly + d.dy;
            s.beginStroke(lx, ly);
            s.strokeTo(x, y);
            s.endStroke();
            model.stamp(s, lx, ly);
            for (const auto& [sx, sy] : segmentStamps(s, lx, ly, x, y)) {
                model.stamp(s, sx, sy);
            }
            const int at = int(&d - drags);
            ASSERT_EQ(snapshot(s), model.coverage) << "drag " << at << " frame " << f;
            ASSERT_EQ(s.removedSum(), s.recountRemovedSum()) << "drag " << at << " frame " << f;
            EXPECT_EQ(s.takeDirtyRect(), changedBox(before, s)) << "drag " << at << " frame " << f;
            lx = x;
            ly = y;
        }
    }
#if defined(BLOOM_SCRATCH_WIDE)
    scratch_rows::wideBlocksOff() = false;
#endif
}

INSTANTIATE_TEST_SUITE_P(Table, ScratchFrameDirections,
                         ::testing::Values(DirectionCase{45.0f, 1.0f, 1.0f, ScratchMode::Erase, true},
                                           DirectionCase{45.0f, 1.0f, 1.0f, ScratchMode::Erase, false},
                                           DirectionCase{64.0f, 1.0f, 1.0f, ScratchMode::Restore, true},
                                           DirectionCase{64.0f, 1.0f, 1.0f, ScratchMode::Restore, false},
                                           DirectionCase{16.0f, 1.0f, 1.0f, ScratchMode::Erase, true},
                                           DirectionCase{30.0f, 1.6f, 0.7f, ScratchMode::Erase, true},
                                           DirectionCase{30.0f, 0.6f, 1.5f, ScratchMode::Restore, false},
                                           DirectionCase{5.0f, 1.0f, 1.0f, ScratchMode::Erase, false}));

}  // namespace
}  // namespace engine
