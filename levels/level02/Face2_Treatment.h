#pragma once
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "levels/framework/level_controller.h"

class PimplePinch;

// Level 2, the girl with the breakout: the choreography around its thirteen modules. The
// sequencer calls these routines through the scene's callback lists; each plays its timed
// sequence and hands control back to the sequencer (CheckZoomIn, NextModule) or to the pimple step
// (StartAnimationComplete, AnimateIt and NextPinch). The frame and the makeup panels come from
// LevelController.
class Face2_Treatment : public LevelController {
 public:
  Face2_Treatment() : LevelController(2) {}

  engine::Ref<engine::GameObject> Tool1, Tool5_Anim, Tool4_M1, Table, ShowerTool;
  engine::Ref<engine::GameObject> SpaModule4, SpaModule6, RedSpot, SpaTool_4, SpaTool_6;
  engine::Ref<engine::GameObject> Tool3_MU, Tool5_MU;
  engine::Ref<engine::GameObject> Tool1StartPos, Tool2_MU_ScenePos, Tool3_MU_ScenePos, Tool5_MU_ScenePos;

  // Module start and end routines.
  void Module1StartFunction();
  void Module1EndFun();
  void Module3Start_fun();
  void Module5StartFunction();
  void Module5EndFun();
  void Module7StartFunction();
  void Module8StartFunction();
  void Module9Start_fun();
  void Module9EndFun();
  void Module11Start_Fun();
  void Module11EndFun();
  void Module13Start_Fun();
  void ModuleEndPimple();
  // Tool start animations.
  void SpaM4_Animfun();
  void SpaM6_Animfun();
  void MU_Tool2_StartAnim();
  void M1_Tool4_Anim();
  // Pinch animations: one pinch step each.
  void Tool1Animtion();
  void Tool2Animtion();
  void Tool3Animation();
  void Tool4Animation();
  void M4Tool1Anim();
  void M4Tool2Anim();

  engine::Routine Module1StartFunctionCoroutine();
  engine::Routine Module1EndFun_Wait();
  engine::Routine Module3Start_Wait();
  engine::Routine Module5StartFunctionCoroutine();
  engine::Routine Module5EndFun_Wait();
  engine::Routine Module7StartFunctionCoroutine();
  engine::Routine Module8StartFunctionCoroutine();
  engine::Routine Module9Start_Wait();
  engine::Routine Module9EndFun_Wait();
  engine::Routine Module11Start_Wait();
  engine::Routine Module11EndFun_Wait();
  engine::Routine Module13Start_Wait();
  engine::Routine ModuleEndPimple_Wait();
  engine::Routine SpaM4_Anim_Wait();
  engine::Routine SpaM6_Anim_Wait();
  engine::Routine MU_Tool2_StartAnim_Wait();
  engine::Routine M1_Tool4_Anim_Wait();
  engine::Routine Tool1Anim_Wait();
  engine::Routine Tool2Anim_Wait();
  engine::Routine Tool3Anim_Wait();
  engine::Routine Tool4Anim_Wait();
  engine::Routine M4Tool1Anim_Wait();
  engine::Routine M4Tool2Anim_Wait();

 private:
  // The two cream steps differ only in which children of the pimple they use and in one scale.
  engine::Routine CreamWithParticles(int grownChild, int fadedChild, float dabScale);
};

// Registers Face2_Treatment under its name with the level frame's fields and operations.
void registerLevel02Types();
