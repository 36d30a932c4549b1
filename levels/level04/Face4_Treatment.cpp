/*
 * Plays level 4's timed sequences as coroutines and binds them, with the scene fields, to the
 * names the scene uses. Tween, clip and sound calls are not awaited, so the waits between them set
 * the pace, and a changed duration usually needs a matching change to the wait after it. Pinch
 * routines work on the current pimple and report through finishPinchStep. Module routines hand
 * over through checkZoomIn, nextModule or a shared framework routine.
 */
#include "levels/level04/Face4_Treatment.h"

#include "engine/core/fields.h"
#include "pipeline/pimple_pinch.h"
#include "levels/framework/scene_steps.h"

using namespace engine;
using namespace levelsteps;

// ---- Module start and end routines

Routine Face4_Treatment::Tool7End_Wait() {
  // The four treatment objects are switched off at 1.0 s, just as the 0.8 s fade to full dim ends,
  // so the change happens behind the screen. The dim then holds for 0.7 s and clears in 1.2 s, and
  // the next module starts 0.2 s after that, 3.1 s in all.
  co_await wait(0.2);
  fadeTo(DimScreen.get(), 1, 0.8, Ease::Linear);
  co_await wait(0.8);
  setActive(EyeInjury_Obj, false);
  setActive(BandageObj, false);
  setActive(MedicineDrp_Obj, false);
  setActive(AllergyObj, false);
  co_await wait(0.7);
  fadeTo(DimScreen.get(), 0, 1.2, Ease::Linear);
  co_await wait(1.4);
  nextModule();
}

// Both inner routines are awaited, so the kit does not move until the advert break has finished.
// No hand-over call stands here because the shared routine is the last step.
Routine Face4_Treatment::Module8Start_Wait() {
  co_await wait(0.1);
  co_await AdvertBreak();
  co_await wait(0.1);
  co_await KitArrivesAndPlays(Tool1_Spa, Tool1_ScenePos, 3, 0.2, 3.1);
}

Routine Face4_Treatment::Module9Start_Wait() {
  co_await wait(0.1);
  checkZoomIn();
  co_await wait(1.05);
  // This swap waits 1.05 s after checkZoomIn so that it falls late in the zoom, not at its start.
  // The registration below passes the same RedSpots object on to module 10's opening.
  setSprite(RedSpots.get(), "Obj/BlackSpots_F4");
  setActive(SpaModule8, false);
}

Routine Face4_Treatment::Module11Start_Wait() {
  co_await wait(0.6);
  co_await AdvertBreak();
  co_await wait(0.1);
  checkZoomIn();
}

Routine Face4_Treatment::Module11EndFun_Wait() {
  showSprite(child(child(Face, 0), 5), false);
  co_await wait(0.75);
  nextModule();
}

// ---- Tool start animations

Routine Face4_Treatment::Tool6_StartAnim_Wait() {
  // The child is looked up at each use, so no raw pointer is kept across a wait. The clip gets 1.4
  // + 0.45 = 1.85 s and is disabled before the tool is handed over.
  auto frost = [this] { return child(child(Tool6, 0), 1); };
  co_await wait(0.04);
  playClip(frost());
  co_await wait(1.4);
  co_await wait(0.45);
  disableClip(frost());
  startAnimationComplete();
}


// ---- Pinch animations

Routine Face4_Treatment::Tool1Anim_Wait() {
  // Only the first move depends on the target: with no current pimple it is skipped and the rest
  // plays with the same timing. The press and return points are fixed positions for the head, so
  // they must be retuned if the tool's layout changes. The whole step lasts 0.15 + 0.8 + 1.0 + 1.0
  // = 2.95 s.
  auto head = [this] { return child(Tool1, 0); };
  if (PimplePinch* p = pimple()) moveTo(head(), p->PinchPos, 0.15, Ease::Linear);
  co_await wait(0.15);
  scaleY(child(head(), 1), 0.4, 0.6, Ease::Linear);
  moveTo(head(), Vec2{102.9f, 371.3f}, 0.6, Ease::Linear);
  co_await wait(0.8);
  moveTo(child(head(), 3), Vec2{0, 206.1f}, 1.0, Ease::Linear);
  scaleY(child(head(), 2), 0, 1.0, Ease::Linear);
  co_await wait(1.0);
  moveTo(child(head(), 3), Vec2{0, -197}, 0.6, Ease::InQuart);
  scaleY(child(head(), 1), 1, 0.6, Ease::InQuart);
  moveTo(head(), Vec2{48, 228}, 0.8, Ease::InQuart);
  co_await wait(1.0);
  finishPinchStep();
}

