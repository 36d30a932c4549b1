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

  // The timed routines, each registered under the operation the scene calls.
  // Module start and end routines.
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
  // Tool start animations (SpaM4_Animfun, SpaM6_Animfun and M1_Tool4_Anim are the framework's
  // shared openings, registered with this level's tools).
  // Pinch animations: one pinch step each.
  engine::Routine Tool1Anim_Wait();
  engine::Routine Tool2Anim_Wait();
  engine::Routine Tool3Anim_Wait();
  engine::Routine M4Tool1Anim_Wait();
  // Tool4Animation and M4Tool2Anim: the two cream steps differ only in which children of the
  // pimple they use and in one scale.
  engine::Routine CreamWithParticles(int grownChild, int fadedChild, float dabScale);
};

// Registers Face2_Treatment under its name with the level frame's fields and operations.
void registerLevel02Types();
