#pragma once
// Level 4's tests on the shared level fixture.
#include "levels/level04/Face4_Treatment.h"
#include "tests/levels/level_fixture.h"

namespace level04test {

using namespace engine;
using namespace leveltest;

class LevelRuntime : public LevelTest {
 protected:
  bool loadLevel() { return loadScene("Face4_Treatment"); }
  Face4_Treatment& level() { return comp<Face4_Treatment>("Controller"); }
  PimplePinch& pimple(std::string_view path) { return comp<PimplePinch>("Character/FaceLayers/" + std::string(path)); }
};

}  // namespace level04test
