#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "pipeline/make_up.h"

// The prototype level's controller: five modules whose start and end functions bring the tools and
// a hand in and out and hand control back to the sequencer; after the fifth it switches the
// sequencer to a second module list.
class GameController : public engine::Component {
 public:
  engine::Ref<engine::GameObject> tool1Parent;  // holder of the first tool, with a frame animation
  engine::Ref<engine::GameObject> tool1ParentScenePos;
  engine::Ref<engine::GameObject> tool1ParentEndPos;
  engine::Ref<engine::GameObject> tool2;  // a MakeupTool with a frame animation
  engine::Ref<engine::GameObject> hand;
  engine::Ref<engine::GameObject> handScenePos;
  engine::Ref<engine::GameObject> handEndPos;
  std::vector<engine::Ref<engine::GameObject>> pimples;
  std::vector<engine::Ref<engine::GameObject>> faceDirt;
  engine::Ref<MakeUp> makeup1;
  engine::Ref<MakeUp> makeup2;

  // Each starts the timed sequence of the same name.
  void Module1StartFunction();
  void Module1EndFunction();
  void Module2StartFunction();
  void Module3StartFunction();
  void Module3EndFunction();
  void Module4StartFunction();
  void Module5StartFunction();
  void Module5EndFunction();

  engine::Routine Module1Start_Wait();
  engine::Routine Module1End_Wait();
  engine::Routine Module2Start_Wait();
  engine::Routine Module3Start_Wait();
  engine::Routine Module3End_Wait();
  engine::Routine Module4Start_Wait();
  engine::Routine Module5Start_Wait();
  engine::Routine Module5End_Wait();
};

void registerGameControllerType();
