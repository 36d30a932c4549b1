#include "engine/render/renderer.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/render/canvas.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui_image.h"
#include "engine/render/ui_text.h"

namespace engine {

namespace {

Renderer* gCurrent = nullptr;

// 0..1 -> 0..255, clamped.
Uint8 channel(float v) { return Uint8(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); }
// A colour as SDL's bytes.
SDL_Color toSdl(Color c) { return {channel(c.r), channel(c.g), channel(c.b), channel(c.a)}; }

// A point of the unit square (u right, v up) inside a local rectangle.
Vec2 inRect(const Rect& r, Vec2 uv) { return {r.min.x + r.width() * uv.x, r.min.y + r.height() * uv.y}; }

// A vertex on screen with its texture coordinate (texture v runs downwards).
SDL_Vertex vertex(const ScreenQuad& q, Vec2 uv, SDL_Color c, const Rect& uvWindow) {
  Vec2 p = q.screenFromLocal.apply(inRect(q.local, uv));
  float tu = uvWindow.min.x + uvWindow.width() * uv.x;
  float tv = uvWindow.min.y + uvWindow.height() * uv.y;
  return {{p.x, p.y}, c, {tu, 1 - tv}};
}

// Blending is only skipped where it cannot change the picture.
SDL_BlendMode blendFor(const TextureRef& tex, SDL_Color c) { return tex.opaque && c.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND; }

// Where a radial fill of the unit square starts: the middle of an edge (0 top, 1 right, 2 bottom, 3 left).
Vec2 radialStart(int origin) {
  switch (((origin % 4) + 4) % 4) {
    case 1: return {1, 0};
    case 2: return {0, -1};
    case 3: return {-1, 0};
    default: return {0, 1};
  }
}

// The point of the unit square's edge in a direction from its centre.
Vec2 edgePoint(Vec2 dir) {
  float m = std::max(std::fabs(dir.x), std::fabs(dir.y));
  return {0.5f + 0.5f * dir.x / m, 0.5f + 0.5f * dir.y / m};
}

// The part of a quad's rectangle that a window of its unit square (u right, v up) covers.
ScreenQuad partOf(const ScreenQuad& q, const Rect& window) {
  return {q.screenFromLocal, {inRect(q.local, window.min), inRect(q.local, window.max)}};
}

// Where points of the whole picture's unit square fall in a texture that holds only `uv` of it.
Rect textureWindow(const TextureRef& tex, const Rect& part) {
  const Rect& uv = tex.uv;
  auto at = [&](Vec2 p) { return Vec2{(p.x - uv.min.x) / uv.width(), (p.y - uv.min.y) / uv.height()}; };
  return {at(part.min), at(part.max)};
}

Rect intersect(const Rect& a, const Rect& b) {
  return {{std::max(a.min.x, b.min.x), std::max(a.min.y, b.min.y)}, {std::min(a.max.x, b.max.x), std::min(a.max.y, b.max.y)}};
}

// A convex polygon cut to an axis-aligned rectangle (one pass per edge).
std::vector<Vec2> clipToRect(std::vector<Vec2> poly, const Rect& r) {
  auto cut = [&poly](auto inside, auto cross) {
    std::vector<Vec2> out;
    for (size_t i = 0; i < poly.size(); ++i) {
      Vec2 a = poly[i], b = poly[(i + 1) % poly.size()];
      bool ia = inside(a), ib = inside(b);
      if (ia) out.push_back(a);
      if (ia != ib) out.push_back(cross(a, b));
    }
    poly = std::move(out);
  };
  auto atX = [](float x) { return [x](Vec2 a, Vec2 b) { float t = (x - a.x) / (b.x - a.x); return Vec2{x, a.y + (b.y - a.y) * t}; }; };
  auto atY = [](float y) { return [y](Vec2 a, Vec2 b) { float t = (y - a.y) / (b.y - a.y); return Vec2{a.x + (b.x - a.x) * t, y}; }; };
  cut([&](Vec2 p) { return p.x >= r.min.x; }, atX(r.min.x));
  cut([&](Vec2 p) { return p.x <= r.max.x; }, atX(r.max.x));
  cut([&](Vec2 p) { return p.y >= r.min.y; }, atY(r.min.y));
  cut([&](Vec2 p) { return p.y <= r.max.y; }, atY(r.max.y));
  return poly;
}

// The game's font: next to the executable when it is there, else under the working folder.
std::string defaultFontFile() {
  const std::filesystem::path rel = "assets/fonts/Quicksand-Bold.ttf";
  std::filesystem::path beside = ResourceStore::defaultRoot().parent_path() / rel;
  std::error_code ec;
  return std::filesystem::exists(beside, ec) ? beside.string() : rel.string();
}

}  // namespace

// Registers as the current renderer.
Renderer::Renderer(Display& display, std::string fontFile)
    : display_(display),
      textures_(display.renderer()),
      texts_(display.renderer(), fontFile.empty() ? defaultFontFile() : std::move(fontFile)),
      previous_(gCurrent) {
  gCurrent = this;
}

// Gives the current slot back.
Renderer::~Renderer() {
  if (gCurrent == this) gCurrent = previous_;
}

// The renderer that made itself current last.
Renderer* Renderer::current() { return gCurrent; }

// Build, prepare, submit, then free what is no longer used.
void Renderer::draw(const Runtime& rt) {
  if (followRasterScale_) {
    float scale = Canvas::scaleFor(display_.size());
    if (scale > 0 && scale != rasterScale_) Resources::setRasterScale(rasterScale_ = scale);
  }
  list_ = buildDrawList(rt, display_.size());
  prepare(list_);
  submit();
  textures_.purge();
  texts_.purge();
}

// Every frame, after everything else.
void Renderer::install(Runtime& rt) {
  std::weak_ptr<bool> alive = alive_;
  rt.addSystem(Phase::Draw, "render", [this, alive, &rt] {
    if (alive.expired()) return;
    draw(rt);
    present();
  });
}

// Draws first so the picture is the runtime's state even when nothing drew since the last present.
bool Renderer::saveScreenshot(const std::string& path, const Runtime& rt) {
  draw(rt);
  return display_.savePng(path);
}

// Draws and copies the picture out.
Image Renderer::capture(const Runtime& rt) {
  draw(rt);
  return display_.readPixels();
}

// One call per visible item; transparent ones are skipped.
void Renderer::prepare(const DrawList& list) {
  batch_.calls.clear();
  batch_.vertices.clear();
  batch_.clear = toSdl(list.background);
  batch_.clear.a = 255;
  float canvasScale = Canvas::scaleFor(list.screen);
  screen_ = list.screen;
  for (const DrawItem& it : list.items) {
    if (channel(it.color.a) == 0) continue;
    size_t before = batch_.calls.size();
    switch (it.kind) {
      case DrawKind::Sprite: addSprite(it); break;
      case DrawKind::Image: addImage(it); break;
      case DrawKind::Text: addText(it, canvasScale); break;
    }
    dropHiddenBy(before);
  }
}

// Whether a screen rectangle misses the screen entirely.
bool Renderer::offScreen(const Rect& b) const {
  return culling_ && (b.max.x <= 0 || b.max.y <= 0 || b.min.x >= screen_.x || b.min.y >= screen_.y);
}

// A call just added that copies an opaque picture over the whole screen hides every call before it
// (the advert break's overlay, a full-screen background).
void Renderer::dropHiddenBy(size_t callsBefore) {
  if (!culling_ || batch_.calls.size() != callsBefore + 1) return;
  const DrawCall& c = batch_.calls.back();
  bool covers = c.vertexCount == 0 && c.blend == SDL_BLENDMODE_NONE && c.angle == 0 && c.dst.x <= 0 && c.dst.y <= 0 &&
                c.dst.x + c.dst.w >= screen_.x && c.dst.y + c.dst.h >= screen_.y;
  if (!covers || callsBefore == 0) return;
  batch_.calls.erase(batch_.calls.begin(), batch_.calls.end() - 1);
  batch_.vertices.clear();
}

// Issues the batch to SDL exactly as recorded.
void Renderer::submit() {
  SDL_Renderer* r = display_.renderer();
  SDL_SetRenderDrawColor(r, batch_.clear.r, batch_.clear.g, batch_.clear.b, 255);
  SDL_RenderClear(r);
  for (const DrawCall& c : batch_.calls) {
    SDL_SetTextureBlendMode(c.texture, c.blend);
    if (c.vertexCount > 0) {
      SDL_SetTextureColorMod(c.texture, 255, 255, 255);
      SDL_SetTextureAlphaMod(c.texture, 255);
      SDL_RenderGeometry(r, c.texture, &batch_.vertices[c.firstVertex], c.vertexCount, nullptr, 0);
      continue;
    }
    SDL_SetTextureColorMod(c.texture, c.color.r, c.color.g, c.color.b);
    SDL_SetTextureAlphaMod(c.texture, c.color.a);
    if (c.angle == 0 && c.flip == SDL_FLIP_NONE)
      SDL_RenderCopyF(r, c.texture, &c.src, &c.dst);
    else
      SDL_RenderCopyExF(r, c.texture, &c.src, &c.dst, c.angle, &c.center, c.flip);
  }
}

// A whole texture over a placed rectangle. The map is split into rotation, scale and mirroring for
// SDL_RenderCopyExF; a skewed map (non-uniform scale under a rotated parent) becomes two triangles.
void Renderer::addQuad(const TextureRef& tex, const ScreenQuad& whole, Color color) {
  if (!tex || whole.local.width() <= 0 || whole.local.height() <= 0) return;
  // A trimmed picture's texture covers only the part of the rectangle that has visible pixels.
  const ScreenQuad q = tex.whole() ? whole : partOf(whole, tex.uv);
  if (offScreen(q.bounds())) return;
  const Rect& r = q.local;
  // Local y up -> picture y down, so the picture's rows follow SDL's.
  Affine2 n = q.screenFromLocal * Affine2{1, 0, 0, -1, 0, 0};
  float x0 = r.min.x, x1 = r.max.x, y0 = -r.max.y, y1 = -r.min.y;
  SDL_RendererFlip flip = SDL_FLIP_NONE;
  if (n.determinant() < 0) {
    n = n * Affine2{-1, 0, 0, 1, 0, 0};
    std::swap(x0, x1);
    x0 = -x0, x1 = -x1;
    flip = SDL_FLIP_HORIZONTAL;
  }
  float sx = std::hypot(n.a, n.b), sy1 = std::hypot(n.c, n.d);
  if (sx == 0 || sy1 == 0) return;
  if (std::fabs(n.a * n.c + n.b * n.d) > 1e-4f * sx * sy1) {
    Rect window{{0, 0}, {1, 1}};
    if (tex.texels.w > 0) window = tex.uv;  // a texture whose part lies inside it
    return addTriangles(tex, q, {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}}, window, color);
  }
  float sy = n.determinant() / sx;
  double angle = std::atan2(n.b, n.a) / kDegToRad;
  if (std::fabs(angle) < 1e-4) angle = 0;
  DrawCall call;
  call.texture = tex.texture;
  call.src = tex.texels.w > 0 ? SDL_Rect{tex.texels.x, tex.texels.y, tex.texels.w, tex.texels.h} : SDL_Rect{0, 0, tex.width, tex.height};
  call.dst = {n.tx + sx * x0, n.ty + sy * y0, sx * (x1 - x0), sy * (y1 - y0)};
  if (angle == 0) {
    // SDL's software renderer truncates the corner and the size apart, which can put the far edge
    // two pixels off; rounding both edges keeps every picture, and every part of one, within half a
    // pixel of where it belongs.
    float l = std::round(call.dst.x), t = std::round(call.dst.y);
    float r = std::round(call.dst.x + call.dst.w), b = std::round(call.dst.y + call.dst.h);
    call.dst = {l, t, r - l, b - t};
  }
  call.angle = angle;
  call.center = {-sx * x0, -sy * y0};
  call.flip = flip;
  call.color = toSdl(color);
  call.blend = blendFor(tex, call.color);
  batch_.calls.push_back(call);
}

