#include "engine/scratch/scratch_surface.h"

#include "engine/scratch/scratch_rows.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

namespace engine {

namespace {

// Stamping reads whole blocks on either side of a kernel row's span.
static_assert(ScratchKernel::kRowPadding >= scratch_rows::kSpanSlack);

// Coordinates beyond this many pixels are pulled in along the stroke before clipping, so the
// clipping arithmetic stays exact to a tiny fraction of a pixel.
constexpr double kFarLimit = 1 << 20;

// Pulls `far` toward `near` along their line so that no coordinate exceeds about 1.5 * kFarLimit.
void pullIn(double nearX, double nearY, double& farX, double& farY)
{
    const double dx = farX - nearX;
    const double dy = farY - nearY;
    const double k = (kFarLimit * 0.5) / std::max(std::fabs(dx), std::fabs(dy));
    farX = nearX + dx * k;
    farY = nearY + dy * k;
}

// Whether a position is beyond the limit that keeps clipping exact.
bool isFar(double x, double y)
{
    return std::fabs(x) > kFarLimit || std::fabs(y) > kFarLimit;
}

// Liang-Barsky clip of the segment to [minX, maxX] x [minY, maxY]; false when it misses the box.
bool clipSegment(double& x0, double& y0, double& x1, double& y1, double minX, double minY, double maxX, double maxY)
{
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    double tIn = 0.0;
    double tOut = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - minX, maxX - x0, y0 - minY, maxY - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) {
                return false;
            }
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) {
            tIn = std::max(tIn, t);
        } else {
            tOut = std::min(tOut, t);
        }
    }
    if (tIn > tOut) {
        return false;
    }
    const double sx = x0;
    const double sy = y0;
    x1 = sx + dx * tOut;
    y1 = sy + dy * tOut;
    x0 = sx + dx * tIn;
    y0 = sy + dy * tIn;
    return true;
}

}  // namespace

// Builds a surface over the given pixels, starting in the given mode.
ScratchSurface::ScratchSurface(int width, int height, std::span<const std::uint8_t> rgba, ScratchMode mode)
    : mode_(mode == ScratchMode::Restore ? ScratchMode::Restore : ScratchMode::Erase)
{
    if (assign(width, height, rgba)) {
        setAll(mode_ == ScratchMode::Erase ? 0 : 255);
    }
    kernel_.build(brush_, maxBrushRadius());
}

// Copies the pixels in and sizes the buffers; leaves the surface empty on bad input.
bool ScratchSurface::assign(int width, int height, std::span<const std::uint8_t> rgba)
{
    const bool valid = width > 0 && height > 0 && width <= kMaxSide && height <= kMaxSide &&
                       rgba.size() == std::size_t(width) * std::size_t(height) * 4;
    stroking_ = false;
    hasLastStamp_ = false;
    dirtyX0_ = dirtyY0_ = dirtyX1_ = dirtyY1_ = 0;
    if (!valid) {
        width_ = height_ = stride_ = 0;
        pixels_.clear();
        coverage_.clear();
        countedMask_.clear();
        changes_.clear();
        countedPixels_ = 0;
        removedSum_ = 0;
        return false;
    }
    width_ = width;
    height_ = height;
    static_assert(kRowSlack >= scratch_rows::kSpanSlack);
#if defined(BLOOM_SCRATCH_WIDE)
    static_assert(kRowSlack >= scratch_rows::kWideSlack);
#endif
    // Rows start on 16-byte boundaries, with at least kRowSlack bytes of padding.
    stride_ = (width + kRowSlack + 15) & ~15;
    pixels_.assign(rgba.begin(), rgba.end());
    hidden_.clear();
    coverage_.assign(std::size_t(stride_) * std::size_t(height), 0);
    changes_.assign(std::size_t(stride_), 0);
    removedSum_ = 0;
    rebuildCountedMask();
    // A new surface has never been shown: the renderer's first update takes all of it.
    growDirty(0, 0, width_, height_);
    return true;
}

