#include "engine/scratch/scratch_card.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/input/event_system.h"
#include "engine/render/camera.h"
#include "engine/render/dynamic_texture.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

namespace {
// The Surface child that shows the card (child 2 of the template).
SpriteRenderer* surfaceRenderer(const GameObject& root) {
  GameObject* s = root.child(2);
  return s ? s->getComponent<SpriteRenderer>() : nullptr;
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
    texture_ = std::make_shared<DynamicTexture>(img->width, img->height);
    lastReported_ = surface_.share();
  }
  builtFrom_ = wanted;
  builtMode_ = mode;
  texture_->setContentBox(box);
  r->dynamicTexture = texture_;
  uploadDirty();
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
}

}  // namespace engine
