#pragma once
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/render/dynamic_texture.h"
#include "engine/render/rect.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

// A texture with what drawing it needs to know.
struct TextureRef {
  SDL_Texture* texture = nullptr;
  int width = 0, height = 0;
  bool opaque = false;  // every pixel fully opaque: drawn without blending when its alpha is 1
  // The part of the whole picture the texture holds, in 0..1 (u right, v up): less than the whole
  // for a trimmed sprite, whose transparent margin has no texels.
  Rect uv{{0, 0}, {1, 1}};
  // The texels that hold that part (w 0: the whole texture): a dynamic picture's content box.
  struct TexelBox {
    int x = 0, y = 0, w = 0, h = 0;
  };
  TexelBox texels{};
  explicit operator bool() const { return texture != nullptr; }
  bool whole() const { return uv == Rect{{0, 0}, {1, 1}}; }
};

// GPU (or software) textures of sprites and dynamic textures for one SDL renderer. A sprite's
// picture is uploaded once per (sprite, image version); a dynamic texture uploads only the
// rectangle that changed. Textures of sprites that no longer exist are freed by purge().
class TextureCache {
 public:
  struct Stats {
    int spriteUploads = 0;         // whole pictures uploaded
    int64_t dynamicPixels = 0;     // pixels sent for dynamic textures
  };

  explicit TextureCache(SDL_Renderer* renderer);
  ~TextureCache();
  TextureCache(const TextureCache&) = delete;
  TextureCache& operator=(const TextureCache&) = delete;

  // The texture of a sprite's current picture (empty when it has no pixels).
  TextureRef sprite(const SpriteRef& sprite);
  // The texture of a dynamic picture, brought up to date.
  TextureRef dynamic(const std::shared_ptr<DynamicTexture>& tex);
  // A plain white texture for untextured UI images.
  TextureRef white();

  // Frees the textures of sprites and dynamic pictures that are gone.
  void purge();
  size_t size() const { return sprites_.size() + dynamics_.size(); }
  // The pixel bytes of every texture held now (4 per texel), what the pictures on screen cost.
  size_t textureBytes() const;
  const Stats& stats() const { return stats_; }

 private:
  struct SpriteEntry {
    std::weak_ptr<const Sprite> sprite;
    std::weak_ptr<const Image> image;
    uint32_t version = 0;
    uint64_t raster = 0;  // the sprite's raster id when it has one (then its pixels need not stay)
    TextureRef ref;
  };
  struct DynamicEntry {
    std::weak_ptr<DynamicTexture> source;
    TextureRef ref;
    uint64_t revision = 0;
  };
  void upload(SDL_Texture* tex, int x, int y, int w, int h, const uint8_t* rgba, int pitch);

  SDL_Renderer* renderer_;
  std::unordered_map<const Sprite*, SpriteEntry> sprites_;
  std::unordered_map<const DynamicTexture*, DynamicEntry> dynamics_;
  TextureRef white_;
  std::vector<uint8_t> scratch_;
  Stats stats_;
};

}  // namespace engine
