/*
 * Turns SVG and PNG bytes into tightly packed RGBA8 images, cuts away their invisible borders, and
 * stores images as PNG files or compressed cache entries. Both decoders end in toImage, which
 * normalises the pixel format, measures the visible box with trimBox if asked and copies just that
 * box with copyBox. A trimmed image records where its box sat in the full picture; untrimmed and
 * pictureAlphaAt use those offsets to answer in full-picture terms. File writers fill a temporary
 * file and then rename it. The only state shared between calls is two atomic counters, for
 * temporary names and image versions.
 */
#include "engine/assets/raster.h"

#include <SDL.h>
#include <SDL_image.h>
#include <unistd.h>
#if BLOOM_HAVE_ZSTD
#include <zstd.h>
#endif

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <system_error>

namespace engine::raster {

namespace {

// Frees an SDL surface at scope end.
struct SurfaceDeleter {
  void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

// The box a trimmed copy keeps of RGBA8 pixels `pitch` bytes a row apart: the visible pixels and a
// margin, or nothing (an empty box: keep the whole picture) when trimming would save less than an
// eighth of the pixels.
struct TrimBox {
  int x0 = 0, y0 = 0, w = 0, h = 0;
  bool empty() const { return w <= 0; }
};
TrimBox trimBox(const uint8_t* px, int w, int h, size_t pitch) {
  constexpr int kMargin = 2;
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y) {
    const uint8_t* row = px + size_t(y) * pitch;
    int first = -1, last = -1;
    for (int x = 0; x < w; ++x)
      if (row[x * 4 + 3]) {
        first = x;
        break;
      }
    // A row with no visible pixel leaves the box alone. Past this point the scan from the right
    // must find a pixel, at `first` at the latest, so `last` is never -1 below.
    if (first < 0) continue;
    for (int x = w - 1; x >= first; --x)
      if (row[x * 4 + 3]) {
        last = x;
        break;
      }
    x0 = std::min(x0, first), x1 = std::max(x1, last);
    // Rows come in ascending order, so the latest visible row is the bottom edge without a max.
    y0 = std::min(y0, y), y1 = y;
  }
  if (x1 < 0) x0 = y0 = 0, x1 = y1 = 0;  // nothing visible: keep one (transparent) pixel
  else x0 = std::max(0, x0 - kMargin), y0 = std::max(0, y0 - kMargin), x1 = std::min(w - 1, x1 + kMargin), y1 = std::min(h - 1, y1 + kMargin);
  const int tw = x1 - x0 + 1, th = y1 - y0 + 1;
  // Compares in integers, widened to 64 bits so the products cannot overflow. For a 100 x 100
  // picture, a 90 x 97 box gives 69840 against 70000 and is trimmed; 90 x 98 gives 70560 and the
  // whole picture is kept.
  if (int64_t(tw) * th * 8 > int64_t(w) * h * 7) return {};
  return {x0, y0, tw, th};
}

// A new image holding `box` of the pixels (the whole of them when the box is empty).
std::shared_ptr<Image> copyBox(const uint8_t* px, int w, int h, size_t pitch, TrimBox box) {
  auto out = std::make_shared<Image>();
  // The offsets and full size are set only for a real trim; a whole copy leaves them at their
  // defaults, which is how the two are told apart later.
  if (box.empty()) box = {0, 0, w, h};
  else out->left = box.x0, out->top = box.y0, out->fullWidth = w, out->fullHeight = h;
  out->width = box.w, out->height = box.h;
  out->rgba.resize(size_t(box.w) * size_t(box.h) * 4);
  const size_t row = size_t(box.w) * 4;
  // Copies row by row because source rows may be padded to `pitch` bytes, while the rows of an
  // Image follow each other without gaps.
  for (int y = 0; y < box.h; ++y) std::memcpy(out->rgba.data() + size_t(y) * row, px + size_t(box.y0 + y) * pitch + size_t(box.x0) * 4, row);
  return out;
}

// Copies a surface into an Image, converting it to RGBA8 first when it is in another format;
// trimmed while copying when asked, so the whole picture is never copied only to be cut down.
std::shared_ptr<Image> toImage(SDL_Surface* surface, std::string& error, bool trimmed) {
  // Owns the converted surface, if one is made, until the copy is finished. The surface passed in
  // stays the caller's to free.
  SurfacePtr converted;
  // RGBA32 means the bytes lie in the order R, G, B, A on any byte order of the machine, which
  // puts alpha at byte 3 of each pixel, where trimBox looks for it.
  if (surface->format->format != SDL_PIXELFORMAT_RGBA32) {
    converted.reset(SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0));
    if (!converted) {
      error = std::string("cannot convert the pixels to RGBA: ") + SDL_GetError();
      return nullptr;
    }
    surface = converted.get();
  }
  // Some SDL surfaces, such as RLE-encoded ones, have valid `pixels` only while locked, so the
  // pointer is read after this and the copy ends before the unlock.
  if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
  const auto* px = static_cast<const uint8_t*>(surface->pixels);
  const size_t pitch = size_t(surface->pitch);
  auto image = copyBox(px, surface->w, surface->h, pitch, trimmed ? trimBox(px, surface->w, surface->h, pitch) : TrimBox{});
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  image->version = nextImageVersion();
  return image;
}

}  // namespace

