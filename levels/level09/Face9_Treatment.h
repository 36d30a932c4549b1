#pragma once

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "levels/framework/level_controller.h"

// Level 9, the cut cheek, the big pimple and the chapped lips: the choreography around its twelve
// modules. The sequencer calls these routines through the scene's callback lists; the frame comes
// from LevelController, the routines other levels share from its shared bodies.
class Face9_Treatment : public LevelController {
 public:
  Face9_Treatment() : LevelController(9) {}

  engine::Ref<engine::GameObject> Tool3_Parent, Tool1_M1, Tool7, PushTool, FaceCut, UglyLip;
  engine::Ref<engine::GameObject> CleaningTool, Tool8_Parent, SpaModule6, Tool10_Parent, Tool12_Parent, Tool14_Parent;
  engine::Ref<engine::GameObject> Tool3_ScenePos, CleaningT_ScenePos, Tool8_PosIn, Tool10_PosIn, Tool12_PosIn, Tool14_PosIn;
  // Named in the scene but read by no routine.
  engine::Ref<engine::GameObject> Tool4, Tool5_Parent, Tool6_Parent, Pimple_1, M2_Tool1, Pimple_P2, DimLC, M2Tool1_StartPos;

  // Pinch animations of the pimple modules.
  engine::Routine M1Tool1Anim_Wait();
  engine::Routine M2Tool1Anim_Wait();
  engine::Routine PushAnim_Wait();
  engine::Routine M2Tool2Anim_Wait();
  engine::Routine M2Tool3Anim_Wait();
};

// Registers Face9_Treatment under its name with the level frame's fields and operations.
void registerLevel09Types();
