#pragma once
// Level 9's tests on the shared level fixture.
#include "levels/level09/Face9_Treatment.h"
#include "engine/input/collider.h"
#include "tests/levels/level_fixture.h"
#include "tests/levels/step_table.h"

namespace level09test {

using namespace engine;
using namespace leveltest;

class Level9Test : public LevelTest {
 protected:
  bool loadLevel() { return loadScene("Face9_Treatment"); }
  bool loadEdited(const std::function<void(json&)>& edit) { return LevelTest::loadEdited("Face9_Treatment", edit); }
  Face9_Treatment& level() { return comp<Face9_Treatment>("Controller"); }
  Component& controller() { return *at("Controller").getComponentByTypeName("Face9_Treatment"); }
  // The level's scene with plain modules in place of its own, so that a routine started by hand
  // runs alone; no target takes a contact while a routine plays a tool over it.
  void loadPlain() {
    ASSERT_TRUE(loadEdited([&](json& doc) { steptable::moduleList(doc) = steptable::plainModules(12); }));
    for (PimplePinch* p : rt.findObjectsOfType<PimplePinch>(true))
      if (auto* c = p->gameObject().getComponent<Collider>()) c->setEnabled(false);
    runFor(1.0);
  }
  void makeCurrent(std::string_view path, int step) {
    PimplePinch& p = comp<PimplePinch>(path);
    p.count = step;
    PimplePinch::pinched = Ref<PimplePinch>(&p);
  }
  float alpha(std::string_view path) { return at(path).getComponent<SpriteRenderer>()->color.a; }
};

inline const std::string kFace = "Character/FaceLayers/";
inline const std::string kCut = kFace + "Cut_T";
inline const std::string kPimple = kFace + "Pimple_1";
inline const std::string kLips = kFace + "Lip_T";
// Every target of the level, module by module.
inline const std::vector<std::string> kTargets = {kCut, kPimple, kLips};

}  // namespace level09test
