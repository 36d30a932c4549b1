#pragma once
#include <SDL.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/render/display.h"
#include "engine/render/draw_list.h"
#include "engine/render/text_cache.h"
#include "engine/render/texture_cache.h"

namespace engine {

class Runtime;

// One SDL draw call: a textured rectangle (SDL_RenderCopyF, or SDL_RenderCopyExF when rotated or
// mirrored), or when vertexCount > 0 a triangle list from the batch's vertices (radial fills,
// skewed quads). Colours are applied as texture colour and alpha modulation.
struct DrawCall {
  SDL_Texture* texture = nullptr;
  SDL_Rect src{};
  SDL_FRect dst{};
  double angle = 0;  // degrees clockwise on screen
  SDL_FPoint center{};
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  SDL_Color color{255, 255, 255, 255};
  SDL_BlendMode blend = SDL_BLENDMODE_BLEND;  // none for opaque pictures drawn at full alpha
  int firstVertex = 0, vertexCount = 0;
};

// The SDL calls of one frame, in order.
struct DrawBatch {
  SDL_Color clear{0, 0, 0, 255};
  std::vector<DrawCall> calls;
  std::vector<SDL_Vertex> vertices;
};

// Draws the loaded scenes on a display: builds the draw list (see draw_list.h), turns it into SDL
// calls and issues them. Owns the textures it makes, so it must not outlive its display.
class Renderer {
 public:
  // The font defaults to assets/fonts/Quicksand-Bold.ttf next to the executable, else under the
  // working folder (tests run from the build folder).
  explicit Renderer(Display& display, std::string fontFile = {});
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The most recently made renderer that is still alive.
  static Renderer* current();

  // Draws the runtime's scenes as they are now (no present).
  void draw(const Runtime& rt);
  // When on, every draw that finds the screen's scale changed sets the sprites' raster scale
  // (Resources::setRasterScale) to device pixels per reference pixel, so pictures stay sharp on
  // any screen. Off by default: it reaches the process-wide resource store, which tests keep out of.
  void followRasterScale(bool on) { followRasterScale_ = on; }
  // On by default: calls wholly off screen are dropped, and so is everything a fully opaque
  // picture covering the whole screen hides. Off only to compare pictures with and without it.
  void setCulling(bool on) { culling_ = on; }
  void present() { display_.present(); }
  // Adds a Draw-phase system to the runtime that draws and presents every frame.
  void install(Runtime& rt);

  // Draws the runtime's current state and writes it to a PNG file.
  bool saveScreenshot(const std::string& path, const Runtime& rt);
  // Draws and reads back the picture as RGBA8.
  Image capture(const Runtime& rt);

  Display& display() { return display_; }
  const DrawList& drawList() const { return list_; }
  const DrawBatch& batch() const { return batch_; }
  TextureCache& textures() { return textures_; }
  TextCache& texts() { return texts_; }

  // Turns a draw list into SDL calls (textures uploaded, text rasterised); draw() = build + this + submit.
  void prepare(const DrawList& list);
  // Issues the prepared calls.
  void submit();

 private:
  void addQuad(const TextureRef& tex, const ScreenQuad& q, Color c);
  void addTriangles(const TextureRef& tex, const ScreenQuad& q, const std::vector<Vec2>& points, const Rect& uvWindow, Color c);
  void addRadial(const TextureRef& tex, const ScreenQuad& q, float amount, int origin, bool clockwise, Color c);
  void addSprite(const DrawItem& it);
  void addImage(const DrawItem& it);
  void addText(const DrawItem& it, float canvasScale);
  bool offScreen(const Rect& bounds) const;
  void dropHiddenBy(size_t callsBefore);

  Display& display_;
  TextureCache textures_;
  TextCache texts_;
  DrawList list_;
  DrawBatch batch_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  bool followRasterScale_ = false;
  bool culling_ = true;
  Vec2 screen_;
  float rasterScale_ = 0;
  Renderer* previous_;
};

// Writes the current frame of the current runtime to PNG through the current renderer (tests and
// the autoplay bot); false without a renderer or when writing fails.
bool saveScreenshot(const std::string& path);

}  // namespace engine
