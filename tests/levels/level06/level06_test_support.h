#pragma once
// Level 6's tests on the shared level fixture.
#include "levels/level06/Face6_Treatment.h"
#include "engine/input/collider.h"
#include "tests/levels/level_fixture.h"
#include "tests/levels/step_table.h"

namespace level06test {

using namespace engine;
using namespace leveltest;

class Level6Test : public LevelTest {
 protected:
  bool loadLevel() { return loadScene("Face6_Treatment"); }
  bool loadEdited(const std::function<void(json&)>& edit) { return LevelTest::loadEdited("Face6_Treatment", edit); }
  Face6_Treatment& level() { return comp<Face6_Treatment>("Controller"); }
  // The level's scene with plain modules in place of its own, so that a routine started by hand
  // runs alone; no pimple takes a contact while a routine plays a tool over it.
  void loadPlain() {
    ASSERT_TRUE(loadEdited([&](json& doc) { steptable::moduleList(doc) = steptable::plainModules(14); }));
    for (PimplePinch* p : rt.findObjectsOfType<PimplePinch>(true))
      if (auto* c = p->gameObject().getComponent<Collider>()) c->setEnabled(false);
    runFor(1.0);
  }
  void makeCurrent(std::string_view name, int step) {
    PimplePinch& p = pimple(name);
    p.count = step;
    PimplePinch::pinched = Ref<PimplePinch>(&p);
  }
  // Where each pimple of the level sits in the face.
  static std::string pimplePath(std::string_view name) {
    std::string n(name);
    std::string group = n.rfind("Ch6Spot", 0) == 0 ? "Pimples" + n.substr(7, 1)
                        : n.rfind("Ch6Circle", 0) == 0 ? std::string("DarkCircleSpot")
                                                       : std::string("EyeDropSpot");
    return "Character/FaceLayers/" + group + "/" + n;
  }
  PimplePinch& pimple(std::string_view name) { return comp<PimplePinch>(pimplePath(name)); }
};

// Every pimple and target of the level, module by module.
inline const std::vector<std::string> kPimples = {"Ch6SpotA_1", "Ch6SpotA_2", "Ch6Circle_1", "Ch6EyeDrop_1",
                                                  "Ch6SpotC_1", "Ch6SpotC_2", "Ch6SpotC_3"};

}  // namespace level06test
