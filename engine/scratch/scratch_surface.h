#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/scratch/scratch_brush.h"

namespace engine {

// Erase: the surface starts present and the brush removes it. Restore: it starts removed and
// the brush paints it back in. The values are the ones scene data uses.
enum class ScratchMode : int { Erase = 0, Restore = 1 };

// A pixel rectangle; empty when w or h is 0.
struct ScratchRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const ScratchRect&) const = default;
};

// The scratchable surface of a card: the surface sprite's pixels and a coverage byte per pixel
// (0 = surface fully present, 255 = fully removed).
//
// The share is the removed fraction of the pixels that count:
//     share = (sum over counted pixels of coverage) / (255 * counted pixels)
// A pixel counts when the sprite's own alpha there is above kCountedAlpha, so the transparent
// corners of a round patch never hold the share below 1, and it is not hidden (setHidden). The sum is an exact integer kept up to
// date by every stamp, so the share never drifts from a recount. A surface with no counted pixel
// has nothing to scratch and reads as finished: share 1 in erase mode, 0 in restore mode.
//
// Positions are in surface pixels: pixel (i, j) covers [i, i+1) x [j, j+1). A stamp is centred on
// the pixel that contains its position.
class ScratchSurface {
public:
    static constexpr std::uint8_t kCountedAlpha = 8;
    // Stamps along a stroke are this fraction of the brush's extent apart (in the direction of
    // travel), and never closer than kMinStampStep pixels.
    static constexpr float kStampSpacing = 0.25f;
    static constexpr float kMinStampStep = 0.5f;
    // Larger surfaces are refused (treated as empty) rather than risking a huge allocation.
    static constexpr int kMaxSide = 16384;

    // An empty surface: nothing to scratch, every operation is a no-op.
    ScratchSurface() = default;
    // A surface over RGBA8 (straight alpha) pixels, rows packed, width * height * 4 bytes.
    // Bad sizes (non-positive, too large, or a buffer of the wrong length) give an empty surface.
    ScratchSurface(int width, int height, std::span<const std::uint8_t> rgba, ScratchMode mode = ScratchMode::Erase);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0; }

    // Swaps the sprite's pixels. Same size: the coverage is kept (a recoloured layer stays as
    // scratched) and the share is recounted over the new sprite's counted pixels. Another size
    // starts over in the current mode. Returns whether the share changed.
    bool setPixels(int width, int height, std::span<const std::uint8_t> rgba);

    ScratchMode mode() const { return mode_; }
    // Sets the mode and starts over in it: erase from fully present, restore from fully removed.
    // Returns whether the share changed.
    bool setMode(ScratchMode mode);

    const ScratchBrush& brush() const { return brush_; }
    // A zero, negative or non-finite radius makes stamping a no-op until a valid brush is set.
    void setBrush(const ScratchBrush& brush);
    // Convenience for the component's 2D brush scale.
    void setBrushScale(float scaleX, float scaleY);
    const ScratchKernel& kernel() const { return kernel_; }

    // The scratched share, 0..1, exactly 0 and 1 at the ends.
    float share() const;
    // The exact integers behind the share: sum of coverage over counted pixels, and its maximum.
    std::uint64_t removedSum() const { return removedSum_; }
    std::uint64_t fullSum() const { return std::uint64_t(countedPixels_) * 255u; }
    std::size_t countedPixels() const { return countedPixels_; }
    // Recomputes the sum by brute force over every pixel, without changing anything.
    std::uint64_t recountRemovedSum() const;
    // The share from a brute-force recount.
    float recountShare() const;

    // Everything removed (share 1) or everything present (share 0), at once. Return whether the
    // share changed.
    bool fill();
    bool clear();

    // Stamps once at (x, y); starts a stroke there. Non-finite positions are ignored (no stroke
    // starts). Return whether the share changed.
    bool beginStroke(float x, float y);
    // Joins the stroke's last position to (x, y) with stamps close enough that a fast drag leaves
    // no gap; without a stroke under way this begins one. Non-finite positions are ignored and
    // the stroke keeps its last position. Returns whether the share changed.
    bool strokeTo(float x, float y);
    void endStroke() { stroking_ = false; }
    bool stroking() const { return stroking_; }
    // One stamp at (x, y), outside any stroke. Returns whether the share changed.
    bool stamp(float x, float y);

    // The bounding rectangle of every pixel whose coverage changed since the last call; empty if
    // none did. Taking it starts a new empty region. New pixels (construction, setPixels) make
    // the whole surface dirty, since the texture has to take all of them.
    ScratchRect takeDirtyRect();
    ScratchRect dirtyRect() const;

    // Writes the visible pixels of `rect` (clipped to the surface) into `dst`, rows `dstPitch`
    // bytes apart, pixel (rect.x, rect.y) at dst[0]: the sprite's colour with its alpha scaled
    // by (1 - coverage / 255). Returns false, writing nothing, when the clipped rect is empty
    // or the pitch is too small for its width.
    bool copyVisible(const ScratchRect& rect, std::uint8_t* dst, std::size_t dstPitch) const;

    // Pixels the player cannot see (nonzero: hidden, one byte per pixel, rows packed) no longer
    // count toward the share; the scratching so far is kept. A mask of the wrong size, or one
    // that would hide every counted pixel, shows everything again. Returns whether the share changed.
    bool setHidden(std::vector<std::uint8_t> hidden);

    // Per-pixel state for inspection; (x, y) must be on the surface.
    std::uint8_t coverage(int x, int y) const { return coverage_[index(x, y)]; }
    bool counted(int x, int y) const { return countedMask_[index(x, y)] != 0; }

