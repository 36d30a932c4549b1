#include "engine/assets/resources.h"

#include <SDL.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <thread>

#include "engine/assets/image_info.h"
#include "engine/assets/raster.h"
#include "engine/core/log.h"

namespace engine {

namespace fs = std::filesystem;

namespace {

// A browser build without shared memory has no threads: the main thread rasterises.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kWorkerThreads = false;
#else
constexpr bool kWorkerThreads = true;
#endif

// The image handed out when pixels could not be made: nothing to draw, nothing to crash on.
const std::shared_ptr<const Image>& emptyImage() {
  static const std::shared_ptr<const Image> empty = std::make_shared<Image>();
  return empty;
}

// A whole file's bytes, or nothing when it cannot be read.
std::optional<std::string> readFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream s;
  s << in.rdbuf();
  if (in.bad()) return std::nullopt;
  return std::move(s).str();
}

// The first `n` bytes of a file (fewer when it is shorter), or nothing when it cannot be read.
std::optional<std::string> readHead(const fs::path& file, size_t n) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string head(n, '\0');
  in.read(head.data(), std::streamsize(n));
  head.resize(size_t(in.gcount()));
  return head;
}

// Why a resource path is refused before touching the disk, or empty when its form is fine.
std::string refusal(std::string_view p) {
  if (p.empty()) return "it is empty";
  if (p.find('\0') != std::string_view::npos) return "it contains a NUL character";
  if (p.find('\\') != std::string_view::npos) return "it contains a backslash (folders are separated by '/')";
  if (p.front() == '/' || (p.size() >= 2 && p[1] == ':')) return "it is absolute";
  size_t start = 0;
  while (start <= p.size()) {
    size_t end = std::min(p.find('/', start), p.size());
    std::string_view part = p.substr(start, end - start);
    if (part.empty()) return "it has an empty folder name";
    if (part == "..") return "it has a '..' component";
    if (part == ".") return "it has a '.' component";
    start = end + 1;
  }
  return {};
}

// True when `inner` is `outer` or lies below it (both canonical).
bool within(const fs::path& inner, const fs::path& outer) {
  return std::mismatch(outer.begin(), outer.end(), inner.begin(), inner.end()).first == outer.end();
}

}  // namespace

namespace detail {

// One raster of one sprite at one pixel size. Guarded by the loader's mutex.
struct Slot {
  int width = 0, height = 0;  // device pixels asked for; 0 x 0 for a PNG (its own size)
  bool done = false;
  bool superseded = false;  // dropped unstarted for a raster at another scale
  std::shared_ptr<const Image> image;
  // Once the pixels are on a texture the slot keeps them only while someone else does.
  bool released = false;
  std::weak_ptr<const Image> kept;
  uint64_t serial = nextSerial();

  static uint64_t nextSerial() {
    static std::atomic<uint64_t> n{1};
    return n++;
  }
};

enum class SourceKind { Svg, Png };

// A sprite made from a file; its pixels come from the loader's workers.
class LoadedSprite final : public Sprite, public std::enable_shared_from_this<LoadedSprite> {
 public:
  LoadedSprite(std::weak_ptr<Loader> loader, std::string path, fs::path file, SourceKind kind,
               std::shared_ptr<const std::string> svg, Vec2 size, Vec2 pivot)
      : loader_(std::move(loader)), file_(std::move(file)), kind_(kind), svg_(std::move(svg)) {
    path_ = std::move(path);
    name_ = file_.stem().string();
    size_ = size;
    pivot_ = pivot;
  }
  std::shared_ptr<const Image> image() const override;
  bool ready() const override;
  uint64_t rasterId() const override;
  void releasePixels() const override;
  const fs::path& file() const { return file_; }
  SourceKind kind() const { return kind_; }
  const std::string& svg() const { return *svg_; }

  // The raster for the current scale, or the last one asked for. Guarded by the loader's mutex.
  mutable std::shared_ptr<Slot> slot;

 private:
  std::weak_ptr<Loader> loader_;
  fs::path file_;
  SourceKind kind_;
  std::shared_ptr<const std::string> svg_;
};

// The worker pool and everything the workers share with the main thread.
class Loader {
 public:
  Loader(int workers, float scale) : scale(scale), mainThread_(std::this_thread::get_id()) {
    raster::initCodecs();
    for (int i = 0; i < workers; ++i)
      threads_.emplace_back([this] {
        run();
        // SDL keeps its per-thread error text until told; threads it did not start must say so.
        SDL_TLSCleanup();
      });
  }
  ~Loader() { stop(); }

