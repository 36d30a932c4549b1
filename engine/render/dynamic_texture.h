#pragma once
#include <cstdint>
#include <vector>

namespace engine {

// Pixels that change while they are on screen (a scratch card being rubbed). The owner keeps the
// full RGBA8 picture here and replaces rectangles of it; the renderer uploads only the rectangle
// that changed since its last upload. A sprite renderer or UI image shows it in place of its
// sprite's picture, keeping the sprite's size and pivot.
class DynamicTexture {
 public:
  struct Region {
    int x = 0, y = 0, w = 0, h = 0;
    bool empty() const { return w <= 0 || h <= 0; }
    bool operator==(const Region&) const = default;
  };

  // A transparent picture of the given size in pixels (clamped to at least 1 x 1).
  DynamicTexture(int width, int height);

  int width() const { return width_; }
  int height() const { return height_; }
  // RGBA8, straight alpha, rows top to bottom, width * 4 bytes each.
  const std::vector<uint8_t>& pixels() const { return pixels_; }

  // Copies a w x h block of RGBA8 pixels (`pitch` bytes per source row) to (x, y); the part that
  // falls outside the picture is dropped.
  void update(int x, int y, int w, int h, const uint8_t* rgba, int pitch);
  // Replaces the whole picture (same size).
  void setPixels(const std::vector<uint8_t>& rgba);

  // The rectangle changed since the last takeDirty (the union of every update).
  Region dirty() const { return dirty_; }
  // Returns the changed rectangle and forgets it; the renderer calls this when it uploads.
  Region takeDirty();
  // Bumped by every change; lets a consumer see that something changed without taking it.
  uint64_t revision() const { return revision_; }

  // Where the picture can show anything: outside this box every pixel stays transparent, so the
  // renderer draws only the box. Empty (the default) means the whole picture.
  void setContentBox(Region box) { content_ = box; }
  Region contentBox() const { return content_; }

 private:
  void markDirty(Region r);

  int width_, height_;
  std::vector<uint8_t> pixels_;
  Region dirty_;
  Region content_;
  uint64_t revision_ = 0;
};

}  // namespace engine
