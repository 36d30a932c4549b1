#pragma once
// Level 3's tests run on the runtime and the finger of level 2's test support (the game's runtime
// with input, contacts, the sound service and quiet ads), with level 3's type and scene.
#include <string>
#include <string_view>

#include "levels/level03/Face3_Treatment.h"
#include "tests/levels/level02/level02_test_support.h"

namespace level03test {

using namespace engine;
using level02test::buildDir;
using level02test::Finger;
using level02test::readText;

inline const char* const kScene = "Face3_Treatment";

class Level3Runtime : public level02test::LevelRuntime {
 protected:
  void SetUp() override {
    LevelRuntime::SetUp();
    registerLevel03Types();
  }
  // Loads the level scene at once; every load error fails the test.
  bool loadLevel3() {
    bool ok = scenes->loadSceneNow(kScene);
    std::string errors;
    for (auto& e : scenes->lastErrors()) errors += e.text + "\n";
    EXPECT_TRUE(ok) << errors;
    return ok;
  }
  Face3_Treatment& level3() { return comp<Face3_Treatment>("Controller"); }

  static std::string holderPath(std::string_view pimple) { return "FaceObj/FaceLayers/Pimples/" + std::string(pimple) + "_Holder"; }
  static std::string pimplePath(std::string_view pimple) { return holderPath(pimple) + "/" + std::string(pimple); }
  PimplePinch& pimple3(std::string_view name) { return comp<PimplePinch>(pimplePath(name)); }
};

}  // namespace level03test