  std::mutex mutex;
  std::condition_variable changed;
  float scale;
  fs::path cacheDir;
  bool diskCache = true;
  bool trim = true;
  bool cacheDirChecked = false;
  ResourceStats stats;

  // The slot of the sprite's current raster, queueing the work when it has not been asked for.
  // `urgent` puts it at the front of the queue: someone is waiting for it. Lock held.
  std::shared_ptr<Slot> requestLocked(const LoadedSprite& s, bool urgent);
  // Logs what the workers reported, on the main thread only.
  void drainReports();
  void waitIdle();
  void stop();
  // Without worker threads the main thread does the queued work itself: one job, or until
  // `seconds` have passed. False when there was nothing to do.
  bool workInline(double seconds);
  bool inlineMode() const { return threads_.empty(); }
  // Does one queued raster or cache write with the lock released; false when the queue is empty.
  bool workOnce(std::unique_lock<std::mutex>& lock);

 private:
  struct Job {
    std::shared_ptr<const LoadedSprite> sprite;
    std::shared_ptr<Slot> slot;
  };
  // What one job made, gathered without the lock.
  struct Outcome {
    std::shared_ptr<const Image> image;
    fs::path writeTo;  // a cache entry to write once the image is published
    ResourceStats counts;
    std::vector<Log::Line> reports;
  };
  void run();
  Outcome produce(const Job& job, const fs::path& cache) const;
  void produceSvg(const Job& job, const fs::path& cache, Outcome& out) const;
  struct CacheWrite {
    std::shared_ptr<const Image> image;
    fs::path entry;
  };
  void publish(Job& job, Outcome& out);
  void writeCacheEntry(const Image& image, const fs::path& entry);
  void moveToFront(const std::shared_ptr<Slot>& slot);
  void dropQueued(const std::shared_ptr<Slot>& slot);

  std::deque<Job> queue_;
  std::deque<CacheWrite> writes_;
  int busy_ = 0;
  bool stopping_ = false;
  bool cacheFailureReported_ = false;
  std::vector<Log::Line> reports_;
  std::vector<std::thread> threads_;
  std::thread::id mainThread_;
};

std::shared_ptr<Slot> Loader::requestLocked(const LoadedSprite& s, bool urgent) {
  int w = 0, h = 0;
  if (s.kind() == SourceKind::Svg) {
    w = std::max(1, int(std::lround(s.size().x * scale)));
    h = std::max(1, int(std::lround(s.size().y * scale)));
  }
  if (s.slot && s.slot->width == w && s.slot->height == h) {
    if (urgent && !s.slot->done) moveToFront(s.slot);
    return s.slot;
  }
  if (s.slot && !s.slot->done) dropQueued(s.slot);
  auto slot = std::make_shared<Slot>();
  slot->width = w;
  slot->height = h;
  s.slot = slot;
  Job job{s.shared_from_this(), slot};
  if (urgent)
    queue_.push_front(std::move(job));
  else
    queue_.push_back(std::move(job));
  changed.notify_all();
  return slot;
}

// Moves a queued slot's job to the front; a running one is left alone.
void Loader::moveToFront(const std::shared_ptr<Slot>& slot) {
  auto it = std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.slot == slot; });
  if (it == queue_.end() || it == queue_.begin()) return;
  Job job = std::move(*it);
  queue_.erase(it);
  queue_.push_front(std::move(job));
}

// Takes an unstarted job off the queue; whoever waits on it asks again.
void Loader::dropQueued(const std::shared_ptr<Slot>& slot) {
  auto it = std::find_if(queue_.begin(), queue_.end(), [&](const Job& j) { return j.slot == slot; });
  if (it == queue_.end()) return;
  queue_.erase(it);
  slot->superseded = true;
  slot->done = true;
  changed.notify_all();
}

void Loader::drainReports() {
  if (std::this_thread::get_id() != mainThread_) return;
  std::vector<Log::Line> lines;
  {
    std::lock_guard lock(mutex);
    lines.swap(reports_);
  }
  for (auto& l : lines) Log::write(l.level, l.text);
}

void Loader::waitIdle() {
  {
    std::unique_lock lock(mutex);
    if (inlineMode())
      while (workOnce(lock)) {}
    else
      changed.wait(lock, [&] { return queue_.empty() && writes_.empty() && busy_ == 0; });
  }
  drainReports();
}