private:
    // Coverage and mask rows are padded so stamping can work in whole 16-pixel blocks; the
    // padding is never read as pixels.
    static constexpr int kRowSlack = 32;
    std::size_t index(int x, int y) const { return std::size_t(y) * std::size_t(stride_) + std::size_t(x); }
    std::size_t pixelIndex(int x, int y) const { return std::size_t(y) * std::size_t(width_) + std::size_t(x); }
    // A brush wider than twice the card's larger side covers it from anywhere on it; beyond that
    // only memory would grow.
    float maxBrushRadius() const { return 2.0f * float(std::max(width_, height_)) + 2.0f; }
    bool assign(int width, int height, std::span<const std::uint8_t> rgba);
    void rebuildCountedMask();
    bool setAll(std::uint8_t value);
    bool stampAt(float x, float y);
    bool strokeSegment(float x0, float y0, float x1, float y1);
    void addStamp(float x, float y);
    bool applyStamps();
    struct Centre {
        int x;
        int y;
    };
    // What one other stamp leaves of a stamp's rows: on rows nearer the other centre the pixels
    // [nearLo, nearHi) are kept, on rows as near both [tieLo, tieHi), on the others all of them.
    // A row is nearer when sign * (2y - sumY) > 0 and as near when it is 0.
    struct Cut {
        int sign = 0;
        int sumY = 0;
        int nearLo = 0;
        int nearHi = 0;
        int tieLo = 0;
        int tieHi = 0;
    };
    // The cuts of one queued stamp: by its neighbours along the stroke and by the stamp applied
    // last time.
    struct StampCuts {
        Cut cut[3];
        int count = 0;
    };
    // A stamp of a segment whose rows are merged in one pass: its centre, where its strengths lie
    // in the kernel's widened box, and the cut by the stamp applied last time.
    struct Reader {
        int x = 0;
        int y = 0;
        std::ptrdiff_t box = 0;
        Cut cut;
    };
    // Segments of up to this many stamps are merged in one pass per row.
    static constexpr std::size_t kMergedStamps = 8;
    static Cut makeCut(const Centre& self, const Centre& other, bool winsTies);
    void cutStamps(const Centre* applied);
    void growDirty(int x0, int y0, int x1, int y1);

    int width_ = 0;
    int height_ = 0;
    int stride_ = 0;
    ScratchMode mode_ = ScratchMode::Erase;
    std::vector<std::uint8_t> pixels_;
    std::vector<std::uint8_t> coverage_;
    // 0xFF where the pixel counts toward the share, 0 elsewhere; a byte mask keeps stamping branch-free.
    std::vector<std::uint8_t> countedMask_;
    // Out of sight per pixel (width * height, rows packed), or empty: everything is in sight.
    std::vector<std::uint8_t> hidden_;
    std::size_t countedPixels_ = 0;
    std::uint64_t removedSum_ = 0;

    ScratchBrush brush_;
    ScratchKernel kernel_;

    // The stamp centres of the segment being applied, and what each may skip.
    std::vector<Centre> stamps_;
    std::vector<StampCuts> cuts_;
    // One byte per column of a row, or-ed with every change of the stroke being applied; zero
    // between strokes.
    std::vector<std::uint8_t> changes_;
    // Per row of a merged segment, the pixels [rowFrom_, rowTo_) some stamp may change.
    std::vector<int> rowFrom_;
    std::vector<int> rowTo_;

    // The latest stamp applied since the coverage last started over with this brush.
    bool hasLastStamp_ = false;
    Centre lastStamp_{0, 0};

    bool stroking_ = false;
    float lastX_ = 0.0f;
    float lastY_ = 0.0f;

    // Dirty region as inclusive-exclusive bounds; empty while dirtyX0_ >= dirtyX1_.
    int dirtyX0_ = 0;
    int dirtyY0_ = 0;
    int dirtyX1_ = 0;
    int dirtyY1_ = 0;
};

}  // namespace engine
