#pragma once
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/input/collider.h"
#include "engine/input/event_system.h"
#include "engine/render/button.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/rect.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/scratch/scratch_card.h"
#include "pipeline/makeover_selection.h"
#include "pipeline/makeup_tool.h"
#include "pipeline/modules_control.h"
#include "pipeline/pimple_pinch.h"

namespace level04test {

using namespace engine;

// Plays a treatment level with the pointer the way a finger does: it waits for a tool to be
// handed over, then carries a pinch tool onto a target still to treat, or rubs the tool over the
// opaque part of its card; on a panel it presses a colour once the panel has stopped, and the
// panel's Next once the colour is on. It presses only what a press at that point would reach.
class Finger {
 public:
  Finger(Runtime& rt, EventSystem& es, std::function<void()> frame) : rt_(rt), es_(es), frame_(std::move(frame)) {}

  // One move if the level is waiting for one; false when there is nothing to do this frame.
  bool act() {
    ModulesControl* mc = ModulesControl::instance.get();
    MakeUpModule* m = mc ? mc->currentModule() : nullptr;
    if (!m) return false;
    if (m->moduleType == ModuleType::MakeOver) return playCard(*mc, *m);
    if (m->moduleType == ModuleType::PimplePinch) return playPinch(*m);
    return false;
  }

  // Presses at path[0], moves through the points (`steps` frames from one to the next), lets go.
  void drag(const std::vector<Vec2>& path, int steps) {
    es_.down(path[0]);
    frame_();
    Vec2 at = path[0];
    for (size_t i = 1; i < path.size(); ++i) {
      for (int s = 1; s <= steps; ++s) {
        es_.move(at + (path[i] - at) * (float(s) / steps));
        frame_();
      }
      at = path[i];
    }
    es_.up(at);
    frame_();
    ++gestures;
  }
  void tap(Vec2 p) { drag({p}, 1); }

  static Vec2 screenOfWorld(Vec2 world) { return Camera::mainView().worldToScreen(world, Screen::size()); }
  // Where a finger touches an object: the middle of a UI element, else the world position.
  static Vec2 screenOf(const GameObject& o) {
    if (auto q = uiScreenQuad(o, Screen::size())) return q->bounds().center();
    return screenOfWorld(o.transform().position().xy());
  }
  // On the screen, and a press there reaches the object.
  bool reachable(const GameObject& o) const {
    Vec2 p = screenOf(o), s = Screen::size();
    if (p.x < 0 || p.y < 0 || p.x > s.x || p.y > s.y) return false;
    GameObject* hit = es_.hitTest(p);
    return hit && (hit == &o || hit->isDescendantOf(&o) || o.isDescendantOf(hit));
  }

  int gestures = 0;
  std::vector<std::string> chosen;

 private:
  static bool handedOver(MakeupTool& tool) {
    if (!tool.isActiveAndEnabled() || !tool.allowBeginDrag) return false;
    Collider* c = tool.collider();
    return !c || c->isActiveAndEnabled();
  }
  static Vec2 colliderCentre(const Collider& c) {
    auto k = c.worldCorners();
    return (k[0] + k[2]) * 0.5f;
  }

  // The world rectangle of a sprite's opaque pixels as its renderer draws it (unrotated).
  static Rect opaqueBounds(const SpriteRenderer& r) {
    Rect drawn = r.bounds();
    auto img = r.sprite ? r.sprite->image() : nullptr;
    if (!img || img->width == 0) return drawn;
    int x0 = img->width, y0 = img->height, x1 = -1, y1 = -1;
    for (int y = 0; y < img->height; ++y)
      for (int x = 0; x < img->width; ++x)
        if (img->rgba[(size_t(y) * img->width + x) * 4 + 3] > ScratchSurface::kCountedAlpha) {
          x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        }
    if (x1 < 0) return drawn;
    Vec2 size = drawn.max - drawn.min;
    float fx0 = float(x0) / img->width, fx1 = float(x1 + 1) / img->width;
    float fy0 = float(y0) / img->height, fy1 = float(y1 + 1) / img->height;
    return Rect{{drawn.min.x + size.x * fx0, drawn.max.y - size.y * fy1}, {drawn.min.x + size.x * fx1, drawn.max.y - size.y * fy0}};
  }