bool Loader::workInline(double seconds) {
  if (!inlineMode()) return false;
  auto start = std::chrono::steady_clock::now();
  bool any = false;
  {
    std::unique_lock lock(mutex);
    while (workOnce(lock)) {
      any = true;
      if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds) break;
    }
  }
  drainReports();
  return any;
}

// Ends the workers once the queued cache entries are written; unstarted rasters give empty images.
void Loader::stop() {
  {
    std::lock_guard lock(mutex);
    stopping_ = true;
    for (auto& j : queue_) {
      j.slot->image = emptyImage();
      j.slot->done = true;
    }
    queue_.clear();
  }
  changed.notify_all();
  for (auto& t : threads_) t.join();
  threads_.clear();
}

// A worker: takes raster jobs first, makes their pixels without the lock and publishes them.
// Cache entries are written only when no raster is waiting, so the PNG encoder never delays
// a picture somebody needs.
void Loader::run() {
  std::unique_lock lock(mutex);
  while (true) {
    changed.wait(lock, [&] { return stopping_ || !queue_.empty() || !writes_.empty(); });
    if (stopping_ && writes_.empty()) return;
    workOnce(lock);
#ifdef __GLIBC__
    // A burst of rasters leaves freed scratch memory in the workers' heaps; give it back once
    // the burst is over, so memory follows what is kept.
    if (queue_.empty() && writes_.empty() && busy_ == 0) {
      lock.unlock();
      malloc_trim(0);
      lock.lock();
    }
#endif
  }
}

bool Loader::workOnce(std::unique_lock<std::mutex>& lock) {
  if (queue_.empty() && writes_.empty()) return false;
  ++busy_;
  if (queue_.empty()) {
    CacheWrite w = std::move(writes_.front());
    writes_.pop_front();
    lock.unlock();
    writeCacheEntry(*w.image, w.entry);
    lock.lock();
  } else {
    Job job = std::move(queue_.front());
    queue_.pop_front();
    fs::path cache = diskCache ? cacheDir : fs::path();
    lock.unlock();
    Outcome out = produce(job, cache);
    lock.lock();
    publish(job, out);
  }
  --busy_;
  changed.notify_all();
  return true;
}

// Hands a finished raster to its slot and queues its cache entry. Lock held.
void Loader::publish(Job& job, Outcome& out) {
  job.slot->image = out.image;
  job.slot->done = true;
  stats.svgRasterised += out.counts.svgRasterised;
  stats.pngDecoded += out.counts.pngDecoded;
  stats.cacheHits += out.counts.cacheHits;
  stats.cacheRejected += out.counts.cacheRejected;
  stats.failed += out.counts.failed;
  reports_.insert(reports_.end(), out.reports.begin(), out.reports.end());
  if (!out.writeTo.empty()) writes_.push_back({out.image, out.writeTo});
  job = {};
}

Loader::Outcome Loader::produce(const Job& job, const fs::path& cache) const {
  Outcome out;
  const LoadedSprite& s = *job.sprite;
  if (s.kind() == SourceKind::Svg) {
    produceSvg(job, cache, out);
    return out;
  }
  std::string error;
  std::shared_ptr<Image> image;
  if (auto bytes = readFile(s.file()))
    image = raster::decodePng(*bytes, error, trim);
  else
    error = "cannot read " + s.file().string();
  if (image) {
    ++out.counts.pngDecoded;
    out.image = std::move(image);
  } else {
    ++out.counts.failed;
    out.image = emptyImage();
    out.reports.push_back({LogLevel::Error, "sprite '" + s.path() + "' could not be decoded: " + error});
  }
  return out;
}

