#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/sprite.h"

// Pixel work behind sprites: rasterising SVG, decoding and encoding PNG, the disk-cache key.
// Each call works on its own data only, so workers may run them side by side. SDL_image's SVG
// loader parses and rasterises into memory it allocates per call (nanosvg keeps no global state)
// and reports errors through SDL's per-thread error text; libpng keeps its state per stream.
namespace engine::raster {

// Makes SDL_image's PNG codec ready; call once on the main thread before any worker decodes.
void initCodecs();

// Rasterises an SVG document to `width` x `height` device pixels (the rasteriser keeps the aspect
// ratio, so one side may come out a pixel off). Nothing, with a reason, on failure.
std::shared_ptr<Image> rasteriseSvg(std::string_view svg, int width, int height, std::string& error);

// Decodes PNG bytes to RGBA8 straight alpha. Nothing, with a reason, on failure.
std::shared_ptr<Image> decodePng(std::string_view bytes, std::string& error);

// Writes `image` as a PNG at `file` through a temporary file and a rename, so a reader never
// sees a partly written entry.
bool writePngAtomically(const Image& image, const std::filesystem::path& file, std::string& error);

// A 64-bit hash of the bytes together with the rasteriser's version, as 16 hex digits: a cache
// entry made by another version of the rasteriser never matches.
std::string contentHash(std::string_view bytes);

// A fresh value for Image::version.
uint32_t nextImageVersion();

}  // namespace engine::raster