void initCodecs() { IMG_Init(IMG_INIT_PNG); }

std::shared_ptr<Image> rasteriseSvg(std::string_view svg, int width, int height, std::string& error, bool trimmed) {
  // The stream reads the caller's bytes in place, so `svg` must stay alive until it is closed. SDL
  // refuses a zero-length buffer, so an empty document fails here.
  SDL_RWops* rw = SDL_RWFromConstMem(svg.data(), int(svg.size()));
  if (!rw) {
    error = SDL_GetError();
    return nullptr;
  }
  SurfacePtr surface(IMG_LoadSizedSVG_RW(rw, width, height));
  // The sized SVG loader leaves the stream open. Closing it before the result is checked covers
  // success and failure alike.
  SDL_RWclose(rw);
  if (!surface) {
    error = std::string("the SVG rasteriser failed: ") + IMG_GetError();
    return nullptr;
  }
  return toImage(surface.get(), error, trimmed);
}

std::shared_ptr<Image> decodePng(std::string_view bytes, std::string& error, bool trimmed) {
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
  if (!rw) {
    error = SDL_GetError();
    return nullptr;
  }
  // The argument 1 hands the stream to the loader, which closes it even on failure; closing it
  // here as well would free it twice.
  SurfacePtr surface(IMG_LoadTyped_RW(rw, 1, "PNG"));
  if (!surface) {
    error = std::string("cannot decode the PNG: ") + IMG_GetError();
    return nullptr;
  }
  return toImage(surface.get(), error, trimmed);
}

namespace {

// A temporary name beside `file` that no other writer, in this process or another, uses.
std::filesystem::path temporaryFor(const std::filesystem::path& file) {
  static std::atomic<unsigned> counter{0};
  std::filesystem::path tmp = file;
  // For `a.zst` in process 42 the first name is `a.zst.tmp-42-0`. Staying in the target's folder
  // keeps the later rename within one file system.
  tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  return tmp;
}

// Moves a finished temporary file into place; on failure the temporary file goes.
bool renameInto(const std::filesystem::path& tmp, const std::filesystem::path& file, std::string& error) {
  std::error_code ec;
  std::filesystem::rename(tmp, file, ec);
  if (!ec) return true;
  error = "cannot rename " + tmp.string() + " to " + file.string() + ": " + ec.message();
  // The message is already built, so `ec` can be reused; the outcome of this removal is ignored.
  std::filesystem::remove(tmp, ec);
  return false;
}

}  // namespace

bool writePngAtomically(const Image& image, const std::filesystem::path& file, std::string& error) {
  // The surface borrows the image's pixels and freeing it leaves them alone. `rgba` must hold
  // width * height * 4 bytes. Only the held pixels are written: a trimmed image's offsets do not
  // reach the PNG.
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(image.rgba.data()), image.width, image.height,
                                                        32, image.width * 4, SDL_PIXELFORMAT_RGBA32));
  if (!surface) {
    error = SDL_GetError();
    return false;
  }
  std::filesystem::path tmp = temporaryFor(file);
  if (IMG_SavePNG(surface.get(), tmp.c_str()) != 0) {
    error = "cannot write " + tmp.string() + ": " + IMG_GetError();
    std::remove(tmp.c_str());
    return false;
  }
  return renameInto(tmp, file, error);
}

