#pragma once

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "levels/framework/level_controller.h"

// Level 3, the hair wash: the choreography around its ten modules. The sequencer calls these
// routines through the scene's callback lists; each plays its timed sequence and hands control
// back to the sequencer (CheckZoomIn, NextModule), to the current tool, or to the pimple step
// (StartAnimationComplete, AnimateIt and NextPinch). The frame comes from LevelController.
class Face3_Treatment : public LevelController {
 public:
  Face3_Treatment() : LevelController(3) {}

  engine::Ref<engine::GameObject> HairDirt_Obj, ShampooBtl, DropObj, Table, M4_Tool2, Tool5_Anim;
  engine::Ref<engine::GameObject> ShowerHair_Tool, Module1, SpaTool_1, SpaTool_3, SpaModule5;
  engine::Ref<engine::GameObject> MU_Tool3, MU_Tool3_In;

  // Called by the sequencer once, while the shampoo brush paints the lather in.
  void HairDirt_fun();

  // The timed routines, each registered under the operation the scene calls. Module 1: the
  // bottle's three squeezes, then the zoom and the brush jumping into place.
  engine::Routine HairTool1Anim_Wait();
  engine::Routine HairTool1Start_Wait();
  engine::Routine Module2Start_Wait();
  engine::Routine Module2End_Wait();
  engine::Routine Module3End_Wait();
  engine::Routine M4Tool1Anim_Wait();
  engine::Routine M4Tool2Anim_Wait();
  engine::Routine Module4End_Wait();
  engine::Routine Module5Start_Wait();
  // Modules 6, 8 and 10, the ends of 6 and 8 and the two spa openings run the framework's shared routines with this
  // level's objects and numbers (registered in Face3_Treatment.cpp).

 private:
  // One squeeze of the bottle: the pump goes down and up, the nozzle drop swells and shoots to
  // `shot`; the caller then hides it and grows a drop on the hair.
  engine::Routine Squeeze(engine::Vec2 shot);
};

// Registers Face3_Treatment under its name with the level frame's fields and operations.
void registerLevel03Types();
