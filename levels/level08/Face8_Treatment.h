#pragma once

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "levels/framework/level_controller.h"

// Level 8, the swollen nose and the red eyes: the choreography around its fifteen modules. The
// sequencer calls these routines through the scene's callback lists; the frame and the makeup
// panels come from LevelController, the routines other levels share from its shared bodies.
class Face8_Treatment : public LevelController {
 public:
  Face8_Treatment() : LevelController(8) {}

  engine::Ref<engine::GameObject> Module6, Tool1, FC_Tool3, Tool4, CleaningTool, Tool1_Spa, SpaTool_3;
  engine::Ref<engine::GameObject> EyeRedness, UglyNose, Face, HairTrigger, Tool5_MU;
  engine::Ref<engine::GameObject> Tool1_TScenePos, Tool3_TScenePos, CleaningT_ScenePos, Tool1_ScenePos;
  engine::Ref<engine::GameObject> Tool3Spa_ScenePos, Tool2_MU_ScenePos, Tool5_MU_ScenePos;

  engine::Routine Tool3Anim_Wait();
  engine::Routine Module8Start_Wait();
  engine::Routine Module11End_Wait();
  engine::Routine Tool2_StartAnim_Wait();
  engine::Routine Tool2Anim_Wait();
  engine::Routine FC_Tool1Anim_Wait();
};

// Registers Face8_Treatment under its name with the level frame's fields and operations.
void registerLevel08Types();
