#pragma once
// Level 8's tests on the shared level fixture.
#include "levels/level08/Face8_Treatment.h"
#include "engine/input/collider.h"
#include "tests/levels/level_fixture.h"
#include "tests/levels/step_table.h"

namespace level08test {

using namespace engine;
using namespace leveltest;

class Level8Test : public LevelTest {
 protected:
  bool loadLevel() { return loadScene("Face8_Treatment"); }
  bool loadEdited(const std::function<void(json&)>& edit) { return LevelTest::loadEdited("Face8_Treatment", edit); }
  Face8_Treatment& level() { return comp<Face8_Treatment>("Controller"); }
  // The level's scene with plain modules in place of its own, so that a routine started by hand
  // runs alone; no pimple takes a contact while a routine plays a tool over it.
  void loadPlain() {
    ASSERT_TRUE(loadEdited([&](json& doc) { steptable::moduleList(doc) = steptable::plainModules(14); }));
    for (PimplePinch* p : rt.findObjectsOfType<PimplePinch>(true))
      if (auto* c = p->gameObject().getComponent<Collider>()) c->setEnabled(false);
    runFor(1.0);
  }
  void makeCurrent(std::string_view path, int step) {
    PimplePinch& p = comp<PimplePinch>(path);
    p.count = step;
    PimplePinch::pinched = Ref<PimplePinch>(&p);
  }
};

inline const std::string kFace = "Character/FaceLayers/";
inline const std::string kPimple1 = kFace + "Pimples/Spot_1/Pimple_1";
inline const std::string kRedEye = kFace + "EyeDropSpot/RedEye";
inline const std::string kNose = kFace + "NoseSpot/Nose_T";
// Every target of the level, module by module.
inline const std::vector<std::string> kTargets = {kFace + "Pimples/Spot_1/Pimple_1", kFace + "Pimples/Spot_2/Pimple_2",
                                                  kFace + "Pimples/Spot_3/Pimple_3", kFace + "EyeDropSpot/RedEye",
                                                  kFace + "NoseSpot/Nose_T"};

}  // namespace level08test