// Triangles given as points of the quad's unit square (u right, v up); the texture window maps
// that square onto a part of the picture (v up as well).
void Renderer::addTriangles(const TextureRef& tex, const ScreenQuad& q, const std::vector<Vec2>& points, const Rect& uvWindow, Color color) {
  if (!tex || points.empty()) return;
  DrawCall call;
  call.texture = tex.texture;
  call.color = toSdl(color);
  call.blend = blendFor(tex, call.color);
  call.firstVertex = int(batch_.vertices.size());
  call.vertexCount = int(points.size());
  Rect b{{1e30f, 1e30f}, {-1e30f, -1e30f}};
  for (Vec2 p : points) {
    batch_.vertices.push_back(vertex(q, p, call.color, uvWindow));
    const SDL_FPoint& at = batch_.vertices.back().position;
    b.min = {std::min(b.min.x, at.x), std::min(b.min.y, at.y)};
    b.max = {std::max(b.max.x, at.x), std::max(b.max.y, at.y)};
  }
  if (offScreen(b)) {
    batch_.vertices.resize(call.firstVertex);
    return;
  }
  batch_.calls.push_back(call);
}

// A sweep of the unit square from an edge's middle, as a fan of triangles around the centre.
void Renderer::addRadial(const TextureRef& tex, const ScreenQuad& q, float amount, int origin, bool clockwise, Color color) {
  Vec2 start = radialStart(origin);
  float sweep = amount * 360;
  float sign = clockwise ? -1.0f : 1.0f;  // clockwise turns negatively with y up
  auto dirAt = [&](float deg) {
    float a = sign * deg * kDegToRad;
    return Vec2{start.x * std::cos(a) - start.y * std::sin(a), start.x * std::sin(a) + start.y * std::cos(a)};
  };
  std::vector<Vec2> rim{edgePoint(start)};
  for (float corner : {45.0f, 135.0f, 225.0f, 315.0f})
    if (corner < sweep) rim.push_back(edgePoint(dirAt(corner)));
  rim.push_back(edgePoint(dirAt(sweep)));
  std::vector<Vec2> fan;
  for (size_t i = 0; i + 1 < rim.size(); ++i) {
    // A trimmed picture has texels only inside its box: each slice is cut to it.
    std::vector<Vec2> slice{{0.5f, 0.5f}, rim[i], rim[i + 1]};
    if (!tex.whole()) slice = clipToRect(std::move(slice), tex.uv);
    for (size_t k = 1; k + 1 < slice.size(); ++k) fan.insert(fan.end(), {slice[0], slice[k], slice[k + 1]});
  }
  addTriangles(tex, q, fan, textureWindow(tex, {{0, 0}, {1, 1}}), color);
}