  // A point on the tool that a press reaches.
  std::optional<Vec2> grip(MakeupTool& tool) const {
    for (Vec2 w : {tool.transform().position().xy(), tool.collider() ? colliderCentre(*tool.collider()) : Vec2{}}) {
      Vec2 p = screenOfWorld(w);
      if (es_.hitTest(p) == &tool.gameObject()) return p;
    }
    return std::nullopt;
  }

  bool playCard(ModulesControl& mc, MakeUpModule& m) {
    if (m.haveSelection && MakeoverSelection::Val_Reset == 0) {
      if (m.selectionPrefabParent->transform().localPosition != m.selectionScenePos->transform().localPosition) return false;
      for (MakeoverSelection* s : rt_.findObjectsOfType<MakeoverSelection>()) {
        auto* b = s->gameObject().getComponent<Button>();
        if (s->moduleNum != mc.scratchNum || !b || !b->isInteractable() || !reachable(s->gameObject())) continue;
        chosen.push_back(s->gameObject().name);
        tap(screenOf(s->gameObject()));
        return true;
      }
      return false;
    }
    ScratchCardManager* card = ModulesControl::manager.get();
    MakeupTool* tool = m.tool.empty() || !m.tool[0] ? nullptr : m.tool[0]->getComponent<MakeupTool>();
    bool cardOpen = card && card->isActiveAndEnabled() && m.scratchObject.get() == &card->gameObject();
    if (cardOpen && tool && handedOver(*tool)) {
      auto p = grip(*tool);
      if (!p) return false;
      Rect area = opaqueBounds(*card->gameObject().child(2)->getComponent<SpriteRenderer>());
      float step = card->brushRadius * std::min(card->brushScale.x, card->brushScale.y) * 1.2f;
      Vec2 offset = *p - screenOfWorld(tool->transform().position().xy());
      std::vector<Vec2> path{*p};
      bool right = (rubs_++ % 2) == 0;
      for (float y = area.max.y; y > area.min.y - step; y -= step) {
        path.push_back(screenOfWorld({right ? area.min.x : area.max.x, y}) + offset);
        path.push_back(screenOfWorld({right ? area.max.x : area.min.x, y}) + offset);
        right = !right;
      }
      drag(path, 4);
      return true;
    }
    GameObject* next = rt_.findPath("MakeupPanels/nextBtn");
    auto* made = m.scratchObject ? m.scratchObject->getComponent<ScratchCardManager>() : nullptr;
    bool done = made && !made->isActiveAndEnabled();
    if (m.haveSelection && MakeoverSelection::Val_Reset == 1 && done && next && next->activeInHierarchy() && reachable(*next)) {
      tap(screenOf(*next));
      return true;
    }
    return false;
  }

  bool playPinch(MakeUpModule& m) {
    PimplePinch* current = PimplePinch::pinched.get();
    if (!current || current->count >= int(current->pinchAnimation.size())) return false;
    GameObject* toolObj = current->pinchAnimation[size_t(current->count)].pinchTool.get();
    MakeupTool* tool = toolObj ? toolObj->getComponent<MakeupTool>() : nullptr;
    if (!tool || !handedOver(*tool)) return false;
    auto p = grip(*tool);
    if (!p) return false;
    for (Pimple& pimple : m.pimples) {
      GameObject* o = pimple.pimpleObj.get();
      auto* pp = o->getComponent<PimplePinch>();
      auto* c = o->getComponent<Collider>();
      if (pp->phase.size() > size_t(pp->count) && pp->phase[size_t(pp->count)]) continue;
      if (!c->isActiveAndEnabled()) return false;
      Vec2 goal = *p + screenOfWorld(colliderCentre(*c)) - screenOfWorld(colliderCentre(*tool->collider()));
      drag({*p, goal}, 20);
      return true;
    }
    return false;
  }

  Runtime& rt_;
  EventSystem& es_;
  std::function<void()> frame_;
  int rubs_ = 0;
};

}  // namespace level04test
