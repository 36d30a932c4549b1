#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/math.h"

namespace engine {

// Decoded pixels: RGBA8, straight alpha, rows top to bottom.
//
// A sprite's raster may be trimmed to the box that holds its visible pixels: then `width` x
// `height` is that box, which sits at (`left`, `top`) inside the full picture of `fullWidth` x
// `fullHeight`. Everything outside the box is fully transparent. An untrimmed image has full
// size 0 x 0 and is its own full picture.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgba;
  uint32_t version = 0;  // changes whenever the pixels are replaced
  int left = 0, top = 0;
  int fullWidth = 0, fullHeight = 0;

  bool trimmed() const { return fullWidth > 0 && fullHeight > 0; }
  int pictureWidth() const { return trimmed() ? fullWidth : width; }
  int pictureHeight() const { return trimmed() ? fullHeight : height; }
};

// The full picture of an image: the image itself when it is not trimmed, else a copy with the
// transparent margin put back (for code that works on the whole picture, as scratch cards do).
std::shared_ptr<const Image> untrimmed(std::shared_ptr<const Image> image);

// The alpha (0..255) of an image's whole picture at (u, v), both 0..1 from its top left; a trimmed
// image reads 0 in its margin. Outside 0..1: 0.
uint8_t pictureAlphaAt(const Image& image, float u, float v);

// A sprite loaded by resource path ("Obj/Ch3_Bg" -> assets/Resources/Obj/Ch3_Bg.svg or .png).
// Its size is given in reference pixels (the 1080 x 1920 portrait reference; 100 per world unit);
// the pixels are rasterised at the current raster scale (device pixels per reference pixel).
class Sprite {
 public:
  virtual ~Sprite() = default;
  const std::string& path() const { return path_; }
  // The sprite's name: its file's stem.
  const std::string& name() const { return name_; }
  // Size in reference pixels.
  Vec2 size() const { return size_; }
  // Size in world units (size / pixelsPerUnit).
  Vec2 worldSize() const { return size_ / pixelsPerUnit_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // Pivot in 0..1 of the sprite, x from the left, y from the top; the centre unless metadata says otherwise.
  Vec2 pivot() const { return pivot_; }
  // The pixels at the current raster scale; blocks until a worker has finished decoding them.
  virtual std::shared_ptr<const Image> image() const = 0;
  // True when image() would return at once; asks for the pixels when nobody has yet.
  virtual bool ready() const { return true; }
  // Names the raster image() gives now, without making it: it changes whenever the pixels do
  // (another raster scale, pixels made again). 0: unknown, ask image().
  virtual uint64_t rasterId() const { return 0; }
  // The pixels are on the screen's texture now: the sprite may let go of its own copy and make it
  // again if image() is asked later (a scratch card built from it).
  virtual void releasePixels() const {}

 protected:
  std::string path_, name_;
  Vec2 size_;
  float pixelsPerUnit_ = 100;
  Vec2 pivot_{0.5f, 0.5f};
};

using SpriteRef = std::shared_ptr<const Sprite>;

// Sprites in scene data: a resource path ("Obj/Ch3_Bg") or null. Loaded through the process-wide
// Resources; an unknown or refused path is reported through the load context.
template <>
struct FieldCodec<SpriteRef> {
  static const char* typeName() { return "sprite (resource path \"Folder/Name\" or null)"; }
  static void load(SpriteRef& v, const json& j, LoadContext& ctx);
  static json save(const SpriteRef& v);
  static void copy(SpriteRef& d, const SpriteRef& s, const CloneMap&) { d = s; }
};

}  // namespace engine
