#include "engine/scratch/scratch_card.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/event_system.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/dynamic_texture.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui_image.h"

namespace engine {

namespace {
// The Surface child that shows the card (child 2 of the template).
SpriteRenderer* surfaceRenderer(const GameObject& root) {
  GameObject* s = root.child(2);
  return s ? s->getComponent<SpriteRenderer>() : nullptr;
}
bool underCover(const GameObject* o) {
  for (; o; o = o->parent())
    if (o->getComponent<CardCover>()) return true;
  return false;
}

// Something drawn over a card, with its picture (read once: a sprite may make its pixels again on
// every ask once they are on a texture).
struct Cover {
  const DrawItem* item;
  std::shared_ptr<const Image> image;
};
Cover coverOf(const DrawItem& item) {
  std::shared_ptr<const Image> img;
  if (auto* r = dynamic_cast<const SpriteRenderer*>(item.source)) img = r->sprite ? r->sprite->image() : nullptr;
  else if (auto* u = dynamic_cast<const UiImage*>(item.source); u && u->sprite) img = u->sprite->image();
  return {&item, std::move(img)};
}

// How opaque a drawn item is at a screen point (0 off its rectangle).
float opacityAt(const Cover& cover, Vec2 screenPoint) {
  const DrawItem& item = *cover.item;
  const Rect& rect = item.quad.local;
  if (item.quad.screenFromLocal.determinant() == 0 || rect.width() <= 0 || rect.height() <= 0) return 0;
  Vec2 l = item.quad.screenFromLocal.inverse().apply(screenPoint);
  float u = (l.x - rect.min.x) / rect.width(), v = (rect.max.y - l.y) / rect.height();
  if (u < 0 || v < 0 || u >= 1 || v >= 1) return 0;
  if (!cover.image || cover.image->width <= 0) return item.color.a;  // a plain coloured panel
  return item.color.a * pictureAlphaAt(*cover.image, u, v) / 255.0f;
}
}  // namespace

// ---- ScratchCardManager

void ScratchCardManager::update() {
  ScratchCard* card = gameObject().getComponent<ScratchCard>();
  if (!card || !card->isActiveAndEnabled()) return;
  card->prepare();
  EventSystem* es = EventSystem::current();
  bool scratching = card->inputEnabled && es && es->held() && !card->surface_.empty();
  if (!scratching) {
    lastPositions_.clear();
    return;
  }
  // World points to scratch at this frame: every input object, or the pointer.
  std::vector<Vec2> points;
  if (inputType == ScratchInputType::Object) {
    for (auto& o : inputObjects)
      if (GameObject* g = o.get(); g && g->activeInHierarchy()) points.push_back(g->transform().position().xy());
      else points.push_back({NAN, NAN});
  } else {
    points.push_back(Camera::mainView().screenToWorld(es->position(), Screen::size()));
  }
  card->setBrushFor(*this);
  bool changed = false;
  lastPositions_.resize(points.size(), {NAN, NAN});
  for (size_t i = 0; i < points.size(); ++i) {
    float px, py;
    if (!std::isfinite(points[i].x) || !card->worldToSurface(points[i], px, py)) {
      lastPositions_[i] = {NAN, NAN};
      continue;
    }
    // Each input object draws its own stroke from where it was last frame.
    Vec2 last = lastPositions_[i];
    if (std::isfinite(last.x)) {
      changed |= card->surface_.beginStroke(last.x, last.y);
      changed |= card->surface_.strokeTo(px, py);
    } else {
      changed |= card->surface_.beginStroke(px, py);
    }
    card->surface_.endStroke();
    lastPositions_[i] = {px, py};
  }
  if (changed) card->reportIfChanged();
}

void ScratchCardManager::onDisable() { lastPositions_.clear(); }

// ---- ScratchCard

void ScratchCard::setBrushFor(const ScratchCardManager& m) {
  SpriteRenderer* r = surfaceRenderer(gameObject());
  if (!r || surface_.empty()) return;
  Rect local = r->localRect();
  Vec2 s = r->transform().lossyScale();
  if (local.width() <= 0 || local.height() <= 0 || s.x == 0 || s.y == 0) return;
  // Brush radius: world units -> the sprite's local units -> surface pixels, per axis.
  float pxPerLocalX = surface_.width() / local.width(), pxPerLocalY = surface_.height() / local.height();
  float rx = m.brushRadius * m.brushScale.x / std::abs(s.x) * pxPerLocalX;
  float ry = m.brushRadius * m.brushScale.y / std::abs(s.y) * pxPerLocalY;
  ScratchBrush b = surface_.brush();
  b.baseRadius = std::max(1.0f, std::max(rx, ry));
  float base = b.baseRadius;
  b.scaleX = rx / base;
  b.scaleY = ry / base;
  if (!(b == surface_.brush())) surface_.setBrush(b);
}

bool ScratchCard::worldToSurface(Vec2 world, float& px, float& py) const {
  SpriteRenderer* r = surfaceRenderer(gameObject());
  if (!r || surface_.empty()) return false;
  Affine2 m = r->worldFromLocal();
  if (m.determinant() == 0) return false;
  Rect local = r->localRect();
  if (local.width() <= 0 || local.height() <= 0) return false;
  Vec2 p = m.inverse().apply(world);
  px = (p.x - local.min.x) / local.width() * surface_.width();
  py = (local.max.y - p.y) / local.height() * surface_.height();
  return std::isfinite(px) && std::isfinite(py);
}

std::optional<Vec2> ScratchCard::surfaceToWorld(float px, float py) const {
  SpriteRenderer* r = surfaceRenderer(gameObject());
  if (!r || surface_.empty()) return std::nullopt;
  Rect local = r->localRect();
  Vec2 p{local.min.x + px / surface_.width() * local.width(), local.max.y - py / surface_.height() * local.height()};
  return r->worldFromLocal().apply(p);
}

void ScratchCard::prepare() {
  if (released_) return;
  auto* m = gameObject().getComponent<ScratchCardManager>();
  SpriteRenderer* r = surfaceRenderer(gameObject());
  if (!r) return;
  // The sequencer sets the manager's surface sprite; a selection's second press swaps only the
  // Surface child's sprite. Whichever changed last is what the card shows.
  SpriteRef wanted = r->sprite;
  if (m && m->surfaceSprite != managerSprite_) {
    managerSprite_ = m->surfaceSprite;
    if (m->surfaceSprite) wanted = r->sprite = m->surfaceSprite;
  }
  if (!wanted) return;
  if (wanted == builtFrom_ && mode == builtMode_) return;
  // The card works on the whole picture, transparent margin included; it can show nothing
  // outside the picture's visible box.
  std::shared_ptr<const Image> raster = wanted->image();
  std::shared_ptr<const Image> img = untrimmed(raster);
  if (!img || img->width <= 0 || img->height <= 0) return;
  DynamicTexture::Region box;
  if (raster->trimmed()) box = {raster->left, raster->top, raster->width, raster->height};
  if (builtFrom_ && mode == builtMode_ && surface_.width() == img->width && surface_.height() == img->height) {
    // Same size, new picture: the layer keeps what was scratched and takes the new colour.
    surface_.setPixels(img->width, img->height, img->rgba);
  } else {
    surface_ = ScratchSurface(img->width, img->height, img->rgba, mode);
    hideWhatIsOutOfSight();
    texture_ = std::make_shared<DynamicTexture>(img->width, img->height);
    lastReported_ = surface_.share();
  }
  builtFrom_ = wanted;
  builtMode_ = mode;
  texture_->setContentBox(box);
  r->dynamicTexture = texture_;
  uploadDirty();
}

// What the player cannot see as the card is made does not count: a pixel off the screen or under
// a CardCover drawn above the card. "Looks done" is then done.
void ScratchCard::hideWhatIsOutOfSight() {
  SpriteRenderer* r = surfaceRenderer(gameObject());
  if (!r || surface_.empty() || !Runtime::exists()) return;
  Vec2 screen = Screen::size();
  DrawList list = buildDrawList(Runtime::current(), screen);
  std::vector<Cover> covers;
  bool above = false;
  for (const DrawItem& item : list.items) {
    if (item.source == r) above = true;
    else if (above && item.kind != DrawKind::Text && underCover(item.object)) covers.push_back(coverOf(item));
  }
  View view = Camera::mainView();
  Affine2 toWorld = r->worldFromLocal();
  Rect local = r->localRect();
  int w = surface_.width(), h = surface_.height();
  std::vector<std::uint8_t> hidden(size_t(w) * size_t(h), 0);
  bool any = false;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      Vec2 l{local.min.x + (x + 0.5f) / w * local.width(), local.max.y - (y + 0.5f) / h * local.height()};
      Vec2 s = view.worldToScreen(toWorld.apply(l), screen);
      bool out = s.x < 0 || s.y < 0 || s.x >= screen.x || s.y >= screen.y;
      for (size_t c = 0; !out && c < covers.size(); ++c) out = opacityAt(covers[c], s) > 0.5f;
      hidden[size_t(y) * size_t(w) + size_t(x)] = out ? 1 : 0;
      any |= out;
    }
  if (any) surface_.setHidden(std::move(hidden));
}