bool writeFileAtomically(std::string_view bytes, const std::filesystem::path& file, std::string& error) {
  std::filesystem::path tmp = temporaryFor(file);
  {
    // The inner scope closes the stream before the rename moves the file.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Pushes buffered bytes out so that a failed write shows in the check below, which also
    // catches a file that did not open.
    out.flush();
    if (!out) {
      error = "cannot write " + tmp.string();
      out.close();
      std::error_code ec;
      std::filesystem::remove(tmp, ec);
      return false;
    }
  }
  return renameInto(tmp, file, error);
}

std::shared_ptr<const Image> trim(std::shared_ptr<const Image> image) {
  // An already trimmed image is returned as it is, since a second cut would record offsets
  // relative to the first box instead of the full picture. The size check keeps trimBox from
  // reading past the pixels.
  if (!image || image->trimmed() || image->width <= 0 || image->height <= 0 ||
      image->rgba.size() < size_t(image->width) * image->height * 4)
    return image;
  const size_t pitch = size_t(image->width) * 4;
  const TrimBox box = trimBox(image->rgba.data(), image->width, image->height, pitch);
  if (box.empty()) return image;
  auto out = copyBox(image->rgba.data(), image->width, image->height, pitch, box);
  // Keeps the source's version, where toImage takes a fresh one: the visible picture is the same.
  out->version = image->version;
  return out;
}

namespace {

// The cache entry's header, little-endian 32-bit fields after a magic word.
constexpr char kEntryMagic[4] = {'B', 'S', 'R', '2'};
constexpr int kEntryFields = 6;  // width, height, left, top, full width, full height
// 4 magic bytes and 6 fields of 4 bytes make 28; the compressed pixels start there.
constexpr size_t kEntryHeader = sizeof kEntryMagic + kEntryFields * 4;
// Pictures are at most this many pixels a side (a 1080 x 1920 screen at four times over).
constexpr int kMaxSide = 16384;

void putU32(std::string& s, uint32_t v) {
  // Lowest byte first whatever the machine's order: 300 becomes 2c 01 00 00.
  for (int i = 0; i < 4; ++i) s.push_back(char((v >> (8 * i)) & 0xff));
}
uint32_t getU32(std::string_view s, size_t at) {
  uint32_t v = 0;
  // The uint8_t cast stops bytes of 0x80 and above from being sign-extended into the higher bits.
  // The caller must make sure four bytes exist at `at`.
  for (int i = 0; i < 4; ++i) v |= uint32_t(uint8_t(s[at + i])) << (8 * i);
  return v;
}

}  // namespace

#if BLOOM_HAVE_ZSTD
std::string encodeCacheEntry(const Image& image) {
  std::string out(kEntryMagic, sizeof kEntryMagic);
  // This order is the file format; decodeCacheEntry reads the fields back by position.
  for (int v : {image.width, image.height, image.left, image.top, image.fullWidth, image.fullHeight}) putU32(out, uint32_t(v));
  size_t bound = ZSTD_compressBound(image.rgba.size());
  // Makes room for the worst case so zstd can write straight behind the header; the string is cut
  // to the real length afterwards. A compression error gives an empty string.
  out.resize(kEntryHeader + bound);
  size_t n = ZSTD_compress(out.data() + kEntryHeader, bound, image.rgba.data(), image.rgba.size(), 1);
  if (ZSTD_isError(n)) return {};
  out.resize(kEntryHeader + n);
  return out;
}

