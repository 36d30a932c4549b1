#include "engine/render/text_cache.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/core/log.h"

namespace engine {

namespace {

// Line alignment inside a wrapped block, from the element's alignment.
int wrappedAlign(TextAlign a) {
  switch (a) {
    case TextAlign::UpperLeft: case TextAlign::MiddleLeft: case TextAlign::LowerLeft: return TTF_WRAPPED_ALIGN_LEFT;
    case TextAlign::UpperRight: case TextAlign::MiddleRight: case TextAlign::LowerRight: return TTF_WRAPPED_ALIGN_RIGHT;
    default: return TTF_WRAPPED_ALIGN_CENTER;
  }
}

}  // namespace

// Starts SDL_ttf (reference counted) for this cache's lifetime.
TextCache::TextCache(SDL_Renderer* renderer, std::string fontFile) : renderer_(renderer), fontFile_(std::move(fontFile)) {
  if (TTF_Init() != 0) Log::error(std::string("text rendering is unavailable: ") + TTF_GetError());
}

// Frees textures and fonts, then releases SDL_ttf.
TextCache::~TextCache() {
  for (auto& [k, e] : entries_)
    if (e.texture) SDL_DestroyTexture(e.texture);
  for (auto& [k, f] : fonts_) TTF_CloseFont(f);
  TTF_Quit();
}

// Switches the font; every caption is rasterised again.
void TextCache::setFontFile(std::string path) {
  for (auto& [k, f] : fonts_) TTF_CloseFont(f);
  fonts_.clear();
  for (auto& [k, e] : entries_) e.pixelSize = 0;
  fontFile_ = std::move(path);
  fontFailed_ = false;
}

// The font at one pixel size, opened once; a missing font file is reported once.
TTF_Font* TextCache::font(int pixelSize) {
  auto it = fonts_.find(pixelSize);
  if (it != fonts_.end()) return it->second;
  if (fontFailed_) return nullptr;
  TTF_Font* f = TTF_OpenFont(fontFile_.c_str(), pixelSize);
  if (!f) {
    fontFailed_ = true;
    Log::error("could not open the font '" + fontFile_ + "': " + TTF_GetError());
    return nullptr;
  }
  fonts_[pixelSize] = f;
  return f;
}

// Re-rasterises only when something that shapes the picture changed.
const TextCache::Entry* TextCache::get(const UiText& t, int pixelSize, int wrapWidth) {
  if (t.text.empty() || pixelSize <= 0) return nullptr;
  Entry& e = entries_[&t];
  if (e.owner == t.aliveToken() && e.texture && e.text == t.text && e.pixelSize == pixelSize &&
      e.wrapWidth == wrapWidth && e.align == t.alignment)
    return &e;
  if (e.texture) SDL_DestroyTexture(e.texture);
  e = Entry{t.aliveToken(), t.text, pixelSize, wrapWidth, t.alignment};
  TTF_Font* f = font(pixelSize);
  if (!f) return nullptr;
  TTF_SetFontWrappedAlign(f, wrappedAlign(t.alignment));
  SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(f, t.text.c_str(), SDL_Color{255, 255, 255, 255}, std::max(0, wrapWidth));
  if (!s) {
    Log::error(std::string("could not render text: ") + TTF_GetError());
    return nullptr;
  }
  e.texture = SDL_CreateTextureFromSurface(renderer_, s);
  e.width = s->w;
  e.height = s->h;
  SDL_FreeSurface(s);
  if (!e.texture) return nullptr;
  SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(e.texture, SDL_ScaleModeLinear);
  renders_++;
  return &e;
}

// Drops captions whose component was destroyed.
void TextCache::purge() {
  std::erase_if(entries_, [](auto& kv) {
    if (kv.second.owner && *kv.second.owner) return false;
    if (kv.second.texture) SDL_DestroyTexture(kv.second.texture);
    return true;
  });
}

}  // namespace engine
