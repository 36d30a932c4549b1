#pragma once
// Level 1's tests on the shared level fixture.
#include "levels/level01/ModulesManage.h"
#include "tests/levels/level_fixture.h"

namespace level01test {

using namespace engine;
using namespace leveltest;

class Level1Test : public LevelTest {
 protected:
  bool loadLevel() { return loadScene("Face1_Treatment"); }
  bool loadEdited(const std::function<void(json&)>& edit) { return LevelTest::loadEdited("Face1_Treatment", edit); }
  ModulesManage& level() { return comp<ModulesManage>("Controller"); }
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
