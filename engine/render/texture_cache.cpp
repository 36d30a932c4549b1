#include "engine/render/texture_cache.h"

#include <algorithm>

#include <SDL.h>

#include "engine/core/log.h"

namespace engine {

namespace {

// Textures are kept in the format SDL's software blitters handle fastest; pixels are converted
// from the RGBA8 byte order of our images when they are uploaded.
constexpr Uint32 kTextureFormat = SDL_PIXELFORMAT_ARGB8888;

// A blended, smoothly scaled texture.
SDL_Texture* makeTexture(SDL_Renderer* r, int w, int h, int access) {
  SDL_Texture* t = SDL_CreateTexture(r, kTextureFormat, access, w, h);
  if (!t) {
    Log::error(std::string("could not create a ") + std::to_string(w) + "x" + std::to_string(h) + " texture: " + SDL_GetError());
    return nullptr;
  }
  SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  return t;
}

// Whether every pixel of an RGBA8 picture is fully opaque.
bool allOpaque(const Image& img) {
  for (size_t i = 3; i < img.rgba.size(); i += 4)
    if (img.rgba[i] != 255) return false;
  return true;
}

}  // namespace

TextureCache::TextureCache(SDL_Renderer* renderer) : renderer_(renderer) {}

// Frees every texture this cache made.
TextureCache::~TextureCache() {
  for (auto& [k, e] : sprites_)
    if (e.ref) SDL_DestroyTexture(e.ref.texture);
  for (auto& [k, e] : dynamics_)
    if (e.ref) SDL_DestroyTexture(e.ref.texture);
  if (white_) SDL_DestroyTexture(white_.texture);
}

// Converts a block of RGBA8 pixels and writes it into a region of the texture, a band of rows at
// a time, so the converted copy stays small however large the picture.
void TextureCache::upload(SDL_Texture* tex, int x, int y, int w, int h, const uint8_t* rgba, int pitch) {
  constexpr size_t kBandBytes = 256 * 1024;
  const int band = std::max(1, int(kBandBytes / (size_t(w) * 4)));
  scratch_.resize(size_t(w) * size_t(std::min(band, h)) * 4);
  for (int row = 0; row < h; row += band) {
    const int rows = std::min(band, h - row);
    SDL_ConvertPixels(w, rows, SDL_PIXELFORMAT_RGBA32, rgba + size_t(row) * size_t(pitch), pitch, kTextureFormat, scratch_.data(), w * 4);
    SDL_Rect rect{x, y + row, w, rows};
    SDL_UpdateTexture(tex, &rect, scratch_.data(), w * 4);
  }
}

// Looks the sprite up; uploads again only when its picture was replaced.
TextureRef TextureCache::sprite(const SpriteRef& sprite) {
  if (!sprite) return {};
  // A sprite that names its raster is looked up by that name, without its pixels.
  if (uint64_t id = sprite->rasterId()) {
    auto it = sprites_.find(sprite.get());
    if (it != sprites_.end() && it->second.ref && it->second.raster == id && it->second.sprite.lock() == sprite) return it->second.ref;
  }
  std::shared_ptr<const Image> img = sprite->image();
  if (!img || img->width <= 0 || img->height <= 0 || img->rgba.size() < size_t(img->width) * img->height * 4) return {};
  SpriteEntry& e = sprites_[sprite.get()];
  bool sameSprite = e.sprite.lock() == sprite;
  if (sameSprite && e.ref && e.image.lock() == img && e.version == img->version) return e.ref;
  if (e.ref && (!sameSprite || e.ref.width != img->width || e.ref.height != img->height)) {
    SDL_DestroyTexture(e.ref.texture);
    e.ref = {};
  }
  if (!e.ref) e.ref = {makeTexture(renderer_, img->width, img->height, SDL_TEXTUREACCESS_STATIC), img->width, img->height};
  if (!e.ref) return {};
  upload(e.ref.texture, 0, 0, img->width, img->height, img->rgba.data(), img->width * 4);
  e.ref.opaque = allOpaque(*img);
  e.ref.uv = {{0, 0}, {1, 1}};
  if (img->trimmed()) {
    float fw = float(img->fullWidth), fh = float(img->fullHeight);
    e.ref.uv = {{img->left / fw, 1 - (img->top + img->height) / fh}, {(img->left + img->width) / fw, 1 - img->top / fh}};
  }
  e.sprite = sprite;
  e.image = img;
  e.version = img->version;
  e.raster = sprite->rasterId();
  stats_.spriteUploads++;
  // The texture holds the picture now; the sprite's own copy is not needed for drawing.
  if (e.raster) sprite->releasePixels();
  return e.ref;
}

// Creates the texture on first use, then sends only the changed rectangle.
TextureRef TextureCache::dynamic(const std::shared_ptr<DynamicTexture>& tex) {
  if (!tex) return {};
  DynamicEntry& e = dynamics_[tex.get()];
  if (e.ref && e.source.lock() != tex) {
    SDL_DestroyTexture(e.ref.texture);
    e.ref = {};
  }
  if (!e.ref) {
    e.ref = {makeTexture(renderer_, tex->width(), tex->height(), SDL_TEXTUREACCESS_STREAMING), tex->width(), tex->height()};
    if (!e.ref) return {};
    e.source = tex;
    tex->takeDirty();
    upload(e.ref.texture, 0, 0, tex->width(), tex->height(), tex->pixels().data(), tex->width() * 4);
    stats_.dynamicPixels += int64_t(tex->width()) * tex->height();
  } else if (e.revision != tex->revision()) {
    DynamicTexture::Region r = tex->takeDirty();
    if (!r.empty()) {
      const uint8_t* first = tex->pixels().data() + (size_t(r.y) * tex->width() + r.x) * 4;
      upload(e.ref.texture, r.x, r.y, r.w, r.h, first, tex->width() * 4);
      stats_.dynamicPixels += int64_t(r.w) * r.h;
    }
  }
  e.revision = tex->revision();
  TextureRef ref = e.ref;
  DynamicTexture::Region box = tex->contentBox();
  if (!box.empty() && box.x >= 0 && box.y >= 0 && box.x + box.w <= ref.width && box.y + box.h <= ref.height) {
    float w = float(ref.width), h = float(ref.height);
    ref.uv = {{box.x / w, 1 - (box.y + box.h) / h}, {(box.x + box.w) / w, 1 - box.y / h}};
    ref.texels = {box.x, box.y, box.w, box.h};
  }
  return ref;
}

// One white pixel, stretched.
TextureRef TextureCache::white() {
  if (!white_) {
    white_ = {makeTexture(renderer_, 1, 1, SDL_TEXTUREACCESS_STATIC), 1, 1, true};
    const uint8_t px[4] = {255, 255, 255, 255};
    if (white_) upload(white_.texture, 0, 0, 1, 1, px, 4);
  }
  return white_;
}

size_t TextureCache::textureBytes() const {
  size_t n = 0;
  for (auto& [k, e] : sprites_) n += size_t(e.ref.width) * e.ref.height * 4;
  for (auto& [k, e] : dynamics_) n += size_t(e.ref.width) * e.ref.height * 4;
  return n;
}

// Drops entries whose sprite or picture no longer exists.
void TextureCache::purge() {
  auto gone = [](auto& kv, bool expired) {
    if (!expired && kv.second.ref) return false;
    if (kv.second.ref) SDL_DestroyTexture(kv.second.ref.texture);
    return true;
  };
  std::erase_if(sprites_, [&](auto& kv) { return gone(kv, kv.second.sprite.expired()); });
  std::erase_if(dynamics_, [&](auto& kv) { return gone(kv, kv.second.source.expired()); });
}

}  // namespace engine