Routine Face4_Treatment::Tool2Anim_Wait() {
  auto pad = [this] { return child(Tool2, 0); };
  co_await wait(0.2);
  // The clip is picked by the target's name plus "_Anim", so renaming a target in the scene means
  // renaming its clip too.
  playClip(pad(), targetName() + "_Anim");
  sfx(2);
  co_await wait(0.4);
  fadeTo(pimpleObject(), 1, 1.8, Ease::Linear);
  co_await wait(1.8);
  stopClip(pad());
  disableClip(pad());
  stopSfx(2);
  finishPinchStep();
  co_await wait(0.3);
  // By now the player may be on the next target: the fade goes to whichever is current.
  fadeTo(pimpleObject(), 0, 1.2, Ease::Linear);
}

Routine Face4_Treatment::Tool5Anim_Wait() {
  auto bottle = [this] { return child(Tool5, 0); };
  co_await wait(0.2);
  // The same naming rule applies here, but the clip sits on Tool5 itself while the switched child
  // and the particles belong to its child 0. The 3.65 s wait equals the fade, so all three stop
  // when the target is fully shown.
  playClip(Tool5.get(), targetName() + "_Anim");
  setActive(child(bottle(), 0), true);
  playParticles(child(bottle(), 1));
  co_await wait(0.25);
  fadeTo(pimpleObject(), 1, 3.65, Ease::Linear);
  co_await wait(3.65);
  stopClip(Tool5.get());
  setActive(child(bottle(), 0), false);
  stopParticles(child(bottle(), 1));
  co_await wait(0.12);
  finishPinchStep();
}

Routine Face4_Treatment::Tool6Anim_Wait() {
  co_await wait(0.2);
  playClip(Tool6.get(), targetName() + "_Anim");
  co_await wait(0.7);
  sfx(3);
  // The scaling starts 0.9 s in and takes 0.8 s; the 1.15 s wait leaves 0.35 s before the clip
  // stops and the step ends.
  if (PimplePinch* p = pimple()) scaleTo(p->childBase.get(), Vec2{0.748098f, 0.748098f}, 0.8, Ease::Linear);
  co_await wait(1.15);
  stopClip(Tool6.get());
  finishPinchStep();
}

Routine Face4_Treatment::Tool7Anim_Wait() {
  auto plaster = [this] { return child(Tool7, 0); };
  co_await wait(0.2);
  if (PimplePinch* p = pimple()) moveTo(plaster(), p->PinchPos, 0.25, Ease::Linear);
  co_await wait(0.25);
  // The pimple is fetched again because the one read before the wait may no longer be current.
  // Both raw pointers are used only up to the next wait.
  PimplePinch* p = pimple();
  GameObject* overlay = p ? p->childBase.get() : nullptr;
  setActive(overlay, true);
  showSprite(overlay);
  // A target with neither of the names below is shown at the size it already has; the timing stays
  // the same.
  sfx(4);
  // Each bandage is drawn at its size on the face; the target's scale makes these land on it.
  if (targetName() == "Bandage_1")
    scaleTo(overlay, Vec2{2.224223f, 2.224223f}, 0.6, Ease::InBack);
  else if (targetName() == "Bandage_2")
    scaleTo(overlay, Vec2{1.388618f, 1.490622f}, 0.6, Ease::InBack);
  co_await wait(0.65);
  // Child 1 of Tool7 serves as the resting place, so the plaster returns to wherever the scene
  // puts that marker.
  moveTo(plaster(), child(Tool7, 1), 0.25, Ease::Linear);
  co_await wait(0.3);
  finishPinchStep();
}

// ---- Registration

