#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/sprite.h"

namespace engine {

// A resource that cannot be given: not found, refused (its path leaves the assets folder), or
// unreadable. The message names the resource path and what was looked for.
struct ResourceError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// What a store has done since it was made; tests and benchmarks read it.
struct ResourceStats {
  int spritesLoaded = 0;  // sprites made by path (a cached one counts once)
  int svgRasterised = 0;  // SVG documents rasterised
  int pngDecoded = 0;     // PNG resources decoded
  int cacheHits = 0;      // rasters read back from the disk cache instead of rasterised
  int cacheRejected = 0;  // disk cache entries found unusable (damaged, wrong size) and replaced
  int cacheWritten = 0;   // rasters written to the disk cache
  int failed = 0;         // images that could not be made (an empty image was given instead)
};

struct ResourceOptions {
  std::filesystem::path root;      // the assets folder; empty: <executable's folder>/assets
  std::filesystem::path cacheDir;  // the raster cache; empty: the player's data folder + "cache"
  bool diskCache = true;
  float rasterScale = 1.0f;        // device pixels per reference pixel
  int workers = 0;                 // rasterising threads; 0: from the core count (1 to 4)
  bool trimRasters = true;         // keep only the box of visible pixels (see Image)
  bool workerThreads = true;       // false: the main thread rasterises (always so in a build without threads)
};

namespace detail {
class Loader;
class LoadedSprite;
}  // namespace detail

// Resources by path under <root>/Resources: sprites (.svg or .png, with an optional .json sidecar
// giving the pivot) and, through resolve(), any other file kind. Sprites are made on the calling
// (main) thread from their file's header and rasterised on worker threads, once per raster scale;
// rasters are kept in a disk cache keyed by the file's content and the pixel size.
class ResourceStore {
 public:
  explicit ResourceStore(ResourceOptions options = {});
  ~ResourceStore();
  ResourceStore(const ResourceStore&) = delete;
  ResourceStore& operator=(const ResourceStore&) = delete;

  const std::filesystem::path& root() const { return root_; }
  // Points the store at another assets folder; sprites already handed out keep working.
  void setRoot(std::filesystem::path root);
  // The raster cache folder in use (the default is worked out on first need), empty when off.
  std::filesystem::path cacheDir();
  void setCacheDir(std::filesystem::path dir);
  void setDiskCache(bool on);
  float rasterScale() const;
  // Device pixels per reference pixel (0.5 for a 540 x 960 window); sprites in use start
  // rasterising at the new scale at once.
  void setRasterScale(float scale);

  // The file for a resource path: <root>/<folder>/<path><ext> for the first extension that
  // exists. Throws ResourceError when none does or when the path is refused: empty, absolute,
  // with backslashes, empty, "." or ".." components, or leading (by a link) out of the folder.
  std::filesystem::path resolve(std::string_view path, const std::vector<std::string>& extensions,
                                std::string_view folder = "Resources") const;

  // The sprite at a resource path ("Obj/Ch3_Bg"); the same path gives the same sprite. Throws
  // ResourceError with the path and what was looked for.
  SpriteRef sprite(std::string_view path);
  // Like sprite(), but gives nullptr: the reason goes to `error` when given, else to the log.
  SpriteRef trySprite(std::string_view path, std::string* error = nullptr);
  // Starts rasterising these sprites at the current scale without waiting; missing ones are
  // logged and skipped. Keep the result to keep the sprites.
  std::vector<SpriteRef> preload(const std::vector<std::string>& paths);
  // Forgets cached sprites that nobody else holds, so their pixels can be freed.
  void releaseUnused();
  // Waits until every queued raster, decode and cache write has finished.
  void waitIdle();
  // Where there are no worker threads (a browser build), does queued rasters on the calling thread
  // until `seconds` have passed (at least one); false when nothing was queued. Elsewhere it does nothing.
  bool workInline(double seconds);
  ResourceStats stats() const;
  size_t cachedSprites() const { return sprites_.size(); }

  static std::filesystem::path defaultRoot();
  static std::filesystem::path defaultCacheDir();

 private:
  std::shared_ptr<detail::LoadedSprite> load(std::string_view path);

  std::shared_ptr<detail::Loader> loader_;
  std::filesystem::path root_;
  std::map<std::string, std::shared_ptr<detail::LoadedSprite>, std::less<>> sprites_;
};

// The process-wide store, as the game and scene data reach it.
class Resources {
 public:
  static ResourceStore& store();
  static SpriteRef sprite(std::string_view path) { return store().sprite(path); }
  static SpriteRef trySprite(std::string_view path, std::string* error = nullptr) { return store().trySprite(path, error); }
  static std::vector<SpriteRef> preload(const std::vector<std::string>& paths) { return store().preload(paths); }
  static std::filesystem::path resolve(std::string_view path, const std::vector<std::string>& extensions,
                                       std::string_view folder = "Resources") {
    return store().resolve(path, extensions, folder);
  }
  static void setRoot(const std::filesystem::path& root) { store().setRoot(root); }
  static void setCacheDir(const std::filesystem::path& dir) { store().setCacheDir(dir); }
  static void setRasterScale(float scale) { store().setRasterScale(scale); }
  static float rasterScale() { return store().rasterScale(); }
  static void releaseUnused() { store().releaseUnused(); }
  static bool workInline(double seconds) { return store().workInline(seconds); }
  // Replaces the process-wide store with a fresh one (tests; the game makes it once).
  static void reset(ResourceOptions options = {});
  // Stops the workers before the program ends.
  static void shutdown();
};

}  // namespace engine