// Marks the pixels whose own alpha is high enough to count toward the share.
void ScratchSurface::rebuildCountedMask()
{
    countedMask_.assign(coverage_.size(), 0x00);
    countedPixels_ = 0;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            const bool counts = pixels_[pixelIndex(x, y) * 4 + 3] > kCountedAlpha &&
                                (hidden_.empty() || hidden_[pixelIndex(x, y)] == 0);
            countedMask_[index(x, y)] = counts ? 0xFF : 0x00;
            countedPixels_ += counts ? 1 : 0;
        }
    }
}

bool ScratchSurface::setHidden(std::vector<std::uint8_t> hidden)
{
    const float before = share();
    if (empty()) return false;
    if (hidden.size() != pixels_.size() / 4) hidden.clear();
    hidden_ = std::move(hidden);
    rebuildCountedMask();
    if (countedPixels_ == 0 && !hidden_.empty()) {
        // Nothing left in sight: the art's own pixels count, as without a mask.
        hidden_.clear();
        rebuildCountedMask();
    }
    removedSum_ = recountRemovedSum();
    return share() != before;
}

// Replaces the sprite; keeps the scratching when the size matches.
bool ScratchSurface::setPixels(int width, int height, std::span<const std::uint8_t> rgba)
{
    const float before = share();
    if (!empty() && width == width_ && height == height_ && rgba.size() == pixels_.size()) {
        pixels_.assign(rgba.begin(), rgba.end());
        rebuildCountedMask();
        removedSum_ = recountRemovedSum();
        growDirty(0, 0, width_, height_);
    } else {
        if (assign(width, height, rgba)) {
            setAll(mode_ == ScratchMode::Erase ? 0 : 255);
        }
        kernel_.build(brush_, maxBrushRadius());
    }
    return share() != before;
}

// Switches mode and starts over from that mode's starting state.
bool ScratchSurface::setMode(ScratchMode mode)
{
    const float before = share();
    mode_ = mode == ScratchMode::Restore ? ScratchMode::Restore : ScratchMode::Erase;
    stroking_ = false;
    setAll(mode_ == ScratchMode::Erase ? 0 : 255);
    return share() != before;
}

// Takes a new brush and rasterises it for this surface; the same brush again costs nothing.
void ScratchSurface::setBrush(const ScratchBrush& brush)
{
    if (brush == brush_) {
        return;
    }
    brush_ = brush;
    kernel_.build(brush_, maxBrushRadius());
    hasLastStamp_ = false;
}

// Keeps the base radius and hardness, changes the scale.
void ScratchSurface::setBrushScale(float scaleX, float scaleY)
{
    ScratchBrush b = brush_;
    b.scaleX = scaleX;
    b.scaleY = scaleY;
    setBrush(b);
}

// The removed fraction; only a fully removed surface reads exactly 1.
float ScratchSurface::share() const
{
    if (countedPixels_ == 0) {
        return mode_ == ScratchMode::Erase ? 1.0f : 0.0f;
    }
    const std::uint64_t full = fullSum();
    if (removedSum_ >= full) {
        return 1.0f;
    }
    const float s = float(double(removedSum_) / double(full));
    return std::min(s, std::nextafter(1.0f, 0.0f));
}

// Brute-force sum of coverage over counted pixels.
std::uint64_t ScratchSurface::recountRemovedSum() const
{
    std::uint64_t sum = 0;
    for (int y = 0; y < height_; ++y) {
        sum += scratch_rows::maskedSum(coverage_.data() + index(0, y), countedMask_.data() + index(0, y), width_);
    }
    return sum;
}

// The share as a recount would give it.
float ScratchSurface::recountShare() const
{
    if (countedPixels_ == 0) {
        return mode_ == ScratchMode::Erase ? 1.0f : 0.0f;
    }
    const std::uint64_t sum = recountRemovedSum();
    if (sum >= fullSum()) {
        return 1.0f;
    }
    return std::min(float(double(sum) / double(fullSum())), std::nextafter(1.0f, 0.0f));
}

