#pragma once

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "levels/framework/level_controller.h"

// Level 5, the skater's sore cheek: the choreography around its twelve modules, the hand that
// squeezes the big pimple and the three-bandage game with its countdown. The sequencer calls the
// module and tool routines through the scene's callback lists; Face5_Drag starts the bandage
// sequences when a bandage is dropped on the face. The frame comes from LevelController.
class Face5_Treatment : public LevelController {
 public:
  Face5_Treatment() : LevelController(5) {}

  engine::Ref<engine::GameObject> Tool3_Parent, Tool4, Tool5_Parent, Tool6_Parent, Tool7, Tool8_Parent;
  engine::Ref<engine::GameObject> Tool10_Parent, Tool12_Parent, Tool14_Parent;
  engine::Ref<engine::GameObject> Tool3_ScenePos, Tool8_PosIn, Tool10_PosIn, Tool12_PosIn, Tool14_PosIn;
  engine::Ref<engine::GameObject> Hand, Pimple_1, Pimple_P2, SpaModule6, BandageObj, DimLC;

  // The timed routines, each registered under the operation the scene calls. Module starts and
  // ends that other levels share run the framework's routines (registered in the .cpp).
  engine::Routine Tool5End_Wait();
  // Pinch animations.
  engine::Routine Tool4Anim_Wait();
  engine::Routine ToolTreats_Wait(engine::Ref<engine::GameObject> tool, double fadeWait, double fadeSeconds, bool pimpleLayers);
  engine::Routine Tool7Anim_Wait();
  // The bandage game: the first bandage slides in; each drop places one and offers the next; the
  // third brings the dim and the countdown, clears the spot and moves on.
  engine::Routine Tool7End_Wait();
  engine::Routine BD1_Wait();
  engine::Routine BD2_Wait();
  engine::Routine BD3_Wait();

 private:
  // A bandage slides into the tray at `x` and, half a second later, its hint pulses and it can be dragged.
  engine::Routine OfferBandage(size_t bandage, float x, const char* hintTween);
};

// Registers Face5_Treatment under its name with the level frame's fields and operations.
void registerLevel05Types();