// A world sprite: its picture (or dynamic texture) over its rectangle.
void Renderer::addSprite(const DrawItem& it) {
  auto* s = static_cast<const SpriteRenderer*>(it.source);
  addQuad(s->dynamicTexture ? textures_.dynamic(s->dynamicTexture) : textures_.sprite(s->sprite), it.quad, it.color);
}

// A UI image, whole or filled in part.
void Renderer::addImage(const DrawItem& it) {
  auto* img = static_cast<const UiImage*>(it.source);
  TextureRef tex = img->dynamicTexture ? textures_.dynamic(img->dynamicTexture)
                   : img->sprite      ? textures_.sprite(img->sprite)
                                      : textures_.white();
  float amount = std::clamp(img->fillAmount, 0.0f, 1.0f);
  if (amount <= 0) return;
  if (amount >= 1) return addQuad(tex, it.quad, it.color);
  // Fills map the picture through texture coordinates: a dynamic picture is drawn whole.
  if (tex.texels.w > 0) tex.uv = {{0, 0}, {1, 1}}, tex.texels = {};
  if (img->fillMethod == FillMethod::Radial360) return addRadial(tex, it.quad, amount, img->fillOrigin, img->fillClockwise, it.color);

  // A linear fill shows a band of the picture; the texture window follows the band exactly.
  Rect band{{0, 0}, {1, 1}};
  float& lo = img->fillMethod == FillMethod::Horizontal ? band.min.x : band.min.y;
  float& hi = img->fillMethod == FillMethod::Horizontal ? band.max.x : band.max.y;
  if (img->fillOrigin == 1) lo = 1 - amount; else hi = amount;
  Rect shown = intersect(band, tex.uv);
  if (shown.width() <= 0 || shown.height() <= 0) return;
  addTriangles(tex, partOf(it.quad, shown), {{0, 0}, {1, 0}, {1, 1}, {0, 0}, {1, 1}, {0, 1}}, textureWindow(tex, shown), it.color);
}

