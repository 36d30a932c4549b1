#pragma once

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "levels/framework/level_controller.h"

// Level 7, the pimple parts, the serum pen, creams, spa and makeup tools: the choreography around
// its modules. The sequencer calls these routines through the scene's callback lists; each plays
// its timed sequence and hands control back (CheckZoomIn, NextModule, the current tool, or the
// pimple step). The frame comes from LevelController.
class Face7_Treatment : public LevelController {
 public:
  Face7_Treatment() : LevelController(7) {}

  engine::Ref<engine::GameObject> M4_Tool2, FC_Tool1, FC_Tool4, FC_Tool4_PosIn, Tool5_Anim;
  engine::Ref<engine::GameObject> SpaTool_1, SpaTool_3, SpaModule5, MU_Tool3, MU_Tool3_In;

  // The level's own tables; the rest are the framework's shared routines registered with this
  // level's objects and numbers (Face7_Treatment.cpp).
  engine::Routine M1Tool1Anim_Wait();
  engine::Routine Module2End_Wait();
  engine::Routine Tool4Anim_Wait();
  engine::Routine M4Tool2Anim_Wait();
  engine::Routine FC_Tool1_Anim_Wait();
};

// Registers Face7_Treatment under its name with the level frame's fields and operations.
void registerLevel07Types();