// Sets every pixel's coverage to one value; the whole surface is dirty if anything changed.
bool ScratchSurface::setAll(std::uint8_t value)
{
    const std::uint64_t before = removedSum_;
    bool anyChange = false;
    for (int y = 0; y < height_ && !anyChange; ++y) {
        const std::uint8_t* row = coverage_.data() + index(0, y);
        anyChange = std::any_of(row, row + width_, [value](std::uint8_t c) { return c != value; });
    }
    std::fill(coverage_.begin(), coverage_.end(), value);
    removedSum_ = value == 255 ? fullSum() : std::uint64_t(0);
    hasLastStamp_ = false;
    if (anyChange) {
        growDirty(0, 0, width_, height_);
    }
    return removedSum_ != before;
}

// Everything removed.
bool ScratchSurface::fill()
{
    return setAll(255);
}

// Everything present.
bool ScratchSurface::clear()
{
    return setAll(0);
}

// Starts a stroke with a stamp.
bool ScratchSurface::beginStroke(float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return false;
    }
    stroking_ = true;
    lastX_ = x;
    lastY_ = y;
    return stampAt(x, y);
}

// Continues the stroke to (x, y).
bool ScratchSurface::strokeTo(float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return false;
    }
    if (!stroking_) {
        return beginStroke(x, y);
    }
    const bool changed = strokeSegment(lastX_, lastY_, x, y);
    lastX_ = x;
    lastY_ = y;
    return changed;
}

// A single stamp, leaving any stroke as it was.
bool ScratchSurface::stamp(float x, float y)
{
    if (!std::isfinite(x) || !std::isfinite(y)) {
        return false;
    }
    return stampAt(x, y);
}

// Stamps along the part of the segment from which the brush can reach the surface. The start
// point was stamped by the previous call; a clipped start lies beyond the brush's reach.
bool ScratchSurface::strokeSegment(float fx0, float fy0, float fx1, float fy1)
{
    if (empty() || kernel_.empty()) {
        return false;
    }
    double x0 = fx0, y0 = fy0, x1 = fx1, y1 = fy1;
    const bool far0 = isFar(x0, y0);
    const bool far1 = isFar(x1, y1);
    if (far0 && far1) {
        return false;
    }
    if (far0) {
        pullIn(x1, y1, x0, y0);
    } else if (far1) {
        pullIn(x0, y0, x1, y1);
    }
    const double rx = kernel_.halfW() + 1.0;
    const double ry = kernel_.halfH() + 1.0;
    if (!clipSegment(x0, y0, x1, y1, -rx, -ry, width_ + rx, height_ + ry)) {
        return false;
    }

    const double dx = x1 - x0;
    const double dy = y1 - y0;
    const double nx = dx / kernel_.radiusX();
    const double ny = dy / kernel_.radiusY();
    const double byBrush = std::ceil(std::sqrt(nx * nx + ny * ny) / kStampSpacing);
    const double byPixel = std::ceil(std::sqrt(dx * dx + dy * dy) / kMinStampStep);
    const int steps = int(std::max(1.0, std::min(byBrush, byPixel)));

    stamps_.clear();
    for (int k = 1; k <= steps; ++k) {
        const double t = double(k) / steps;
        addStamp(float(x0 + dx * t), float(y0 + dy * t));
    }
    return applyStamps();
}

// One stamp at (x, y).
bool ScratchSurface::stampAt(float x, float y)
{
    if (empty() || kernel_.empty()) {
        return false;
    }
    stamps_.clear();
    addStamp(x, y);
    return applyStamps();
}

// Queues a stamp centred on the pixel under (x, y), unless it cannot reach the surface or
// repeats the previous one.
void ScratchSurface::addStamp(float x, float y)
{
    const int hw = kernel_.halfW();
    const int hh = kernel_.halfH();
    if (!(x >= float(-hw - 1) && x < float(width_ + hw + 1) && y >= float(-hh - 1) && y < float(height_ + hh + 1))) {
        return;
    }
    const Centre c{int(std::floor(x)), int(std::floor(y))};
    if (c.x < -hw || c.x >= width_ + hw || c.y < -hh || c.y >= height_ + hh) {
        return;
    }
    if (!stamps_.empty() && stamps_.back().x == c.x && stamps_.back().y == c.y) {
        return;
    }
    stamps_.push_back(c);
}

