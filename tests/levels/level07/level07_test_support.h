#pragma once
// Level 7's tests on the shared level fixture.
#include <string>
#include <string_view>

#include "engine/input/collider.h"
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

}  // namespace level07test
