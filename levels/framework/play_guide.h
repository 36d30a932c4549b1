#pragma once
#include <set>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

class ModulesControl;

// What a level shows the player around each step, from the scene's sequencer alone, so a level gets
// it by including the prefab `PlayGuide` (scenes/prefabs/PlayGuide.json):
//  - the guiding hand (`Hand`, with `InputHand`) over the first tool of each kind of gesture (rub a
//    card, carry a tool onto a target) once that tool is handed over, showing the way, until the
//    player's first press;
//  - a small bar (`Bar`, its fill `Bar/FillPivot` scaled along x) while a card is rubbed: how far it is
//    towards done;
//  - a sparkle (`Sparkle`, a particle burst) and the chime (`Chime`'s clip, through the sound service)
//    when a card is done or a target has had its last step.
class PlayGuide : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Hand, Bar, FillPivot, Sparkle, Chime;
  float handCycle = 1.6f;  // seconds the hand takes along its way, over and over

  // How far a card's share is towards the share that finishes it: 0 at the start, 1 when done.
  static float progressOf(int mode, float share);

  void update() override;

 private:
  enum class Gesture { None, Rub, Carry };
  struct Step {
    Gesture gesture = Gesture::None;
    engine::Vec2 from, to;  // where the hand starts (the tool) and where it goes (the work)
  };
  Step currentStep(ModulesControl& mc) const;
  void showHand(const Step& s);
  void showBar(ModulesControl& mc);
  void watchForDone(ModulesControl& mc);
  void celebrate(engine::Vec2 at);

  std::set<Gesture> guided_;  // gestures the player has already been shown (and touched)
  Gesture showing_ = Gesture::None;
  double shownAt_ = 0;
  engine::Ref<engine::GameObject> lastCard_;
  bool lastCardLive_ = false;
  std::vector<std::pair<engine::Ref<engine::GameObject>, bool>> targetsDone_;
  int targetsModule_ = -1;
};

void registerPlayGuideTypes();
