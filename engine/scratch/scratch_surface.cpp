#include "engine/scratch/scratch_surface.h"

#include "engine/scratch/scratch_rows.h"

#include <algorithm>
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
        tileKinds_.clear();
        rowBuffer_.clear();
        countedPixels_ = 0;
        removedSum_ = 0;
        return false;
    }
    width_ = width;
    height_ = height;
    static_assert(kRowSlack >= scratch_rows::kSpanSlack);
    // Rows start on 16-byte boundaries, with at least kRowSlack bytes of padding.
    stride_ = (width + kRowSlack + 15) & ~15;
    pixels_.assign(rgba.begin(), rgba.end());
    hidden_.clear();
    coverage_.assign(std::size_t(stride_) * std::size_t(height), 0);
    rowBuffer_.assign(std::size_t(stride_) + kRowSlack, 0);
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
    // Most 16-pixel tiles are wholly counted or wholly not; only mixed ones need the mask bytes.
    tileKinds_.assign(coverage_.size() / 16, scratch_rows::kTileNone);
    for (std::size_t t = 0; t < tileKinds_.size(); ++t) {
        const std::uint8_t* m = countedMask_.data() + t * 16;
        const bool all = std::all_of(m, m + 16, [](std::uint8_t b) { return b != 0; });
        const bool none = std::none_of(m, m + 16, [](std::uint8_t b) { return b != 0; });
        tileKinds_[t] = all ? scratch_rows::kTileAll : none ? scratch_rows::kTileNone : scratch_rows::kTileMixed;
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

// Applies the queued stamps row by row; the result is the same as stamping them one after another.
//
// Coverage only moves toward the mode's far end until the surface starts over, so after a stamp
// at c it holds at least that stamp's strengths everywhere: a new stamp at c changes nothing. A
// frame's stroke begins where the last one ended, so its first stamp is such a repeat.
bool ScratchSurface::applyStamps()
{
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
    const int hh = kernel_.halfH();
    const bool erase = mode_ == ScratchMode::Erase;
    const int yFrom = std::max(0, stamps_.front().y - hh);
    const int yTo = std::min(height_ - 1, stamps_.back().y + hh);

    std::uint64_t delta = 0;
    int minX = width_, minY = height_, maxX = -1, maxY = -1;
    std::size_t lo = 0, hi = 0;
    for (int y = yFrom; y <= yTo; ++y) {
        while (hi < stamps_.size() && stamps_[hi].y - hh <= y) {
            ++hi;
        }
        while (lo < hi && stamps_[lo].y + hh < y) {
            ++lo;
        }
        const MergedRow m = hi - lo == 1 ? singleRow(y, stamps_[lo]) : mergeRow(y, lo, hi);
        if (m.x0 >= m.x1) {
            continue;
        }
        std::uint8_t* cov = coverage_.data() + index(m.x0, y);
        const std::uint8_t* mask = countedMask_.data() + index(m.x0, y);
        const std::uint8_t* tiles = tileKinds_.data() + index(m.x0, y) / 16;
        const int n = m.x1 - m.x0;
        const scratch_rows::SpanResult r =
            m.merged ? scratch_rows::applySpan<true>(erase, cov, rowBuffer_.data() + m.x0, mask, tiles, n)
                     : scratch_rows::applySpan<false>(erase, cov, m.direct, mask, tiles, n);
        if (r.first < 0) {
            continue;
        }
        delta += r.delta;
        minX = std::min(minX, m.x0 + r.first);
        maxX = std::max(maxX, m.x0 + r.last);
        minY = std::min(minY, y);
        maxY = std::max(maxY, y);
    }
    if (maxX >= 0) {
        growDirty(minX, minY, maxX + 1, maxY + 1);
    }
    if (erase) {
        removedSum_ += delta;
    } else {
        removedSum_ -= delta;
    }
    return delta != 0;
}

// Row y of one stamp, read straight from its kernel row; x0 starts on a 16-pixel tile.
ScratchSurface::MergedRow ScratchSurface::singleRow(int y, const Centre& c) const
{
    const ScratchKernel::Row row = kernel_.rowInside(y - c.y);
    const int rowX0 = c.x + row.firstDx;
    MergedRow out;
    out.x0 = std::max(0, rowX0) & ~15;
    out.x1 = std::min(width_, rowX0 + row.count);
    out.direct = row.strength + (out.x0 - rowX0);
    return out;
}

// The strongest of the stamps [lo, hi) at each pixel of row y, merged (max) into the scratch
// row, so each pixel of coverage is written once however many stamps overlap it. Blocks start
// on multiples of 16 pixels, so a block stored by one stamp is loaded whole by the next.
ScratchSurface::MergedRow ScratchSurface::mergeRow(int y, std::size_t lo, std::size_t hi)
{
    MergedRow out;
    out.x0 = width_;
    out.merged = true;
    for (std::size_t i = lo; i < hi; ++i) {
        const ScratchKernel::Row row = kernel_.rowInside(y - stamps_[i].y);
        const int rowX0 = stamps_[i].x + row.firstDx;
        const int xs = std::max(0, rowX0);
        const int xe = std::min(width_, rowX0 + row.count);
        if (xs >= xe) {
            continue;
        }
        const int xa = xs & ~15;
        scratch_rows::maxInto(rowBuffer_.data() + xa, row.strength + (xa - rowX0), xe - xa);
        out.x0 = std::min(out.x0, xa);
        out.x1 = std::max(out.x1, xe);
    }
    return out;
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
