#pragma once
// Level 3's tests on the shared level fixture.
#include <string>
#include <string_view>

#include "engine/input/collider.h"
#include "levels/level03/Face3_Treatment.h"
#include "tests/levels/level_fixture.h"
#include "tests/levels/step_table.h"

namespace level03test {

using namespace engine;
using namespace leveltest;

inline const char* const kScene = "Face3_Treatment";

class Level3Test : public LevelTest {
 protected:
  bool loadLevel3() { return loadScene(kScene); }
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
  Face3_Treatment& level3() { return comp<Face3_Treatment>("Controller"); }

  // Each pimple sits in a holder of its own under the face's "Pimples".
  static std::string holderPath(std::string_view pimple) { return "FaceObj/FaceLayers/Pimples/" + std::string(pimple) + "_Holder"; }
  static std::string pimplePath(std::string_view pimple) { return holderPath(pimple) + "/" + std::string(pimple); }
  PimplePinch& pimple3(std::string_view name) { return comp<PimplePinch>(pimplePath(name)); }
  // Makes the pimple current on its pinch step `step`.
  void makeCurrent(std::string_view name, int step) {
    PimplePinch& p = pimple3(name);
    p.count = step;
    LevelTest::makeCurrent(p);
  }
  // A current card whose first input object is the tool at `path`, switched off, as the sequencer
  // leaves it before a tool opening.
  MakeupTool& cardWithOffTool(std::string_view path) {
    cardWithTool(path);
    auto& tool = comp<MakeupTool>(path);
    tool.setEnabled(false);
    return tool;
  }
};

}  // namespace level03test