// An SVG's raster: from the disk cache when a matching entry decodes, else rasterised.
void Loader::produceSvg(const Job& job, const fs::path& cache, Outcome& out) const {
  const LoadedSprite& s = *job.sprite;
  const int w = job.slot->width, h = job.slot->height;
  fs::path entry;
  if (!cache.empty()) {
    entry = cache / (raster::contentHash(s.svg()) + "-" + std::to_string(w) + "x" + std::to_string(h) + ".zst");
    std::error_code ec;
    if (fs::exists(entry, ec)) {
      std::string ignored;
      auto bytes = readFile(entry);
      auto image = bytes ? raster::decodeCacheEntry(*bytes, ignored) : nullptr;
      // The rasteriser keeps the aspect ratio, so a side may differ from the request by a pixel.
      if (image && std::abs(image->pictureWidth() - w) <= 1 && std::abs(image->pictureHeight() - h) <= 1) {
        ++out.counts.cacheHits;
        out.image = std::move(image);
        return;
      }
      ++out.counts.cacheRejected;
    }
  }
  std::string error;
  auto image = raster::rasteriseSvg(s.svg(), w, h, error, trim);
  if (!image) {
    ++out.counts.failed;
    out.image = emptyImage();
    out.reports.push_back({LogLevel::Error, "sprite '" + s.path() + "' (" + s.file().string() +
                                                ") could not be rasterised at " + std::to_string(w) + " x " +
                                                std::to_string(h) + ": " + error});
    return;
  }
  ++out.counts.svgRasterised;
  out.image = std::move(image);
  out.writeTo = entry;
}

// Writes one cache entry; the first failure is reported, the game goes on without the entry.
void Loader::writeCacheEntry(const Image& image, const fs::path& entry) {
  std::string error;
  std::string bytes = raster::encodeCacheEntry(image);
  bool ok = !bytes.empty() && raster::writeFileAtomically(bytes, entry, error);
  if (bytes.empty()) error = "cannot compress a raster of " + std::to_string(image.width) + " x " + std::to_string(image.height);
  std::lock_guard lock(mutex);
  if (ok) {
    ++stats.cacheWritten;
  } else if (!cacheFailureReported_) {
    cacheFailureReported_ = true;
    reports_.push_back({LogLevel::Warn, "cannot write the sprite cache: " + error});
  }
}

std::shared_ptr<const Image> LoadedSprite::image() const {
  auto loader = loader_.lock();
  if (!loader) {
    if (slot && slot->released)
      if (auto kept = slot->kept.lock()) return kept;
    return slot && slot->done && slot->image ? slot->image : emptyImage();
  }
  std::shared_ptr<const Image> result;
  {
    std::unique_lock lock(loader->mutex);
    while (!result) {
      if (slot && slot->released) {
        // The pixels went to a texture: someone may still hold them, else they are made again.
        if ((result = slot->kept.lock())) break;
        slot.reset();
      }
      auto wanted = loader->requestLocked(*this, true);
      // Without workers the wanted raster is at the front of the queue: make it now.
      if (loader->inlineMode())
        while (!wanted->done && loader->workOnce(lock)) {}
      else
        loader->changed.wait(lock, [&] { return wanted->done; });
      if (!wanted->superseded) result = wanted->image;
    }
  }
  loader->drainReports();
  return result;
}

bool LoadedSprite::ready() const {
  auto loader = loader_.lock();
  if (!loader) return true;
  std::lock_guard lock(loader->mutex);
  return loader->requestLocked(*this, false)->done;
}

uint64_t LoadedSprite::rasterId() const {
  auto loader = loader_.lock();
  if (!loader) return 0;
  std::lock_guard lock(loader->mutex);
  // A raster of another scale that is still being made is not the one image() gives yet.
  return slot && slot->done && !slot->superseded ? slot->serial : 0;
}

void LoadedSprite::releasePixels() const {
  auto loader = loader_.lock();
  if (!loader) return;
  std::lock_guard lock(loader->mutex);
  if (!slot || !slot->done || !slot->image || slot->image->rgba.empty()) return;
  slot->kept = slot->image;
  slot->image.reset();
  slot->released = true;
}

}  // namespace detail

using detail::LoadedSprite;
using detail::SourceKind;

ResourceStore::ResourceStore(ResourceOptions options)
    : root_(options.root.empty() ? defaultRoot() : std::move(options.root)) {
  int workers = !kWorkerThreads || !options.workerThreads ? 0
                : options.workers > 0                       ? options.workers
                                                            : std::clamp(int(std::thread::hardware_concurrency()) - 1, 1, 4);
  float scale = options.rasterScale > 0 && std::isfinite(options.rasterScale) ? options.rasterScale : 1.0f;
  loader_ = std::make_shared<detail::Loader>(workers, scale);
  std::lock_guard lock(loader_->mutex);
  loader_->cacheDir = std::move(options.cacheDir);
  loader_->diskCache = options.diskCache;
  loader_->trim = options.trimRasters;
}

ResourceStore::~ResourceStore() {
  sprites_.clear();
  loader_->stop();
}

void ResourceStore::setRoot(fs::path root) {
  root_ = std::move(root);
  sprites_.clear();
}

