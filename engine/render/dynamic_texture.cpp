#include "engine/render/dynamic_texture.h"

#include <algorithm>
#include <cstring>

namespace engine {

// A transparent picture.
DynamicTexture::DynamicTexture(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)), pixels_(size_t(width_) * height_ * 4, 0) {}

// Copies the part of the block that lands inside the picture and marks it changed.
void DynamicTexture::update(int x, int y, int w, int h, const uint8_t* rgba, int pitch) {
  if (!rgba || w <= 0 || h <= 0) return;
  int x0 = std::max(x, 0), y0 = std::max(y, 0);
  int x1 = std::min(x + w, width_), y1 = std::min(y + h, height_);
  if (x0 >= x1 || y0 >= y1) return;
  for (int row = y0; row < y1; ++row) {
    const uint8_t* src = rgba + size_t(row - y) * pitch + size_t(x0 - x) * 4;
    std::memcpy(&pixels_[(size_t(row) * width_ + x0) * 4], src, size_t(x1 - x0) * 4);
  }
  markDirty({x0, y0, x1 - x0, y1 - y0});
}

// Replaces every pixel; a buffer of the wrong length is ignored.
void DynamicTexture::setPixels(const std::vector<uint8_t>& rgba) {
  if (rgba.size() != pixels_.size()) return;
  pixels_ = rgba;
  markDirty({0, 0, width_, height_});
}

// Hands the changed rectangle to the uploader.
DynamicTexture::Region DynamicTexture::takeDirty() {
  Region r = dirty_;
  dirty_ = {};
  return r;
}

// Grows the changed rectangle to hold r.
void DynamicTexture::markDirty(Region r) {
  ++revision_;
  if (dirty_.empty()) {
    dirty_ = r;
    return;
  }
  int x0 = std::min(dirty_.x, r.x), y0 = std::min(dirty_.y, r.y);
  int x1 = std::max(dirty_.x + dirty_.w, r.x + r.w), y1 = std::max(dirty_.y + dirty_.h, r.y + r.h);
  dirty_ = {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine
