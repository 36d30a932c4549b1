#pragma once
#include "engine/core/routine.h"
#include "levels/level01/level1_template.h"

// Level 6 runs on level 1's template: the same spa steps, pinches and makeup openings. What it
// adds is the zoom onto the face before the kit arrives, the eye drops that clear the red eyes and
// the serum pen that takes the dark circles away; its pimple modules move on without a table.
class Face6_Treatment : public Level1Template {
 public:
  Face6_Treatment()
      : Level1Template(6, Level1TemplateValues{.pimpleEndWait = 0.2, .lowerTable = false, .module11EndWait = 0.75}) {}

  // Scene references of level 6's own steps.
  engine::Ref<engine::GameObject> M4_Tool4, M4_T4ScenePos, Tool3_Drops, EyeRedness;

  engine::Routine Module1StartFunctionCoroutine();
};

// Registers Face6_Treatment with the level frame's, the template's and its own fields and operations.
void registerLevel06Types();