void ScratchCard::uploadDirty() {
  if (!texture_) return;
  ScratchRect d = surface_.takeDirtyRect();
  if (d.empty()) return;
  upload_.resize(size_t(d.w) * d.h * 4);
  if (surface_.copyVisible(d, upload_.data(), size_t(d.w) * 4)) texture_->update(d.x, d.y, d.w, d.h, upload_.data(), d.w * 4);
}

void ScratchCard::lateUpdate() {
  prepare();
  uploadDirty();
}

void ScratchCard::onDisable() {
  // The card goes quiet but its layer stays on screen as it is now.
  uploadDirty();
}

void ScratchCard::fill() {
  prepare();
  surface_.fill();
  uploadDirty();
  reportIfChanged();
}

void ScratchCard::clear() {
  prepare();
  surface_.clear();
  uploadDirty();
  reportIfChanged();
}

float ScratchCard::share() const { return released_ ? releasedShare_ : surface_.share(); }

void ScratchCard::release(bool showsNothing) {
  if (released_) return;
  uploadDirty();
  releasedShare_ = surface_.share();
  released_ = true;
  surface_ = ScratchSurface();
  std::vector<std::uint8_t>().swap(upload_);
  if (showsNothing) {
    if (SpriteRenderer* r = surfaceRenderer(gameObject()); r && r->dynamicTexture == texture_) r->dynamicTexture.reset();
    texture_.reset();
  }
}

