#pragma once
// While a blink closes the eyes, the closed lids must cover the eye makeup: the level's second set
// of lids (a child of EyesClosed) has to sort above every eye shadow and mascara card the player
// has made, and must stay off while something else owns the eyes (level 4's injured eye).
#include <string>
#include <vector>

#include "pipeline/make_up.h"
#include "pipeline/modules_control.h"
#include "tests/levels/level_fixture.h"

namespace leveltest {

struct LidsWatch {
  int framesWithEyeCards = 0;  // frames on which an eye makeup card existed
  std::vector<std::string> faults;
};

// Called after every frame: looks at each card made over an eye placeholder so far.
inline void checkLidsOverEyeCards(engine::Runtime& rt, LidsWatch& w, const std::string& blockerPath) {
  using namespace engine;
  GameObject* lids = rt.findPath("Character/FaceLayers/EyesClosed/LidsOverMakeup");
  if (!lids) {
    if (w.faults.empty()) w.faults.push_back("no LidsOverMakeup under EyesClosed");
    return;
  }
  if (!blockerPath.empty())
    if (GameObject* b = rt.findPath(blockerPath); b && b->activeInHierarchy() && lids->activeSelf())
      w.faults.push_back("the lids over the makeup are on while " + blockerPath + " shows");
  if (!ModulesControl::instance || !ModulesControl::instance->makeup) return;
  int lidsOrder = lids->getComponent<SpriteRenderer>()->sortingOrder;
  bool seen = false;
  for (const MakeUpModule& m : ModulesControl::instance->makeup->makeUpModules) {
    if (!m.pos || (m.pos->name != "Pos_EyeShadow" && m.pos->name != "Pos_Lashes")) continue;
    GameObject* card = m.scratchObject.get();
    if (!card || !card->activeInHierarchy() || !card->child(2)) continue;
    seen = true;
    auto* surface = card->child(2)->getComponent<SpriteRenderer>();
    if (!lids->activeSelf()) w.faults.push_back("card over " + m.pos->name + " shows but the lids over it are off");
    else if (surface && surface->sortingOrder >= lidsOrder)
      w.faults.push_back("card over " + m.pos->name + " sorts at " + std::to_string(surface->sortingOrder) +
                         ", not below the lids at " + std::to_string(lidsOrder));
  }
  if (seen) ++w.framesWithEyeCards;
}

}  // namespace leveltest
