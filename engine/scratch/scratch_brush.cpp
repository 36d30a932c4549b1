#include "engine/scratch/scratch_brush.h"

#include <algorithm>
#include <cmath>

namespace engine {

// Full strength up to the hardness, then a smoothstep down to zero at the rim.
std::uint8_t scratchBrushStrength(float d, float hardness)
{
    if (!(d < 1.0f)) {
        return 0;
    }
    if (d <= hardness) {
        return 255;
    }
    const float s = (1.0f - d) / (1.0f - hardness);
    const float v = s * s * (3.0f - 2.0f * s);
    return static_cast<std::uint8_t>(std::clamp(std::lround(v * 255.0f), 0L, 255L));
}

// Rasterises the brush around a pixel centre, keeping only the non-zero span of each row.
void ScratchKernel::build(const ScratchBrush& brush, float maxRadius)
{
    rows_.clear();
    strengths_.clear();
    box_.clear();
    reach_.clear();
    coreReach_.clear();
    halfW_ = halfH_ = 0;
    radiusX_ = radiusY_ = 0.0f;
    fallsOff_ = false;

    const double rx = double(brush.baseRadius) * double(brush.scaleX);
    const double ry = double(brush.baseRadius) * double(brush.scaleY);
    if (!std::isfinite(rx) || !std::isfinite(ry) || !(rx > 0.0) || !(ry > 0.0) || !(maxRadius > 0.0f)) {
        return;
    }
    const float hardness = std::isnan(brush.hardness) ? 0.5f : std::clamp(brush.hardness, 0.0f, 1.0f);
    radiusX_ = float(std::min(rx, double(maxRadius)));
    radiusY_ = float(std::min(ry, double(maxRadius)));
    halfW_ = int(std::ceil(radiusX_));
    halfH_ = int(std::ceil(radiusY_));

    rows_.resize(std::size_t(2 * halfH_ + 1));
    for (int dy = -halfH_; dy <= halfH_; ++dy) {
        Span& span = rows_[std::size_t(dy + halfH_)];
        // Zeros around each span let stamping run whole 16-pixel blocks on either side of it.
        strengths_.insert(strengths_.end(), kRowPadding, 0);
        span.offset = strengths_.size();
        const float ny = float(dy) / radiusY_;
        // The strength falls with |dx|, so the span is symmetric and ends at the first zero.
        int reach = -1;
        while (reach < halfW_) {
            const float nx = float(reach + 1) / radiusX_;
            if (scratchBrushStrength(std::sqrt(nx * nx + ny * ny), hardness) == 0) {
                break;
            }
            ++reach;
        }
        if (reach < 0) {
            continue;
        }
        span.firstDx = -reach;
        span.count = 2 * reach + 1;
        for (int dx = -reach; dx <= reach; ++dx) {
            const float nx = float(dx) / radiusX_;
            strengths_.push_back(scratchBrushStrength(std::sqrt(nx * nx + ny * ny), hardness));
        }
        const std::uint8_t* centre = strengths_.data() + span.offset + reach;
        while (span.core < reach && centre[span.core + 1] == 255) {
            ++span.core;
        }
    }
    strengths_.insert(strengths_.end(), kRowPadding, 0);
    for (const Span& span : rows_) {
        reach_.push_back(span.count > 0 ? (span.count - 1) / 2 : -1);
        coreReach_.push_back(span.core);
    }
    fallsOff_ = checkFallsOff();
    if (halfW_ <= kMaxBoxHalfW) {
        const int reach = halfW_ + kBoxMargin;
        box_.reserve(std::size_t(2 * halfH_ + 1) * std::size_t(2 * reach + 1));
        for (int dy = -halfH_; dy <= halfH_; ++dy) {
            for (int dx = -reach; dx <= reach; ++dx) {
                box_.push_back(at(dx, dy));
            }
        }
    }
}

// Mirror symmetry on both axes, no rise away from the centre along a row or a column, and each
// row's full-strength run as recorded.
bool ScratchKernel::checkFallsOff() const
{
    for (int dy = 0; dy <= halfH_; ++dy) {
        const Row up = rowInside(-dy);
        const Row down = rowInside(dy);
        if (up.count != down.count || up.firstDx != down.firstDx || coreReachInside(-dy) != coreReachInside(dy)) {
            return false;
        }
        for (int dx = 0; dx <= halfW_ + 1; ++dx) {
            const std::uint8_t k = at(dx, dy);
            if (k != at(-dx, dy) || k != at(dx, -dy) || at(dx + 1, dy) > k || at(dx, dy + 1) > k ||
                (k == 255) != (dx <= coreReachInside(dy))) {
                return false;
            }
        }
    }
    return true;
}

// Strength at one offset, for tests and one-off queries.
std::uint8_t ScratchKernel::at(int dx, int dy) const
{
    const Row r = row(dy);
    if (dx < r.firstDx || dx >= r.firstDx + r.count) {
        return 0;
    }
    return r.strength[dx - r.firstDx];
}

}  // namespace engine
