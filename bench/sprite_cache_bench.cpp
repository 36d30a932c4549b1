// The sprite cache on level 4's own sprites at full scale, one thread, in turns within one run: the
// cache as it was (whole rasters stored as PNG) against the cache as it is (trimmed rasters stored
// as zstd-compressed pixels). Cold = rasterise and write the entry; warm = read the entry back.
// The program runs from its build folder's bench/ directory (the game's data is one folder up).
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/assets/raster.h"
#include "engine/assets/resources.h"
#include "engine/assets/sprite.h"
#include "shell/loading.h"

namespace {

using namespace engine;
namespace fs = std::filesystem;
using Wall = std::chrono::steady_clock;

fs::path buildRoot() { return fs::canonical("/proc/self/exe").parent_path().parent_path(); }

std::string readAll(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

struct Svg {
  std::string text;
  int width = 0, height = 0;
};

// Level 4's SVG sprites with their size in reference pixels (the root element's width and height).
std::vector<Svg> levelSprites() {
  std::vector<Svg> out;
  for (const std::string& path : spritePathsOfScene(buildRoot() / "scenes", "Face4_Treatment")) {
    fs::path file = buildRoot() / "assets/Resources" / (path + ".svg");
    if (!fs::exists(file)) continue;
    Svg s{readAll(file)};
    auto attr = [&](const char* name) {
      size_t at = s.text.find(std::string(" ") + name + "=\"");
      return at == std::string::npos ? 0 : std::atoi(s.text.c_str() + at + std::strlen(name) + 3);
    };
    s.width = attr("width"), s.height = attr("height");
    if (s.width > 0 && s.height > 0) out.push_back(std::move(s));
  }
  return out;
}

double seconds(Wall::time_point since) { return std::chrono::duration<double>(Wall::now() - since).count(); }

}  // namespace

int main() {
  raster::initCodecs();
  Resources::setRoot(buildRoot() / "assets");
  std::vector<Svg> sprites = levelSprites();
  fs::path dir = fs::temp_directory_path() / ("bloom_bench_cache_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  double coldPng = 0, coldZst = 0, warmPng = 0, warmZst = 0;
  size_t bytesPng = 0, bytesZst = 0;
  const int rounds = 3;
  std::string error;
  for (int round = 0; round < rounds; ++round)
    for (size_t i = 0; i < sprites.size(); ++i) {
      const Svg& s = sprites[i];
      fs::path png = dir / (std::to_string(i) + ".png"), zst = dir / (std::to_string(i) + ".zst");
      auto t = Wall::now();
      auto whole = raster::rasteriseSvg(s.text, s.width, s.height, error);
      raster::writePngAtomically(*whole, png, error);
      coldPng += seconds(t);

      t = Wall::now();
      auto fresh = raster::rasteriseSvg(s.text, s.width, s.height, error);
      auto kept = raster::trim(fresh);
      raster::writeFileAtomically(raster::encodeCacheEntry(*kept), zst, error);
      coldZst += seconds(t);

      t = Wall::now();
      auto fromPng = raster::decodePng(readAll(png), error);
      warmPng += seconds(t);
      t = Wall::now();
      auto fromZst = raster::decodeCacheEntry(readAll(zst), error);
      warmZst += seconds(t);
      if (!fromPng || !fromZst || untrimmed(fromZst)->rgba != fromPng->rgba) {
        std::fprintf(stderr, "sprite %zu does not read back the same from both caches\n", i);
        return 1;
      }
      if (round == 0) bytesPng += fs::file_size(png), bytesZst += fs::file_size(zst);
    }
  fs::remove_all(dir);
  std::printf("level 4: %zu sprites at full scale, %d rounds, one thread\n", sprites.size(), rounds);
  std::printf("cold (rasterise + write):  PNG %7.1f ms   trimmed zstd %7.1f ms   %.2fx faster\n", 1e3 * coldPng / rounds,
              1e3 * coldZst / rounds, coldPng / coldZst);
  std::printf("warm (read back):          PNG %7.1f ms   trimmed zstd %7.1f ms   %.2fx faster\n", 1e3 * warmPng / rounds,
              1e3 * warmZst / rounds, warmPng / warmZst);
  std::printf("cache size:                PNG %7.1f MB   trimmed zstd %7.1f MB\n", bytesPng / 1e6, bytesZst / 1e6);
  return 0;
}