// What `other` leaves of `self`'s rows. With a kernel that falls off along both axes, a pixel no
// farther from the other centre than from this one on either axis gets at least as much from the
// other stamp, so this one may skip it. Exactly equidistant pixels are skipped by one of the two
// only: by `self` unless it wins ties.
ScratchSurface::Cut ScratchSurface::makeCut(const Centre& self, const Centre& other, bool winsTies)
{
    constexpr int kAll = std::numeric_limits<int>::max() / 2;
    Cut cut;
    cut.sign = other.y > self.y ? 1 : other.y < self.y ? -1 : 0;
    cut.sumY = self.y + other.y;
    const int sumX = self.x + other.x;
    // Kept: x strictly nearer self (2x below sumX when the other lies to the right).
    if (other.x > self.x) {
        cut.nearLo = -kAll;
        cut.nearHi = (sumX + 1) >> 1;
    } else if (other.x < self.x) {
        cut.nearLo = (sumX >> 1) + 1;
        cut.nearHi = kAll;
    } else {
        cut.nearLo = kAll;
        cut.nearHi = -kAll;
    }
    cut.tieLo = cut.nearLo;
    cut.tieHi = cut.nearHi;
    if (winsTies) {
        // On rows as near both, kept: x no nearer the other.
        if (other.x > self.x) {
            cut.tieHi = (sumX >> 1) + 1;
        } else if (other.x < self.x) {
            cut.tieLo = (sumX + 1) >> 1;
        } else {
            cut.tieLo = -kAll;
            cut.tieHi = kAll;
        }
    }
    return cut;
}

// Each queued stamp may skip what its neighbours along the stroke give at least as much of, and
// what the stamp applied last time already gave. A stamp wins ties against the one after it, so
// every skipped pixel leads, through stamps giving no less, to one that is applied.
void ScratchSurface::cutStamps(const Centre* applied)
{
    cuts_.assign(stamps_.size(), StampCuts{});
    if (!kernel_.fallsOffAlongAxes()) {
        return;
    }
    for (std::size_t i = 0; i < stamps_.size(); ++i) {
        StampCuts& sc = cuts_[i];
        // The cut by the stamp applied last time comes first: merged rows take only that one.
        if (applied != nullptr) {
            sc.cut[sc.count++] = makeCut(stamps_[i], *applied, false);
        }
        if (i > 0) {
            sc.cut[sc.count++] = makeCut(stamps_[i], stamps_[i - 1], false);
        }
        if (i + 1 < stamps_.size()) {
            sc.cut[sc.count++] = makeCut(stamps_[i], stamps_[i + 1], true);
        }
    }
}

