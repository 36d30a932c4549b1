#pragma once

#include <cstdint>
#include <vector>

namespace engine {

// The soft round brush, in surface pixels: radius = baseRadius * scale on each axis, so a
// non-uniform scale gives an ellipse. Inside `hardness` of the radius the brush works at full
// strength; from there it falls off smoothly to nothing at the rim.
struct ScratchBrush {
    float baseRadius = 32.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    float hardness = 0.5f;

    bool operator==(const ScratchBrush&) const = default;
};

// A brush rasterised once around a pixel centre: one strength byte (0..255) per offset, and for
// each row the span of offsets where the strength is not zero, so stamping skips the empty corners.
class ScratchKernel {
public:
    // Builds the kernel; radii are capped at `maxRadius` so a silly scale cannot exhaust memory.
    // An invalid brush (non-positive or non-finite radius) gives an empty kernel.
    void build(const ScratchBrush& brush, float maxRadius);

    // True when stamping with this kernel would do nothing.
    bool empty() const { return rows_.empty(); }

    // Half extents of the kernel box in whole pixels: offsets run from -halfW to +halfW.
    int halfW() const { return halfW_; }
    int halfH() const { return halfH_; }

    // The brush radii in pixels after scaling and capping (0 when empty).
    float radiusX() const { return radiusX_; }
    float radiusY() const { return radiusY_; }

    // Strength at offset (dx, dy) from the centre pixel; 0 outside the kernel box.
    std::uint8_t at(int dx, int dy) const;

    // Zero strengths stored before and after every row's span.
    static constexpr int kRowPadding = 16;

    // Row dy (offset from the centre): the first offset and the count of its non-zero span, and
    // the strengths of that span, with kRowPadding zeros on either side. A row with no strength
    // has count 0.
    struct Row {
        int firstDx = 0;
        int count = 0;
        const std::uint8_t* strength = nullptr;
    };
    Row row(int dy) const
    {
        if (rows_.empty() || dy < -halfH_ || dy > halfH_) {
            return {};
        }
        const Span& span = rows_[std::size_t(dy + halfH_)];
        return {span.firstDx, span.count, strengths_.data() + span.offset};
    }
    // The same for a dy known to be within [-halfH, halfH] of a non-empty kernel.
    Row rowInside(int dy) const
    {
        const Span& span = rows_[std::size_t(dy + halfH_)];
        return {span.firstDx, span.count, strengths_.data() + span.offset};
    }

    // Row dy's full-strength offsets are -coreReach..coreReach; -1 when the row has none. dy must
    // be within [-halfH, halfH] of a non-empty kernel.
    int coreReachInside(int dy) const { return rows_[std::size_t(dy + halfH_)].core; }
    // The half-widths of the rows' non-zero spans (-1 for a row with none), from row dy on.
    const int* reachInside(int dy) const { return reach_.data() + (dy + halfH_); }
    // The rows' coreReachInside, from row dy on.
    const int* coreReachesInside(int dy) const { return coreReach_.data() + (dy + halfH_); }

    // True when the strength depends only on |dx| and |dy| and never rises away from the centre
    // along either axis: a pixel no nearer one stamp's centre than another's on both axes then
    // gets no more from it. Checked on the built strengths, not assumed from the formula.
    bool fallsOffAlongAxes() const { return fallsOff_; }

    // Every row again over the whole box widened by kBoxMargin zeros on either side, so that the
    // stamps of one short segment can all be read at the same pixels. Kept only for kernels up
    // to kMaxBoxHalfW wide, where it costs a few times the kernel itself.
    static constexpr int kBoxMargin = 80;
    static constexpr int kMaxBoxHalfW = 512;
    bool hasBox() const { return !box_.empty(); }
    // The box's rows, boxStride apart, each from offset -halfW - kBoxMargin; row dy at
    // (dy + halfH) * boxStride.
    const std::uint8_t* boxData() const { return box_.data(); }
    int boxStride() const { return 2 * (halfW_ + kBoxMargin) + 1; }

private:
    struct Span {
        int firstDx = 0;
        int count = 0;
        int core = -1;
        std::size_t offset = 0;
    };
    bool checkFallsOff() const;
    std::vector<Span> rows_;
    std::vector<std::uint8_t> strengths_;
    std::vector<std::uint8_t> box_;
    std::vector<int> reach_;
    std::vector<int> coreReach_;
    int halfW_ = 0;
    int halfH_ = 0;
    float radiusX_ = 0.0f;
    float radiusY_ = 0.0f;
    bool fallsOff_ = false;
};

// Strength of a brush at normalised distance d from its centre (1 = the rim), given its hardness.
std::uint8_t scratchBrushStrength(float d, float hardness);

}  // namespace engine
