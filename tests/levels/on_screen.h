#pragma once
// What of an object a player can see: a tool "gone" from the level is one none of whose pictures
// reaches into the screen.
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"

namespace leveltest {

// The path of the first picture in `root`'s tree that is drawn on the screen, or empty.
inline std::string drawnOnScreen(const engine::GameObject& root) {
  using namespace engine;
  const Vec2 screen = Screen::size();
  if (!root.activeInHierarchy()) return {};
  if (auto* r = root.getComponent<SpriteRenderer>(); r && r->isActiveAndEnabled() && r->sprite && r->color.a > 0) {
    Rect b = r->bounds();
    Vec2 p = Camera::mainView().worldToScreen(b.min, screen), q = Camera::mainView().worldToScreen(b.max, screen);
    float x0 = std::min(p.x, q.x), x1 = std::max(p.x, q.x), y0 = std::min(p.y, q.y), y1 = std::max(p.y, q.y);
    if (x1 > 0 && x0 < screen.x && y1 > 0 && y0 < screen.y) return root.path();
  }
  for (size_t k = 0; k < root.childCount(); ++k)
    if (std::string hit = drawnOnScreen(*root.child(k)); !hit.empty()) return hit;
  return {};
}

// What each module of a level brought in must have left the screen 0.8 s after the next module has
// begun (the tool's and its kit's way out), and at the finale. A play test calls onFrame() every
// frame while it plays and atFinale() once Next shows; leftBehind() lists what was still in sight.
class ExitWatch {
 public:
  ExitWatch(engine::Runtime& rt, std::vector<std::vector<const char*>> broughtIn) : rt_(rt), broughtIn_(std::move(broughtIn)) {}
  void onFrame() {
    auto b = engine::Trace::recorded("module_begin");
    for (; begun_ < b.size(); ++begun_) {
      size_t k = begun_;
      rt_.scheduler().at(engine::Clock::Scaled, b[k]["t"].get<double>() + 0.8, [this, k] { lookBack(k, "in module " + std::to_string(k + 1)); });
    }
  }
  void atFinale() { lookBack(broughtIn_.size(), "at the finale"); }
  const std::vector<std::string>& leftBehind() const { return leftBehind_; }

 private:
  void lookBack(size_t upTo, const std::string& when) {
    for (size_t j = 0; j < upTo && j < broughtIn_.size(); ++j)
      for (const char* o : broughtIn_[j]) {
        engine::GameObject* g = rt_.findPath(o);
        std::string seen = g ? drawnOnScreen(*g) : std::string(o) + " (not in the scene)";
        if (!seen.empty()) leftBehind_.push_back(seen + " " + when);
      }
  }
  engine::Runtime& rt_;
  std::vector<std::vector<const char*>> broughtIn_;
  std::vector<std::string> leftBehind_;
  size_t begun_ = 0;
};

}  // namespace leveltest
