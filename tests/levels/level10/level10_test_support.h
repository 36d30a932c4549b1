#pragma once
// Level 10's tests on the shared level fixture.
#include "components/drag.h"
#include "levels/level10/Face10_Treatment.h"
#include "engine/input/collider.h"
#include "tests/levels/level_fixture.h"
#include "tests/levels/step_table.h"

namespace level10test {

using namespace engine;
using namespace leveltest;

inline const std::string kFace = "Character/FaceLayers";
inline const std::string kCut = kFace + "/Cut";
inline const std::string kSplinter = "Character/SplinterSpot/Splinter";
inline const std::string kBandage = "TrayRig/SurgicalTray/BandageDrag";
inline const std::string kRatePanel = "RatePrompt/RatePanel";

class Level10Test : public LevelTest {
 protected:
  bool loadLevel() { return loadScene("Face10_Treatment"); }
  bool loadEdited(const std::function<void(json&)>& edit) { return LevelTest::loadEdited("Face10_Treatment", edit); }
  Face10_Treatment& level() { return comp<Face10_Treatment>("Controller"); }
  // The level's scene with plain modules in place of its own, so that a routine started by hand
  // runs alone; no target takes a contact while a routine plays a tool over it.
  void loadPlain() {
    ASSERT_TRUE(loadEdited([&](json& doc) { steptable::moduleList(doc) = steptable::plainModules(13); }));
    for (PimplePinch* p : rt.findObjectsOfType<PimplePinch>(true))
      if (auto* c = p->gameObject().getComponent<Collider>()) c->setEnabled(false);
    runFor(1.0);
  }
  void makeCurrent(std::string_view path, int step) {
    PimplePinch& p = comp<PimplePinch>(path);
    p.count = step;
    PimplePinch::pinched = Ref<PimplePinch>(&p);
  }
  // The face's layer k (child k of child 0 of FaceObj).
  GameObject& faceLayer(size_t k) { return *at(kFace).child(k); }
  float alpha(std::string_view path) { return at(path).getComponent<SpriteRenderer>()->color.a; }

  // The two moves the shared finger does not make: the bandage carried from its tray onto the face
  // and a star of the rate prompt. False when neither is waiting.
  bool levelTenMove(int stars) {
    GameObject* bandage = rt.findPath(kBandage);
    GameObject* face = find("FaceBandage");
    if (bandage && face && bandage->getComponent<Face5_Drag>() && finger->reachable(*bandage)) {
      finger->drag({screenOf(*bandage), screenOf(*face)}, 24);
      return true;
    }
    GameObject* panel = rt.findPath(kRatePanel);
    GameObject* star = rt.findPath(kRatePanel + "/Modal/Card/Stars/Star" + std::to_string(stars));
    // The prompt is pressed once its card has popped in.
    if (panel && panel->activeInHierarchy() && star && star->activeInHierarchy() &&
        at(kRatePanel + "/Modal/Card").transform().localScale.x > 0.99f && finger->reachable(*star)) {
      finger->tap(*star);
      return true;
    }
    return false;
  }
  // Plays the level with the finger until Next shows: the game time then, or -1.
  double playToNext10(double limit, int stars = 5) {
    GameObject& next = at("LevelFrame/NextBtn");
    while (now() < limit) {
      if (next.activeInHierarchy()) return now();
      if (!finger->act() && !levelTenMove(stars)) finger->frame();
    }
    return next.activeInHierarchy() ? now() : -1;
  }
};

}  // namespace level10test