void registerLevel04Types() {
  // The strings are the names the scene refers to, so their exact spelling matters, odd endings
  // included. A renamed string here breaks the link even though the code still compiles.
  registerType<Face4_Treatment>("Face4_Treatment", [](TypeBuilder<Face4_Treatment>& b) {
    using T = Face4_Treatment;
    describeLevelFrame(b, 4);
    b.field("Tool1", &T::Tool1)
        .field("Tool2", &T::Tool2)
        .field("Tool4", &T::Tool4)
        .field("Tool5", &T::Tool5)
        .field("Tool6", &T::Tool6)
        .field("Tool7", &T::Tool7)
        .field("Tool1_Spa", &T::Tool1_Spa)
        .field("EyeInjury_Obj", &T::EyeInjury_Obj)
        .field("BandageObj", &T::BandageObj)
        .field("MedicineDrp_Obj", &T::MedicineDrp_Obj)
        .field("AllergyObj", &T::AllergyObj)
        .field("SpaModule8", &T::SpaModule8)
        .field("RedSpots", &T::RedSpots)
        .field("SpaTool_3", &T::SpaTool_3)
        .field("Face", &T::Face)
        .field("Tool5_MU", &T::Tool5_MU)
        .field("Tool1_TScenePos", &T::Tool1_TScenePos)
        .field("Tool1_ScenePos", &T::Tool1_ScenePos)
        .field("Tool3Spa_ScenePos", &T::Tool3Spa_ScenePos)
        .field("Tool2_MU_ScenePos", &T::Tool2_MU_ScenePos)
        .field("Tool5_MU_ScenePos", &T::Tool5_MU_ScenePos);
    // Lambdas fit shared framework routines to this level's objects and numbers; they only build
    // and return the routine, while member pointers register the sequences written above.
    b.routine("Module1Start_fun", [](T& c) { return c.SlideInThenZoom(c.Tool1, c.Tool1_TScenePos, 0); })
        .routine("Tool3End_Fun", [](T& c) { return c.AdvertBreakThenNext(0.6, 0.87); })
        .routine("Module6EndFun", [](T& c) { return c.AdvertBreakThenNext(0.6, 0.75); })
        .routine("Tool7End_Fun", &T::Tool7End_Wait)
        .routine("Module8Start_fun", &T::Module8Start_Wait)
        .routine("Module9Start_fun", &T::Module9Start_Wait)
        .routine("Module10Start_fun", [](T& c) { return c.SpaToolArrivesAndFlies(c.SpaTool_3, c.Tool3Spa_ScenePos, 5, c.RedSpots); })
        .routine("Module11Start_fun", &T::Module11Start_Wait)
        .routine("Module11EndFun", &T::Module11EndFun_Wait)
        .routine("Module13EndFun", [](T& c) { return c.AdvertBreakThenNext(0.6, 0.8); })
        .routine("Module15Start_Fun", [](T& c) { return c.ToolArrivesAndPlays(c.Tool5_MU, c.Tool5_MU_ScenePos, 5, true); })
        .routine("Tool1_StartAnim_fun", [](T& c) { return c.ToolOpensWithSound(c.Tool1, 1); })
        .routine("Tool2_StartAnim_fun", [](T& c) { return c.InstrumentOpening(c.Tool2); })
        .routine("Tool4_StartAnim_fun", [](T& c) { return c.DropsOpening(c.Tool4); })
        .routine("Tool6_StartAnim_fun", &T::Tool6_StartAnim_Wait)
        .routine("MU_Tool2_StartAnim", [](T& c) { return c.MakeupToolArrives(c.Tool2_MU, c.Tool2_MU_ScenePos); })
        .routine("Tool1Animation", &T::Tool1Anim_Wait)
        .routine("Tool2Animatin", &T::Tool2Anim_Wait)
        .routine("Tool4Animatin", [](T& c) {
          // The eye layer is passed as a lookup, so child 0 of EyeInjury_Obj is found when the
          // lookup is called, not when the routine is created. The captured c refers to the
          // component itself, which has to outlive the lookup.
          return c.DropsPinch(c.Tool4, [&c] { return child(c.EyeInjury_Obj, 0); }, {.sfxChild = 3, .alpha = 0.5f, .fadeSeconds = 0.8});
        })
        .routine("Tool5Animation", &T::Tool5Anim_Wait)
        .routine("Tool6Animation", &T::Tool6Anim_Wait)
        .routine("Tool7Animation", &T::Tool7Anim_Wait);
  });
}
