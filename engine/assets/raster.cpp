#include "engine/assets/raster.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <system_error>

namespace engine::raster {

namespace {

// Frees an SDL surface at scope end.
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// Copies a surface into an Image, converting it to RGBA8 first when it is in another format.
std::shared_ptr<Image> toImage(SDL_Surface* surface, std::string& error) {
  SurfacePtr converted;
  if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
    converted.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) {
      error = std::string("cannot convert the pixels to RGBA: ") + SDL_GetError();
      return nullptr;
    }
    surface = converted.get();
  }
  auto image = std::make_shared<Image>();
  image->width = surface->w;
  image->height = surface->h;
  image->rgba.resize(size_t(surface->w) * size_t(surface->h) * 4);
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  const size_t row = size_t(surface->w) * 4;
  for (int y = 0; y < surface->h; ++y)
    std::memcpy(image->rgba.data() + size_t(y) * row, static_cast<const uint8_t*>(surface->pixels) + size_t(y) * surface->pitch, row);
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  image->version = nextImageVersion();
  return image;
}

}  // namespace

void initCodecs() { IMG_Init(IMG_INIT_PNG); }

std::shared_ptr<Image> rasteriseSvg(std::string_view svg, int width, int height, std::string& error) {
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
  if (!rw) {
    error = SDL_GetError();
    return nullptr;
  }
  SurfacePtr surface(IMG_LoadSizedSVG_RW(rw, width, height));
  SDL_RWclose(rw);
  if (!surface) {
    error = std::string("the SVG rasteriser failed: ") + IMG_GetError();
    return nullptr;
  }
  return toImage(surface.get(), error);
}

std::shared_ptr<Image> decodePng(std::string_view bytes, std::string& error) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) {
    error = SDL_GetError();
    return nullptr;
  }
  SurfacePtr surface(IMG_LoadTyped_RW(rw, 1, "PNG"));
  if (!surface) {
    error = std::string("cannot decode the PNG: ") + IMG_GetError();
    return nullptr;
  }
  return toImage(surface.get(), error);
}

bool writePngAtomically(const Image& image, const std::filesystem::path& file, std::string& error) {
  static std::atomic<unsigned> counter{0};
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height,
                                                        32, image.width * 4, SDL_PIXELFORMAT_RGBA32));
  if (!surface) {
    error = SDL_GetError();
    return false;
  }
  std::filesystem::path tmp = file;
  tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  if (IMG_SavePNG(surface.get(), tmp.c_str()) != 0) {
    error = "cannot write " + tmp.string() + ": " + IMG_GetError();
    std::remove(tmp.c_str());
    return false;
  }
  std::error_code ec;
  std::filesystem::rename(tmp, file, ec);
  if (ec) {
    error = "cannot rename " + tmp.string() + " to " + file.string() + ": " + ec.message();
    std::filesystem::remove(tmp, ec);
    return false;
  }
  return true;
}

std::string contentHash(std::string_view bytes) {
  const SDL_version* v = IMG_Linked_Version();
  char seed[64];
  std::snprintf(seed, sizeof seed, "bloom sprite cache 1; SDL_image %d.%d.%d;", v->major, v->minor, v->patch);
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::string_view s) {
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  };
  mix(seed);
  mix(bytes);
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

uint32_t nextImageVersion() {
  static std::atomic<uint32_t> next{1};
  return next++;
}

}  // namespace engine::raster
