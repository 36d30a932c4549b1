#pragma once
// Level 5's tests on the shared level fixture.
#include <algorithm>
#include <string>
#include <string_view>

#include "components/drag.h"
#include "engine/input/collider.h"
#include "levels/level05/Face5_Treatment.h"
#include "tests/levels/level_fixture.h"
#include "tests/levels/step_table.h"

namespace level05test {

using namespace engine;
using namespace leveltest;

inline const char* const kScene = "Face5_Treatment";
inline const std::string kPimples = "Face/FaceLayers/Pimples/";

class Level5Test : public LevelTest {
 protected:
  bool loadLevel5() { return loadScene(kScene); }
  // The level scene with plain modules in place of its own list, settled for a second; no target
  // takes a contact while a routine started by hand plays its tool over it.
  void loadPlain() {
    ASSERT_TRUE(loadEdited(kScene, [](json& doc) {
      json plain = json::array();
      for (int i = 0; i < 12; ++i) plain.push_back({{"moduleType", "None"}, {"haveZoom", false}, {"character", "#/Face"}});
      steptable::moduleList(doc) = plain;
    }));
    for (PimplePinch* p : rt.findObjectsOfType<PimplePinch>(true))
      if (auto* c = p->gameObject().getComponent<Collider>()) c->setEnabled(false);
    runFor(1.0);
  }
  Face5_Treatment& level5() { return comp<Face5_Treatment>("Controller"); }
  PimplePinch& target(std::string_view path) { return comp<PimplePinch>(kPimples + std::string(path)); }
  void makeCurrent(std::string_view path, int step = 0) {
    PimplePinch& p = target(path);
    p.count = step;
    LevelTest::makeCurrent(p);
  }

  // The bandage that can be dragged now, if any.
  Face5_Drag* draggableBandage() {
    for (Face5_Drag* d : rt.findObjectsOfType<Face5_Drag>())
      if (d->isActiveAndEnabled()) return d;
    return nullptr;
  }
  // Drags the bandage from where it is drawn to the world point `to`, as a finger does.
  void dragBandageTo(GameObject& bandage, Vec2 to) {
    finger->drag({screenOfWorld(bandage.transform().position().xy()), screenOfWorld(to)}, 14);
  }
  // Where the bandage goes: its hint (the next child of BandageObj), pulled inside the drop zone.
  Vec2 placeOf(GameObject& bandage) {
    GameObject* holder = bandage.parent();
    Vec2 to = bandage.transform().position().xy();
    for (size_t k = 0; holder && k + 1 < holder->childCount(); ++k)
      if (holder->child(k) == &bandage) to = holder->child(k + 1)->transform().position().xy();
    return {std::clamp(to.x, 0.78f, 2.97f), std::clamp(to.y, -0.8f, 1.37f)};
  }
  // Plays with the finger until `done`, dragging each bandage onto its place when one can be dragged.
  bool playWithBandages(const std::function<bool()>& done, double limit) {
    while (now() < limit) {
      if (done()) return true;
      if (Face5_Drag* d = draggableBandage(); d && finger->reachable(d->gameObject())) {
        dragBandageTo(d->gameObject(), placeOf(d->gameObject()));
        continue;
      }
      if (!finger->act()) finger->frame();
    }
    return done();
  }
};

}  // namespace level05test
