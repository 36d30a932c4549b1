#pragma once
// Level 7's tests on the shared level fixture.
#include <string>
#include <string_view>

#include "engine/input/collider.h"
#include "engine/render/camera.h"
#include "engine/render/draw_list.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "levels/level07/Face7_Treatment.h"
#include "tests/levels/level_fixture.h"
#include "tests/levels/step_table.h"

namespace level07test {

using namespace engine;
using namespace leveltest;

inline const char* const kScene = "Face7_Treatment";
inline const char* const kLayers = "FaceObj/FaceLayers";

class Level7Test : public LevelTest {
 protected:
  bool loadLevel7() { return loadScene(kScene); }
  // The level scene with `modules` in place of its own list, settled for a second; no pimple takes
  // a contact while a routine started by hand plays its tool over it.
  void loadWithModules(const json& modules) {
    ASSERT_TRUE(loadEdited(kScene, [&](json& doc) { steptable::moduleList(doc) = modules; }));
    for (PimplePinch* p : rt.findObjectsOfType<PimplePinch>(true))
      if (auto* c = p->gameObject().getComponent<Collider>()) c->setEnabled(false);
    runFor(1.0);
  }
  // Modules that do nothing of their own, so that a routine started by hand runs alone.
  void loadPlain() {
    json plain = json::array();
    for (int i = 0; i < 10; ++i) plain.push_back({{"moduleType", "None"}, {"haveZoom", false}, {"character", "#/FaceObj"}});
    loadWithModules(plain);
  }
  Face7_Treatment& level7() { return comp<Face7_Treatment>("Controller"); }

  // Each module-1 pimple sits in a holder of its own under the face's "Pimples"; module 4's one
  // target is "EyeBagSpot/EyeBag".
  static std::string holderPath(std::string_view pimple) { return std::string(kLayers) + "/Pimples/" + std::string(pimple) + "_Holder"; }
  static std::string pimplePath(std::string_view pimple) { return holderPath(pimple) + "/" + std::string(pimple); }
  static std::string eyeBagPath() { return std::string(kLayers) + "/EyeBagSpot/EyeBag"; }
  // Makes the pimple at `path` current on its pinch step `step`.
  void makeCurrentAt(const std::string& path, int step) {
    PimplePinch& p = comp<PimplePinch>(path);
    p.count = step;
    LevelTest::makeCurrent(p);
  }
  MakeupTool& cardWithOffTool(std::string_view path) {
    cardWithTool(path);
    auto& tool = comp<MakeupTool>(path);
    tool.setEnabled(false);
    return tool;
  }
};

// How many of a card placeholder's opaque pixels (sampled every third) the player cannot see: off
// the screen, under the caption plate `caption`, or under `cover` (the front hair) when the card
// draws below it. A card whose placeholder has no image counts nothing.
struct CardSight {
  long counted = 0, hidden = 0;
};
inline CardSight cardSight(const engine::SpriteRenderer& pos, const engine::SpriteRenderer& cover, engine::Rect caption) {
  using namespace engine;
  auto img = [](const SpriteRenderer& r) { return r.sprite ? untrimmed(r.sprite->image()) : nullptr; };
  auto coverImage = img(cover);
  auto opaqueAt = [&](const SpriteRenderer& r, Vec2 world) {
    auto im = &r == &cover ? coverImage : img(r);
    Rect rect = r.localRect();
    Vec2 l = r.worldFromLocal().inverse().apply(world);
    float u = (l.x - rect.min.x) / (rect.max.x - rect.min.x), v = (rect.max.y - l.y) / (rect.max.y - rect.min.y);
    if (!im || u < 0 || v < 0 || u >= 1 || v >= 1) return false;
    size_t x = size_t(u * im->width), y = size_t(v * im->height);
    return im->rgba[(y * size_t(im->width) + x) * 4 + 3] > 128;
  };
  CardSight out;
  auto im = img(pos);
  if (!im) return out;
  bool below = pos.sortingOrder < cover.sortingOrder;
  Rect rect = pos.localRect();
  Affine2 toWorld = pos.worldFromLocal();
  for (int y = 0; y < im->height; y += 3)
    for (int x = 0; x < im->width; x += 3) {
      if (im->rgba[(size_t(y) * size_t(im->width) + size_t(x)) * 4 + 3] <= 8) continue;
      ++out.counted;
      Vec2 local{rect.min.x + (x + 0.5f) / im->width * (rect.max.x - rect.min.x), rect.max.y - (y + 0.5f) / im->height * (rect.max.y - rect.min.y)};
      Vec2 world = toWorld.apply(local);
      Vec2 s = Camera::mainView().worldToScreen(world, Screen::size());
      bool off = s.x < 0 || s.y < 0 || s.x > Screen::size().x || s.y > Screen::size().y;
      bool underCaption = s.x >= caption.min.x && s.x <= caption.max.x && s.y >= caption.min.y && s.y <= caption.max.y;
      if (off || underCaption || (below && opaqueAt(cover, world))) ++out.hidden;
    }
  return out;
}


}  // namespace level07test