fs::path ResourceStore::cacheDir() {
  std::lock_guard lock(loader_->mutex);
  if (!loader_->diskCache) return {};
  if (!loader_->cacheDirChecked) {
    loader_->cacheDirChecked = true;
    if (loader_->cacheDir.empty()) loader_->cacheDir = defaultCacheDir();
    std::error_code ec;
    if (!loader_->cacheDir.empty()) fs::create_directories(loader_->cacheDir, ec);
    if (loader_->cacheDir.empty() || !fs::is_directory(loader_->cacheDir, ec)) {
      Log::warn("sprite cache off: cannot use the folder '" + loader_->cacheDir.string() + "'" +
                (ec ? " (" + ec.message() + ")" : ""));
      loader_->diskCache = false;
      return {};
    }
  }
  return loader_->cacheDir;
}

void ResourceStore::setCacheDir(fs::path dir) {
  std::lock_guard lock(loader_->mutex);
  loader_->cacheDir = std::move(dir);
  loader_->cacheDirChecked = false;
}

void ResourceStore::setDiskCache(bool on) {
  std::lock_guard lock(loader_->mutex);
  loader_->diskCache = on;
  loader_->cacheDirChecked = false;
}

float ResourceStore::rasterScale() const {
  std::lock_guard lock(loader_->mutex);
  return loader_->scale;
}

void ResourceStore::setRasterScale(float scale) {
  if (!(scale > 0) || !std::isfinite(scale)) {
    Log::error("raster scale must be a positive number, got " + std::to_string(scale));
    return;
  }
  std::lock_guard lock(loader_->mutex);
  if (loader_->scale == scale) return;
  loader_->scale = scale;
  for (auto& [path, s] : sprites_)
    if (s->kind() == SourceKind::Svg && s->slot) loader_->requestLocked(*s, false);
}

fs::path ResourceStore::resolve(std::string_view path, const std::vector<std::string>& extensions,
                                std::string_view folder) const {
  const std::string p(path);
  if (std::string why = refusal(p); !why.empty())
    throw ResourceError("resource path '" + p + "' is refused: " + why + "; resource paths name a file inside " +
                        (root_ / folder).string());
  const fs::path base = root_ / folder;
  std::string lookedFor;
  for (auto& ext : extensions) {
    fs::path candidate = base / (p + ext);
    lookedFor += (lookedFor.empty() ? "" : ", ") + p + ext;
    std::error_code ec;
    if (!fs::is_regular_file(candidate, ec)) continue;
    fs::path real = fs::canonical(candidate, ec);
    std::error_code baseEc;
    fs::path realBase = fs::canonical(base, baseEc);
    if (ec || baseEc) throw ResourceError("resource path '" + p + "': cannot resolve " + candidate.string());
    if (!within(real, realBase))
      throw ResourceError("resource path '" + p + "' is refused: " + candidate.string() +
                          " leads out of the assets folder (to " + real.string() + ")");
    return candidate;
  }
  throw ResourceError("no resource '" + p + "': looked for " + lookedFor + " in " + base.string());
}

namespace {

// The pivot from a sprite's sidecar file: {"pivot": [x, y]}, each in 0..1.
Vec2 readPivot(const fs::path& sidecar, const std::string& path) {
  auto fail = [&](const std::string& why) {
    return ResourceError("sprite '" + path + "': sidecar " + sidecar.string() + ": " + why);
  };
  auto text = readFile(sidecar);
  if (!text) throw fail("cannot be read");
  nlohmann::json doc;
  try {
    doc = nlohmann::json::parse(*text);
  } catch (const nlohmann::json::parse_error& e) {
    throw fail(std::string("not valid JSON (") + e.what() + ")");
  }
  if (!doc.is_object()) throw fail("expected an object like {\"pivot\": [0.5, 1]}");
  for (auto& [k, v] : doc.items())
    if (k != "pivot") throw fail("unknown entry '" + k + "' (known: pivot)");
  Vec2 pivot{0.5f, 0.5f};
  if (!doc.contains("pivot")) return pivot;
  const auto& p = doc["pivot"];
  if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
    throw fail("pivot must be [x, y], got " + p.dump());
  pivot = {p[0].get<float>(), p[1].get<float>()};
  if (!(pivot.x >= 0 && pivot.x <= 1 && pivot.y >= 0 && pivot.y <= 1))
    throw fail("pivot " + p.dump() + " is outside 0..1 (x from the left, y from the top)");
  return pivot;
}

}  // namespace

