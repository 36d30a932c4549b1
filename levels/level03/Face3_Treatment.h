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

  // Operations the scene binds; each starts the routine of the same row.
  void HairTool1Anim_fun();
  void Module2Start_fun();
  void Module2End_fun();
  void Module3End_fun();
  void M4_Tool2_Anim();
  void M4Tool1Anim();
  void M4Tool2Anim();
  void Module4End_fun();
  void Module5Start_fun();
  void Module6Start_fun();
  void Module6End_fun();
  void Module8Start_fun();
  void Module8End_fun();
  void Module10Start_fun();
  void SpaM1_Animfun();
  void SpaM3_Animfun();

  // Module 1: the bottle's three squeezes, then the zoom and the brush jumping into place.
  engine::Routine HairTool1Anim_Wait();
  engine::Routine HairTool1Start_Wait();
  engine::Routine Module2Start_Wait();
  engine::Routine Module2End_Wait();
  engine::Routine Module3End_Wait();
  engine::Routine M4_Tool2_Anim_Wait();
  engine::Routine M4Tool1Anim_Wait();
  engine::Routine M4Tool2Anim_Wait();
  engine::Routine Module4End_Wait();
  engine::Routine Module5Start_Wait();
  engine::Routine Module6Start_Wait();
  engine::Routine Module6End_Wait();
  engine::Routine Module8Start_Wait();
  engine::Routine Module8End_Wait();
  engine::Routine Module10Start_Wait();
  engine::Routine SpaM1_Anim_Wait();
  engine::Routine SpaM3_Anim_Wait();

 private:
  // One squeeze of the bottle: the pump goes down and up, the nozzle drop swells and shoots to
  // `shot`; the caller then hides it and grows a drop on the hair.
  engine::Routine Squeeze(engine::Vec2 shot);
  // An end routine around an advert break: 0.2 s, the break, 0.1 s, next module.
  engine::Routine BreakThenNext();
};

// Registers Face3_Treatment under its name with the level frame's fields and operations.
void registerLevel03Types();
