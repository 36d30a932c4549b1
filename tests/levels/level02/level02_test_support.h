#pragma once
// Level 2's tests on the shared level fixture.
#include "levels/level02/Face2_Treatment.h"
#include "tests/levels/level_fixture.h"

namespace level02test {

using namespace engine;
using namespace leveltest;

class LevelRuntime : public LevelTest {
 protected:
  bool loadLevel() { return loadScene("Face2_Treatment"); }
  bool loadEdited(const std::function<void(json&)>& edit) { return LevelTest::loadEdited("Face2_Treatment", edit); }
  Face2_Treatment& level() { return comp<Face2_Treatment>("Controller"); }
  // Pimples 1-3 sit in PimplesA, the blackheads 4-6 in PimplesB.
  PimplePinch& pimple(std::string_view name) {
    std::string n(name);
    std::string holder = (n == "Pimple_4" || n == "Pimple_5" || n == "Pimple_6") ? "PimplesB/" : "PimplesA/";
    return comp<PimplePinch>("Character/FaceLayers/" + holder + n);
  }
};

}  // namespace level02test