std::shared_ptr<LoadedSprite> ResourceStore::load(std::string_view path) {
  if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
  const std::string p(path);
  fs::path file = resolve(p, {".svg", ".png"});
  SourceKind kind = file.extension() == ".svg" ? SourceKind::Svg : SourceKind::Png;
  std::shared_ptr<const std::string> svg;
  std::optional<Vec2> size;
  std::string why;
  if (kind == SourceKind::Svg) {
    auto text = readFile(file);
    if (!text) throw ResourceError("sprite '" + p + "': cannot read " + file.string());
    size = svgDocumentSize(*text, why);
    svg = std::make_shared<const std::string>(std::move(*text));
  } else {
    auto head = readHead(file, 24);
    if (!head) throw ResourceError("sprite '" + p + "': cannot read " + file.string());
    size = pngHeaderSize(*head, why);
  }
  if (!size) throw ResourceError("sprite '" + p + "': " + file.string() + ": " + why);
  Vec2 pivot{0.5f, 0.5f};
  fs::path sidecar = file;
  sidecar.replace_extension(".json");
  std::error_code ec;
  if (fs::exists(sidecar, ec)) pivot = readPivot(resolve(p, {".json"}), p);
  if (kind == SourceKind::Svg) cacheDir();
  auto sprite = std::make_shared<LoadedSprite>(loader_, p, file, kind, std::move(svg), *size, pivot);
  sprites_.emplace(p, sprite);
  std::lock_guard lock(loader_->mutex);
  ++loader_->stats.spritesLoaded;
  return sprite;
}

SpriteRef ResourceStore::sprite(std::string_view path) {
  loader_->drainReports();
  return load(path);
}

SpriteRef ResourceStore::trySprite(std::string_view path, std::string* error) {
  try {
    return sprite(path);
  } catch (const ResourceError& e) {
    if (error)
      *error = e.what();
    else
      Log::error(e.what());
    return nullptr;
  }
}

std::vector<SpriteRef> ResourceStore::preload(const std::vector<std::string>& paths) {
  std::vector<std::shared_ptr<LoadedSprite>> loaded;
  for (auto& p : paths) {
    try {
      loaded.push_back(load(p));
    } catch (const ResourceError& e) {
      Log::error(std::string("preload: ") + e.what());
    }
  }
  {
    std::lock_guard lock(loader_->mutex);
    for (auto& s : loaded) loader_->requestLocked(*s, false);
  }
  loader_->drainReports();
  return {loaded.begin(), loaded.end()};
}

void ResourceStore::releaseUnused() {
  std::erase_if(sprites_, [](const auto& entry) { return entry.second.use_count() == 1; });
}

void ResourceStore::waitIdle() { loader_->waitIdle(); }

bool ResourceStore::workInline(double seconds) { return loader_->workInline(seconds); }

ResourceStats ResourceStore::stats() const {
  std::lock_guard lock(loader_->mutex);
  return loader_->stats;
}

fs::path ResourceStore::defaultRoot() {
  char* base = SDL_GetBasePath();
  if (!base) return fs::path("assets");
  fs::path p = fs::path(base) / "assets";
  SDL_free(base);
  return p;
}

fs::path ResourceStore::defaultCacheDir() {
  char* pref = SDL_GetPrefPath("BloomSpa", "BloomSpa");
  if (!pref) return {};
  fs::path p = fs::path(pref) / "cache";
  SDL_free(pref);
  return p;
}

namespace {
std::unique_ptr<ResourceStore> globalStore;
}

ResourceStore& Resources::store() {
  if (!globalStore) globalStore = std::make_unique<ResourceStore>();
  return *globalStore;
}

void Resources::reset(ResourceOptions options) {
  globalStore.reset();
  globalStore = std::make_unique<ResourceStore>(std::move(options));
}

void Resources::shutdown() { globalStore.reset(); }

void FieldCodec<SpriteRef>::load(SpriteRef& v, const json& j, LoadContext& ctx) {
  v.reset();
  if (j.is_null()) return;
  if (!j.is_string()) throw FieldError(std::string("expected a ") + typeName() + ", got " + shownValue(j));
  std::string error;
  v = Resources::trySprite(j.get<std::string>(), &error);
  if (!v) ctx.error(error);
}

json FieldCodec<SpriteRef>::save(const SpriteRef& v) { return v ? json(v->path()) : json(); }

}  // namespace engine