// Applies the queued stamps row by row, each straight onto the coverage over the part of its row
// that no other stamp covers as strongly; the result is the same as stamping them one after
// another, since each pixel ends at the strongest of them however they are ordered.
//
// Coverage only moves toward the mode's far end until the surface starts over, so after a stamp
// at c it holds at least that stamp's strengths everywhere: a new stamp at c changes nothing. A
// frame's stroke begins where the last one ended, so its first stamp is such a repeat, and the
// next ones need not touch what it covered at full strength.
bool ScratchSurface::applyStamps()
{
    const bool hadApplied = hasLastStamp_;
    const Centre applied = lastStamp_;
    if (hasLastStamp_) {
        std::erase_if(stamps_, [&](const Centre& c) { return c.x == lastStamp_.x && c.y == lastStamp_.y; });
    }
    if (stamps_.empty()) {
        return false;
    }
    hasLastStamp_ = true;
    lastStamp_ = stamps_.back();
    // Stamps along a line are monotonic in x and in y; put them in rising y so that the stamps
    // reaching a row form a sliding window.
    if (stamps_.front().y > stamps_.back().y) {
        std::reverse(stamps_.begin(), stamps_.end());
    }
    cutStamps(hadApplied ? &applied : nullptr);
    const bool coreCut = hadApplied && kernel_.fallsOffAlongAxes();
    const int hh = kernel_.halfH();
    const bool erase = mode_ == ScratchMode::Erase;
    const int yFrom = std::max(0, stamps_.front().y - hh);
    const int yTo = std::min(height_ - 1, stamps_.back().y + hh);

    std::uint64_t delta = 0;
    int minX = width_, minY = height_, maxX = -1, maxY = -1;
    int changesFrom = width_, changesTo = 0;
    // What row y did over [a, xe).
    const auto account = [&](int y, int a, int xe, const scratch_rows::SpanResult& r) BLOOM_SCRATCH_INLINE {
        delta += r.delta;
        changesFrom = std::min(changesFrom, a);
        changesTo = std::max(changesTo, xe);
        minY = r.changed ? std::min(minY, y) : minY;
        maxY = r.changed ? std::max(maxY, y) : maxY;
    };
    // Pixels [xs, xe) of row y from the block at a = xs & ~15 on, k(i) giving pixel a + i's
    // strengths. Blocks start on whole 16-pixel columns, so the changes or-ed in by one row are
    // stored where the next row loads them.
    const auto apply = [&](int y, int a, int xs, int xe, const auto& k) BLOOM_SCRATCH_INLINE {
        std::uint8_t* cov = coverage_.data() + index(a, y);
        const std::uint8_t* mask = countedMask_.data() + index(a, y);
        std::uint8_t* changes = changes_.data() + a;
        const scratch_rows::SpanResult r = erase ? scratch_rows::applyRange<true>(cov, k, mask, changes, xs - a, xe - a)
                                                 : scratch_rows::applyRange<false>(cov, k, mask, changes, xs - a, xe - a);
        account(y, a, xe, r);
    };
    // The full-strength run of the stamp applied last time on row y, as [coreLo, coreHi]:
    // nothing can gain there. Empty (coreLo > coreHi) without one.
    const auto coreRun = [&](int y, int& coreLo, int& coreHi) BLOOM_SCRATCH_INLINE {
        coreLo = 1;
        coreHi = 0;
        if (coreCut && y - applied.y >= -hh && y - applied.y <= hh) {
            const int reach = kernel_.coreReachInside(y - applied.y);
            coreLo = applied.x - reach;
            coreHi = applied.x + reach;
        }
    };
    // Where the kept pixels [xs, xe) of a row lie under a cut.
    const auto applyCut = [](const Cut& cut, int y, int& xs, int& xe) BLOOM_SCRATCH_INLINE {
        const int t = cut.sign * (2 * y - cut.sumY);
        if (t > 0) {
            xs = std::max(xs, cut.nearLo);
            xe = std::min(xe, cut.nearHi);
        } else if (t == 0) {
            xs = std::max(xs, cut.tieLo);
            xe = std::min(xe, cut.tieHi);
        }
    };

    // The stamps of a short segment are read at the same pixels from the kernel's widened box
    // and merged in registers, so each row is one pass; otherwise stamps go one after another.
    const auto [left, right] =
        std::minmax_element(stamps_.begin(), stamps_.end(), [](const Centre& p, const Centre& q) { return p.x < q.x; });
    if (kernel_.hasBox() && right->x - left->x <= ScratchKernel::kBoxMargin - 32 && stamps_.size() <= kMergedStamps) {
        const std::ptrdiff_t boxStride = kernel_.boxStride();
        const int boxReach = kernel_.halfW() + ScratchKernel::kBoxMargin;
        constexpr int kAll = std::numeric_limits<int>::max() / 2;
        Reader readers[kMergedStamps];
        for (std::size_t i = 0; i < stamps_.size(); ++i) {
            const Centre& c = stamps_[i];
            Reader& r = readers[i];
            r.x = c.x;
            r.y = c.y;
            // Index in the box of pixel x on row y: y * boxStride + x + box.
            r.box = std::ptrdiff_t(hh - c.y) * boxStride + boxReach - c.x;
            // Where one stamp of the segment gives no less than another is inside the pass
            // anyway, so only the cut by the stamp applied last time narrows it.
            if (coreCut) {
                r.cut = cuts_[i].cut[0];
            } else {
                r.cut = Cut{0, 0, -kAll, kAll, -kAll, kAll};
            }
        }
        // First, stamp by stamp, the span of each row that some stamp may change: plain loops
        // over arrays, which the compiler turns into vector code.
        const int rows = yTo - yFrom + 1;
        rowFrom_.assign(std::size_t(rows), kAll);
        rowTo_.assign(std::size_t(rows), -kAll);
        for (std::size_t i = 0; i < stamps_.size(); ++i) {
            const Reader& r = readers[i];
            const int y0 = std::max(yFrom, r.y - hh);
            const int y1 = std::min(yTo, r.y + hh);
            // Rows [ya, yb] of this stamp, kept to [keepLo, keepHi).
            const auto rowsKept = [&](int ya, int yb, int keepLo, int keepHi) BLOOM_SCRATCH_INLINE {
                ya = std::max(ya, y0);
                yb = std::min(yb, y1);
                if (ya <= yb) {
                    scratch_rows::foldSpans(rowFrom_.data() + (ya - yFrom), rowTo_.data() + (ya - yFrom), kernel_.reachInside(ya - r.y),
                                            yb - ya + 1, r.x, keepLo, keepHi);
                }
            };
            // The cut's rows in order of y: farther from the other centre, as near both (one row
            // at most), nearer; or all as near both when the centres share a row.
            const Cut& cut = r.cut;
            const int below = ((cut.sumY + 1) >> 1) - 1;
            const int above = (cut.sumY >> 1) + 1;
            if (cut.sign == 0) {
                rowsKept(y0, y1, cut.tieLo, cut.tieHi);
            } else {
                rowsKept(y0, below, cut.sign > 0 ? -kAll : cut.nearLo, cut.sign > 0 ? kAll : cut.nearHi);
                if ((cut.sumY & 1) == 0) {
                    rowsKept(cut.sumY >> 1, cut.sumY >> 1, cut.tieLo, cut.tieHi);
                }
                rowsKept(above, y1, cut.sign > 0 ? cut.nearLo : -kAll, cut.sign > 0 ? cut.nearHi : kAll);
            }
        }
        // Then the card's edges and the full-strength run of the stamp applied last time, again
        // as plain loops over the rows.
        for (int j = 0; j < rows; ++j) {
            rowFrom_[std::size_t(j)] = std::max(rowFrom_[std::size_t(j)], 0);
            rowTo_[std::size_t(j)] = std::min(rowTo_[std::size_t(j)], width_);
        }
        const int coreFrom = std::max(yFrom, applied.y - hh);
        const int coreTo = std::min(yTo, applied.y + hh);
        if (coreCut && coreFrom <= coreTo) {
            const int y0 = coreFrom;
            const int y1 = coreTo;
            const int* __restrict core = kernel_.coreReachesInside(y0 - applied.y);
            int* __restrict from = rowFrom_.data() + (y0 - yFrom);
            int* __restrict to = rowTo_.data() + (y0 - yFrom);
            for (int j = 0; j <= y1 - y0; ++j) {
                const int coreLo = applied.x - core[j];
                const int coreHi = applied.x + core[j];
                const int x0 = from[j];
                const int x1 = to[j];
                const int atStart = -int((coreLo <= x0) & (x0 <= coreHi));
                const int atEnd = -int((coreLo <= x1 - 1) & (x1 - 1 <= coreHi)) & ~atStart;
                from[j] = ((coreHi + 1) & atStart) | (x0 & ~atStart);
                to[j] = (coreLo & atEnd) | (x1 & ~atEnd);
            }
        }
        bool wideDone = false;
#if defined(BLOOM_SCRATCH_WIDE)
        if (scratch_rows::wideBlocks()) {
            std::ptrdiff_t stampBox[kMergedStamps];
            int stampY[kMergedStamps];
            for (std::size_t i = 0; i < stamps_.size(); ++i) {
                stampBox[i] = readers[i].box;
                stampY[i] = readers[i].y;
            }
            scratch_rows::MergedRows m;
            m.cov = coverage_.data();
            m.mask = countedMask_.data();
            m.stride = stride_;
            m.changes = changes_.data();
            m.box = kernel_.boxData();
            m.boxStride = boxStride;
            m.stampBox = stampBox;
            m.stampY = stampY;
            m.stamps = int(stamps_.size());
            m.reachY = hh;
            m.rowFrom = rowFrom_.data();
            m.rowTo = rowTo_.data();
            m.yFrom = yFrom;
            m.yTo = yTo;
            const scratch_rows::MergedResult r = erase ? scratch_rows::mergedRowsWide<true>(m) : scratch_rows::mergedRowsWide<false>(m);
            delta += r.delta;
            changesFrom = std::min(changesFrom, r.changesFrom);
            changesTo = std::max(changesTo, r.changesTo);
            minY = std::min(minY, r.minY);
            maxY = std::max(maxY, r.maxY);
            wideDone = true;
        }
#endif
        std::size_t lo = 0, hi = 0;
        const std::uint8_t* box = kernel_.boxData();
        for (int y = yFrom; y <= (wideDone ? yFrom - 1 : yTo); ++y) {
            while (hi < stamps_.size() && stamps_[hi].y - hh <= y) {
                ++hi;
            }
            while (lo < hi && stamps_[lo].y + hh < y) {
                ++lo;
            }
            // One pass over every pixel some stamp may change, each pixel taking the strongest of
            // the stamps reaching the row (one that gives less changes nothing).
            const int x0 = rowFrom_[std::size_t(y - yFrom)];
            const int x1 = rowTo_[std::size_t(y - yFrom)];
            if (x0 >= x1) {
                continue;
            }
            const int count = int(hi - lo);
            const Reader* rd = readers + lo;
            const std::ptrdiff_t rowAt = std::ptrdiff_t(y) * boxStride;
            const int a = x0 & ~15;
            // Each stamp's strengths at pixel a, read in the block loop; plain scalars, so that
            // nothing waits on a vector built from them.
            using scratch_rows::load;
            using scratch_rows::maxOf;
            if (count == 1) {
                const std::uint8_t* k0 = box + (rd[0].box + rowAt + a);
                apply(y, a, x0, x1, [k0](int i) BLOOM_SCRATCH_INLINE { return load(k0 + i); });
            } else if (count == 2) {
                const std::uint8_t* k0 = box + (rd[0].box + rowAt + a);
                const std::uint8_t* k1 = box + (rd[1].box + rowAt + a);
                apply(y, a, x0, x1, [k0, k1](int i) BLOOM_SCRATCH_INLINE { return maxOf(load(k0 + i), load(k1 + i)); });
            } else if (count == 3) {
                const std::uint8_t* k0 = box + (rd[0].box + rowAt + a);
                const std::uint8_t* k1 = box + (rd[1].box + rowAt + a);
                const std::uint8_t* k2 = box + (rd[2].box + rowAt + a);
                apply(y, a, x0, x1, [k0, k1, k2](int i) BLOOM_SCRATCH_INLINE {
                    return maxOf(maxOf(load(k0 + i), load(k1 + i)), load(k2 + i));
                });
            } else {
                apply(y, a, x0, x1, [box, rd, rowAt, a, count](int i) BLOOM_SCRATCH_INLINE {
                    scratch_rows::Block b = load(box + (rd[0].box + rowAt + a + i));
                    for (int j = 1; j < count; ++j) {
                        b = maxOf(b, load(box + (rd[j].box + rowAt + a + i)));
                    }
                    return b;
                });
            }
        }
    } else {
        std::size_t lo = 0, hi = 0;
        for (int y = yFrom; y <= yTo; ++y) {
            while (hi < stamps_.size() && stamps_[hi].y - hh <= y) {
                ++hi;
            }
            while (lo < hi && stamps_[lo].y + hh < y) {
                ++lo;
            }
            int coreLo, coreHi;
            coreRun(y, coreLo, coreHi);
            for (std::size_t i = lo; i < hi; ++i) {
                const Centre& c = stamps_[i];
                const ScratchKernel::Row row = kernel_.rowInside(y - c.y);
                const int rowX0 = c.x + row.firstDx;
                int xs = std::max(0, rowX0);
                int xe = std::min(width_, rowX0 + row.count);
                const StampCuts& sc = cuts_[i];
                for (int j = 0; j < sc.count; ++j) {
                    applyCut(sc.cut[j], y, xs, xe);
                }
                if (coreLo <= xs && xs <= coreHi) {
                    xs = coreHi + 1;
                } else if (coreLo <= xe - 1 && xe - 1 <= coreHi) {
                    xe = coreLo;
                }
                if (xs < xe) {
                    const int a = xs & ~15;
                    const std::uint8_t* k = row.strength + (a - rowX0);
                    apply(y, a, xs, xe, [k](int x) BLOOM_SCRATCH_INLINE { return scratch_rows::load(k + x); });
                }
            }
        }
    }
    // The changed columns, from the changes or-ed together over the stroke; cleared for the next.
    if (changesFrom < changesTo) {
        std::uint8_t* changes = changes_.data();
        for (int x = changesFrom; x < changesTo; x += 16) {
            const unsigned bits = scratch_rows::laneBits(scratch_rows::load(changes + x));
            scratch_rows::store(changes + x, scratch_rows::zeros());
            if (bits != 0) {
                minX = std::min(minX, x + std::countr_zero(bits));
                maxX = x + 31 - std::countl_zero(bits);
            }
        }
    }
    if (maxY >= 0) {
        growDirty(minX, minY, maxX + 1, maxY + 1);
    }
    if (erase) {
        removedSum_ += delta;
    } else {
        removedSum_ -= delta;
    }
    return delta != 0;
}

