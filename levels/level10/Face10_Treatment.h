#pragma once
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "levels/framework/level_controller.h"

// Level 10, the surgical level: the blood wiped off the cut, the cut stitched, the bandage dragged
// on, the splinter lifted out onto the dish; then the spa and makeup it shares with level 2, and the
// rate prompt after the finale. The sequencer calls these routines through the scene's callback
// lists; the bandage's drag calls Apply_Bandage, and the sequencer's erase report BloodPatch_fun.
class Face10_Treatment : public LevelController {
 public:
  Face10_Treatment() : LevelController(10) {}

  engine::Ref<engine::GameObject> Tool1, Tool2, T2_M3, Tuser, Piece, T2_Surgical, SurgicalTray, indication;
  engine::Ref<engine::GameObject> FaceSwalling, Table, ShowerTool, FaceDirt, SpaModule4, SpaModule6;
  engine::Ref<engine::GameObject> SpaTool_4, SpaTool_6, Tool3_MU, Tool5_MU;
  engine::Ref<engine::GameObject> Tool1StartPos, Tool2StartPos, Tool2_MU_ScenePos, Tool3_MU_ScenePos, Tool5_MU_ScenePos;

  // Not timed: the blood shows on the cotton patch as it wipes.
  void BloodPatch_fun();

  // The level's own timed routines; the rest are the framework's shared bodies.
  engine::Routine Tool2Anim_Wait();
  engine::Routine Module2EndFun_Wait();
  engine::Routine Apply_Bandage_Wait();
  engine::Routine Module3EndFun_Wait();
  engine::Routine M3Tool1Anim_Wait();
};

// Registers Face10_Treatment under its name with the level frame's fields and operations.
void registerLevel10Types();