// A caption rasterised at the canvas's pixel scale and placed by its alignment.
void Renderer::addText(const DrawItem& it, float canvasScale) {
  auto* t = static_cast<const UiText*>(it.source);
  if (t->text.empty() || canvasScale <= 0) return;
  const Rect& r = it.quad.local;
  int px = std::max(1, int(std::lround(t->fontSize * canvasScale)));
  int wrap = r.width() > 0 ? int(std::lround(r.width() * canvasScale)) : 0;
  const TextCache::Entry* e = texts_.get(*t, px, wrap);
  if (!e) return;
  float bw = e->width / canvasScale, bh = e->height / canvasScale;
  int col = int(t->alignment) % 3, row = int(t->alignment) / 3;
  float x0 = col == 0 ? r.min.x : col == 1 ? r.center().x - bw / 2 : r.max.x - bw;
  float top = row == 0 ? r.max.y : row == 1 ? r.center().y + bh / 2 : r.min.y + bh;
  ScreenQuad block{it.quad.screenFromLocal, {{x0, top - bh}, {x0 + bw, top}}};
  addQuad(TextureRef{e->texture, e->width, e->height, false}, block, it.color);
}

// Through the current renderer and runtime.
bool saveScreenshot(const std::string& path) {
  Renderer* r = Renderer::current();
  if (!r || !Runtime::exists()) {
    Log::error("no renderer to take a screenshot with");
    return false;
  }
  return r->saveScreenshot(path, Runtime::current());
}

}  // namespace engine