// Adds a half-open rectangle to the dirty region.
void ScratchSurface::growDirty(int x0, int y0, int x1, int y1)
{
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    if (dirtyX0_ >= dirtyX1_) {
        dirtyX0_ = x0;
        dirtyY0_ = y0;
        dirtyX1_ = x1;
        dirtyY1_ = y1;
        return;
    }
    dirtyX0_ = std::min(dirtyX0_, x0);
    dirtyY0_ = std::min(dirtyY0_, y0);
    dirtyX1_ = std::max(dirtyX1_, x1);
    dirtyY1_ = std::max(dirtyY1_, y1);
}

// The dirty region without resetting it.
ScratchRect ScratchSurface::dirtyRect() const
{
    if (dirtyX0_ >= dirtyX1_) {
        return {};
    }
    return {dirtyX0_, dirtyY0_, dirtyX1_ - dirtyX0_, dirtyY1_ - dirtyY0_};
}

// Hands over the dirty region and starts a new one.
ScratchRect ScratchSurface::takeDirtyRect()
{
    const ScratchRect r = dirtyRect();
    dirtyX0_ = dirtyY0_ = dirtyX1_ = dirtyY1_ = 0;
    return r;
}

// The sprite's pixels with their alpha reduced by the coverage, for a texture update.
bool ScratchSurface::copyVisible(const ScratchRect& rect, std::uint8_t* dst, std::size_t dstPitch) const
{
    if (dst == nullptr || rect.empty() || empty()) {
        return false;
    }
    const int x0 = std::max(rect.x, 0);
    const int y0 = std::max(rect.y, 0);
    const int x1 = int(std::min<long long>(width_, (long long)rect.x + rect.w));
    const int y1 = int(std::min<long long>(height_, (long long)rect.y + rect.h));
    if (x0 >= x1 || y0 >= y1 || dstPitch < std::size_t(rect.w) * 4) {
        return false;
    }
    for (int y = y0; y < y1; ++y) {
        scratch_rows::visibleRow(dst + std::size_t(y - rect.y) * dstPitch + std::size_t(x0 - rect.x) * 4,
                                 pixels_.data() + pixelIndex(x0, y) * 4, coverage_.data() + index(x0, y), x1 - x0);
    }
    return true;
}

}  // namespace engine
