#pragma once
#include <map>
#include <string>
#include <unordered_map>

#include "engine/core/handle.h"
#include "engine/render/ui_text.h"

struct SDL_Renderer;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

// Rasterised captions for one SDL renderer: each UiText keeps its texture until its text, pixel
// size, wrap width or alignment changes. Text is drawn white and tinted when it is drawn.
class TextCache {
 public:
  struct Entry {
    AliveToken owner;
    std::string text;
    int pixelSize = 0, wrapWidth = 0;
    TextAlign align = TextAlign::MiddleCenter;
    SDL_Texture* texture = nullptr;
    int width = 0, height = 0;  // pixels
  };

  TextCache(SDL_Renderer* renderer, std::string fontFile);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The rasterised text of `t` at a font size in pixels, lines wrapped at wrapWidth pixels
  // (0: only at line breaks); nullptr for empty text or a missing font.
  const Entry* get(const UiText& t, int pixelSize, int wrapWidth);
  void setFontFile(std::string path);
  // Frees the textures of texts that are gone.
  void purge();
  int renders() const { return renders_; }

 private:
  TTF_Font* font(int pixelSize);

  SDL_Renderer* renderer_;
  std::string fontFile_;
  bool fontFailed_ = false;
  std::map<int, TTF_Font*> fonts_;
  std::unordered_map<const UiText*, Entry> entries_;
  int renders_ = 0;
};

}  // namespace engine
