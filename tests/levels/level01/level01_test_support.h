#pragma once
// Level 1's tests on the shared level fixture.
#include "levels/level01/ModulesManage.h"
#include "engine/input/collider.h"
#include "tests/levels/level_fixture.h"
#include "tests/levels/step_table.h"

namespace level01test {

using namespace engine;
using namespace leveltest;

class Level1Test : public LevelTest {
 protected:
  bool loadLevel() { return loadScene("Face1_Treatment"); }
  bool loadEdited(const std::function<void(json&)>& edit) { return LevelTest::loadEdited("Face1_Treatment", edit); }
  ModulesManage& level() { return comp<ModulesManage>("Controller"); }
  // The level's scene with plain modules in place of its own, so that a routine started by hand
  // runs alone; no pimple takes a contact while a routine plays a tool over it.
  void loadPlain() {
    ASSERT_TRUE(loadEdited([&](json& doc) { steptable::moduleList(doc) = steptable::plainModules(14); }));
    for (PimplePinch* p : rt.findObjectsOfType<PimplePinch>(true))
      if (auto* c = p->gameObject().getComponent<Collider>()) c->setEnabled(false);
    runFor(1.0);
  }
  // Makes a pimple the current one, at pinch step `step`.
  void makeCurrent(std::string_view name, int step) {
    PimplePinch& p = pimple(name);
    p.count = step;
    PimplePinch::pinched = Ref<PimplePinch>(&p);
  }
  // "Ch1SpotC_2" sits in PimplesC: the kind is the letter after "Ch1Spot".
  PimplePinch& pimple(std::string_view name) {
    std::string n(name);
    return comp<PimplePinch>("Character/FaceLayers/Pimples" + n.substr(7, 1) + "/" + n);
  }
};

// Every pimple of the level, module by module.
inline const std::vector<std::string> kPimples = {"Ch1SpotA_1", "Ch1SpotA_2", "Ch1SpotB_1", "Ch1SpotB_2", "Ch1SpotC_1",
                                                  "Ch1SpotC_2", "Ch1SpotC_3", "Ch1SpotD_1", "Ch1SpotD_2"};

}  // namespace level01test