void ScratchCard::reportIfChanged() {
  float s = surface_.share();
  if (s == lastReported_) return;
  lastReported_ = s;
  if (!isActiveAndEnabled()) return;
  if (auto* p = gameObject().getComponent<ScratchProgress>()) p->report(s);
}

// ---- ScratchProgress

int ScratchProgress::addListener(Listener fn) {
  listeners_.push_back({nextId_, std::move(fn)});
  return nextId_++;
}

void ScratchProgress::removeListener(int id) {
  std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
}

void ScratchProgress::report(float share) {
  if (!isActiveAndEnabled()) return;
  // Copy: a listener may switch this card off or add listeners.
  auto list = listeners_;
  for (auto& e : list) e.fn(share);
}

void registerScratchTypes() {
  registerType<ScratchCardManager>("ScratchCardManager", [](TypeBuilder<ScratchCardManager>& b) {
    b.field("mode", &ScratchCardManager::mode)
        .field("inputType", &ScratchCardManager::inputType)
        .field("inputObjects", &ScratchCardManager::inputObjects)
        .field("brushScale", &ScratchCardManager::brushScale)
        .field("brushRadius", &ScratchCardManager::brushRadius)
        .field("surfaceSprite", &ScratchCardManager::surfaceSprite);
  });
  registerType<ScratchCard>("ScratchCard", [](TypeBuilder<ScratchCard>& b) {
    b.field("mode", &ScratchCard::mode).field("inputEnabled", &ScratchCard::inputEnabled);
    b.op("Fill", &ScratchCard::fill).op("Clear", &ScratchCard::clear);
  });
  registerType<ScratchProgress>("ScratchProgress");
  registerType<CardCover>("CardCover");
}

}  // namespace engine
