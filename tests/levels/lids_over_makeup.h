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

// The placeholders of the cards made over the eyes.
inline bool isEyeMakeupPos(const std::string& name) { return name == "Pos_EyeShadow" || name == "Pos_Lashes"; }

// Scene data as after `picks` cards of every eye module: each card the sequencer makes sorts one
// above the last (its module's tempLayer), so the lids have to clear the last of them.
inline void stackEyeCards(nlohmann::json& scene, int picks) {
  std::vector<nlohmann::json*> todo{&scene};
  while (!todo.empty()) {
    nlohmann::json* j = todo.back();
    todo.pop_back();
    if (j->is_object() && j->contains("makeUpModules"))
      for (nlohmann::json& m : (*j)["makeUpModules"]) {
        std::string pos = m.value("pos", "");
        if (isEyeMakeupPos(pos.substr(pos.rfind('/') + 1))) m["tempLayer"] = picks - 1;
      }
    if (j->is_structured())
      for (nlohmann::json& child : *j) todo.push_back(&child);
  }
}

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
    if (!m.pos || !isEyeMakeupPos(m.pos->name)) continue;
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
