#pragma once
// A tool is picked up where a finger presses it, so its collider must cover what is drawn of it:
// a finger that lands on the middle of a syringe and misses it is a tool that "does not work".
#include <string>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/input/collider.h"
#include "engine/input/event_system.h"
#include "engine/render/sprite_renderer.h"
#include "pipeline/makeup_tool.h"

namespace leveltest {

struct ToolGrip {
  std::string tool;
  float covered = 0;  // share of the tool's drawn (opaque) pixels where a press picks it up
};

// Every makeup tool of the scene with the share of its drawn pixels where a press reaches it
// (sampled every few sprite pixels, in world space, including children's sprites).
inline std::vector<ToolGrip> toolGrips(engine::Runtime& rt) {
  using namespace engine;
  std::vector<ToolGrip> out;
  for (MakeupTool* t : rt.findObjectsOfType<MakeupTool>(true)) {
    Collider* c = t->collider();
    if (!c) continue;
    long inside = 0, drawn = 0;
    std::vector<GameObject*> stack{&t->gameObject()};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      for (size_t k = 0; k < o->childCount(); ++k) stack.push_back(o->child(k));
      auto* r = o->getComponent<SpriteRenderer>();
      if (!r || !r->isActiveAndEnabled()) continue;
      auto img = r && r->sprite ? r->sprite->image() : nullptr;
      if (!img || img->width <= 0) continue;
      Rect local = r->localRect();
      Affine2 m = r->worldFromLocal();
      if (m.determinant() == 0) continue;  // scaled to nothing: not drawn
      int every = std::max(1, std::max(img->width, img->height) / 48);
      for (int y = 0; y < img->height; y += every)
        for (int x = 0; x < img->width; x += every) {
          if (img->rgba[(size_t(y) * img->width + x) * 4 + 3] < 128) continue;
          Vec2 p{local.min.x + (x + 0.5f) / img->width * local.width(), local.max.y - (y + 0.5f) / img->height * local.height()};
          ++drawn;
          if (pressReaches(*c, m.apply(p))) ++inside;
        }
    }
    if (drawn) out.push_back({t->gameObject().name, float(inside) / float(drawn)});
  }
  return out;
}

}  // namespace leveltest
