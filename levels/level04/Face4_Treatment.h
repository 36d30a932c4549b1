#pragma once
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "levels/framework/level_controller.h"

class PimplePinch;

// Level 4, the injured eye: the choreography of its fifteen modules. The sequencer calls these
// routines through the scene's callback lists; each plays its timed sequence and hands control
// back to the sequencer (CheckZoomIn, NextModule) or to the pimple step (StartAnimationComplete,
// AnimateIt and NextPinch). The level frame and the makeup panels come from LevelController.
class Face4_Treatment : public LevelController {
 public:
  Face4_Treatment() : LevelController(4) {}

  engine::Ref<engine::GameObject> Tool1, Tool2, Tool4, Tool5, Tool6, Tool7, Tool1_Spa;
  engine::Ref<engine::GameObject> EyeInjury_Obj, BandageObj, MedicineDrp_Obj, AllergyObj;
  engine::Ref<engine::GameObject> SpaModule8, RedSpots, SpaTool_3, Face, Tool5_MU;
  engine::Ref<engine::GameObject> Tool1_TScenePos, Tool1_ScenePos, Tool3Spa_ScenePos, Tool2_MU_ScenePos, Tool5_MU_ScenePos;

  // The timed routines, each registered under the operation the scene calls (in brackets).
  // Module start and end routines. Tool1_StartAnim_fun, the ends around an advert break and the
  // tools of modules 10 and 15 run the framework's shared routines (registered in the .cpp).
  engine::Routine Tool7End_Wait();
  engine::Routine Module8Start_Wait();
  engine::Routine Module9Start_Wait();
  engine::Routine Module11Start_Wait();
  engine::Routine Module11EndFun_Wait();
  // Tool start animations.
  engine::Routine Tool6_StartAnim_Wait();
  // Pinch animations: what each tool does at its target.
  engine::Routine Tool1Anim_Wait();
  engine::Routine Tool2Anim_Wait();
  engine::Routine Tool5Anim_Wait();
  engine::Routine Tool6Anim_Wait();
  engine::Routine Tool7Anim_Wait();

 private:
  // The name of the target being treated (the current pimple).
  static std::string targetName() { return pimpleName(); }
};

// Registers Face4_Treatment under its name with the level frame's fields and operations.
void registerLevel04Types();