std::shared_ptr<Image> decodeCacheEntry(std::string_view bytes, std::string& error) {
  // The length is tested first, so neither the comparison nor the field reads below can run past
  // the end.
  if (bytes.size() < kEntryHeader || std::memcmp(bytes.data(), kEntryMagic, sizeof kEntryMagic) != 0) {
    error = "not a sprite cache entry";
    return nullptr;
  }
  int f[kEntryFields];
  for (int i = 0; i < kEntryFields; ++i) f[i] = int(getU32(bytes, sizeof kEntryMagic + 4 * i));
  const int w = f[0], h = f[1], left = f[2], top = f[3], fw = f[4], fh = f[5];
  bool trimmedEntry = fw != 0 || fh != 0;
  auto side = [](int v) { return v > 0 && v <= kMaxSide; };
  // Comparing `left` with `fw - w` avoids a sum that could overflow and also refuses a box larger
  // than the picture, since the difference is then negative. With fw 100 and w 80, `left` may be 0
  // to 20. Stored values too big for an int turn negative and fail `side`.
  if (!side(w) || !side(h) || (trimmedEntry && (!side(fw) || !side(fh) || left < 0 || top < 0 || left > fw - w || top > fh - h)) ||
      (!trimmedEntry && (left != 0 || top != 0))) {
    error = "the entry's sizes do not fit together";
    return nullptr;
  }
  const size_t raw = size_t(w) * size_t(h) * 4;
  std::string_view packed = bytes.substr(kEntryHeader);
  unsigned long long stated = ZSTD_getFrameContentSize(packed.data(), packed.size());
  // Checked before the pixels are allocated, so a mismatched entry costs no large buffer. zstd's
  // codes for an unknown or unreadable size are huge values that cannot equal `raw`.
  if (stated != raw) {
    error = "the entry's pixel data has the wrong size";
    return nullptr;
  }
  auto image = std::make_shared<Image>();
  image->rgba.resize(raw);
  size_t n = ZSTD_decompress(image->rgba.data(), raw, packed.data(), packed.size());
  if (ZSTD_isError(n) || n != raw) {
    error = std::string("the entry's pixel data is damaged: ") + (ZSTD_isError(n) ? ZSTD_getErrorName(n) : "short");
    return nullptr;
  }
  image->width = w, image->height = h, image->left = left, image->top = top, image->fullWidth = fw, image->fullHeight = fh;
  // Versions are not stored in the entry, so each decode counts as new pixels.
  image->version = nextImageVersion();
  return image;
}
#else
// Without zstd no entry is written, and none is read.
std::string encodeCacheEntry(const Image&) { return {}; }
std::shared_ptr<Image> decodeCacheEntry(std::string_view, std::string& error) {
  error = "this build keeps no sprite cache";
  return nullptr;
}
#endif

std::string contentHash(std::string_view bytes) {
  const SDL_version* v = IMG_Linked_Version();
  char seed[64];
  std::snprintf(seed, sizeof seed, "bloom sprite cache 2; SDL_image %d.%d.%d;", v->major, v->minor, v->patch);
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](std::string_view s) {
    // Xors in each byte and multiplies, wrapping at 64 bits. Reading the bytes as unsigned keeps
    // the result independent of whether char is signed.
    for (unsigned char c : s) h = (h ^ c) * 1099511628211ull;
  };
  // The seed goes in first, so changing its text or the linked SDL_image version changes every
  // hash and earlier entries are no longer found by name.
  mix(seed);
  mix(bytes);
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
  return out;
}

uint32_t nextImageVersion() {
  // Atomic because workers finish images side by side. Counting starts at 1, so 0 comes up only
  // after the 32-bit counter wraps.
  static std::atomic<uint32_t> next{1};
  return next++;
}

}  // namespace engine::raster

namespace engine {

std::shared_ptr<const Image> untrimmed(std::shared_ptr<const Image> image) {
  if (!image || !image->trimmed()) return image;
  auto out = std::make_shared<Image>();
  out->width = image->fullWidth, out->height = image->fullHeight;
  out->version = image->version;
  // Zero fill makes everything outside the box transparent. Trimming dropped only pixels of alpha
  // 0 there, so the visible picture is restored, though any colour they carried is not.
  out->rgba.assign(size_t(out->width) * out->height * 4, 0);
  for (int y = 0; y < image->height; ++y)
    std::memcpy(out->rgba.data() + (size_t(image->top + y) * out->width + image->left) * 4,
                image->rgba.data() + size_t(y) * image->width * 4, size_t(image->width) * 4);
  return out;
}

uint8_t pictureAlphaAt(const Image& image, float u, float v) {
  // Written as a negated test so that NaN coordinates also give 0.
  if (!(u >= 0 && v >= 0 && u < 1 && v < 1) || image.width <= 0 || image.height <= 0) return 0;
  // Maps the fraction to a picture pixel, then shifts it into the kept box. With a picture width
  // of 100 and `left` 10, u = 0.25 gives x = 15, while u = 0.05 gives -5, which lies in the
  // trimmed border and reads as transparent.
  int x = int(u * image.pictureWidth()) - image.left, y = int(v * image.pictureHeight()) - image.top;
  if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
  size_t at = (size_t(y) * size_t(image.width) + size_t(x)) * 4 + 3;
  return at < image.rgba.size() ? image.rgba[at] : 0;
}

}  // namespace engine
