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

  // The timed routines, each registered under the operation the scene calls. The module start and
  // end routines other than Module7StartFunction are the framework's shared bodies.
  engine::Routine Module7StartFunctionCoroutine();
  // Tool start animations (SpaM4_Animfun, SpaM6_Animfun and M1_Tool4_Anim are the framework's
  // shared openings, registered with this level's tools).
  // Pinch animations: one pinch step each.
  engine::Routine Tool1Anim_Wait();
  engine::Routine Tool2Anim_Wait();
  engine::Routine Tool3Anim_Wait();
  engine::Routine M4Tool1Anim_Wait();
  // Tool4Animation and M4Tool2Anim are the shared cream step with this level's children and scales.
};

// Registers Face2_Treatment under its name with the level frame's fields and operations.
void registerLevel02Types();
