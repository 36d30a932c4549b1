#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/assets/sprite.h"

// Pixel work behind sprites: rasterising SVG, decoding and encoding PNG, trimming, the disk cache.
// Each call works on its own data only, so workers may run them side by side. SDL_image's SVG
// loader parses and rasterises into memory it allocates per call (nanosvg keeps no global state)
// and reports errors through SDL's per-thread error text; libpng keeps its state per stream.
namespace engine::raster {

// Makes SDL_image's PNG codec ready; call once on the main thread before any worker decodes.
void initCodecs();

// Rasterises an SVG document to `width` x `height` device pixels (the rasteriser keeps the aspect
// ratio, so one side may come out a pixel off). Nothing, with a reason, on failure. With `trimmed`
// the result is what trim() would make of it, without a whole copy in between.
std::shared_ptr<Image> rasteriseSvg(std::string_view svg, int width, int height, std::string& error, bool trimmed = false);

// Decodes PNG bytes to RGBA8 straight alpha. Nothing, with a reason, on failure. `trimmed` as above.
std::shared_ptr<Image> decodePng(std::string_view bytes, std::string& error, bool trimmed = false);

// Writes `image` as a PNG at `file` through a temporary file and a rename, so a reader never
// sees a partly written entry.
bool writePngAtomically(const Image& image, const std::filesystem::path& file, std::string& error);

// The image cut down to the box of its visible pixels (alpha above 0) with one transparent pixel
// kept around it where the picture has one, so that smooth scaling samples the same edge as the
// whole picture would. A fully transparent image keeps one pixel. Nothing is copied when trimming
// would save less than an eighth of the pixels.
std::shared_ptr<const Image> trim(std::shared_ptr<const Image> image);

// A disk-cache entry: a small header (size, trim box) and the pixels compressed with zstd at a
// fast level, so reading one back costs about a memory copy. decodeCacheEntry checks every field
// and gives nothing, with a reason, on a damaged or foreign entry.
std::string encodeCacheEntry(const Image& image);
std::shared_ptr<Image> decodeCacheEntry(std::string_view bytes, std::string& error);

// Writes bytes at `file` through a temporary file of this process and a rename, so a reader
// never sees a partly written entry and two processes never share a temporary name.
bool writeFileAtomically(std::string_view bytes, const std::filesystem::path& file, std::string& error);

// A 64-bit hash of the bytes together with the rasteriser's version, as 16 hex digits: a cache
// entry made by another version of the rasteriser never matches.
std::string contentHash(std::string_view bytes);

// A fresh value for Image::version.
uint32_t nextImageVersion();

}  // namespace engine::raster
