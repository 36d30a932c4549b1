/*
 * Runs level 8's own timed sequences as coroutines: each starts tweens, clips and sounds, and its
 * waits decide what overlaps. Objects are looked up again through small lambdas after a wait
 * instead of being held as pointers across it. The nose and eye sequences end in finishPinchStep,
 * while the cream splits its ending into animatePinchStep and a later nextPinch. The two module
 * sequences do one small thing and then await a shared body of the level frame. Registration at
 * the bottom ties these routines, and the shared ones with this level's objects and numbers, to
 * the names they are called by.
 */
#include "levels/level08/Face8_Treatment.h"

#include "pipeline/makeup_tool.h"
#include "engine/core/fields.h"
#include "engine/tween/tween.h"
#include "levels/framework/scene_steps.h"
#include "pipeline/pimple_pinch.h"

using namespace engine;
using namespace levelsteps;

namespace {
constexpr Ease L = Ease::Linear;
}  // namespace

// ---- Module 3: the nose tool presses the swollen nose down. It turns at once and stays turned;
// its press and rest poses are fixed in the frame of FC_Tool3, whose marker puts them on the nose.

Routine Face8_Treatment::Tool3Anim_Wait() {
  // Looks the tool up on every call, so no raw pointer is kept over a co_await. The lambda lives
  // in the coroutine frame and holds this, so the controller must outlive the routine.
  auto tool = [this] { return child(FC_Tool3, 0); };
  if (PimplePinch* p = pimple()) moveTo(tool(), p->PinchPos, 0.15, L);
  // A duration of 0 makes the turn at once, while the move to PinchPos still takes 0.15 s. Nothing
  // here turns the tool back.
  rotateTo(tool(), -23.12f, 0);
  co_await wait(0.15);
  scaleY(child(tool(), 1), 0.4f, 0.6, L);
  moveTo(tool(), Vec2{-137, 368}, 0.6, L);
  co_await wait(0.8);
  // Starts at 0.95 s. The press that began at 0.15 s takes 0.6 s, so the tool has been at rest for
  // 0.2 s before its inner parts move.
  moveTo(child(tool(), 3), Vec2{0, 206.1f}, 1.0, L);
  scaleY(child(tool(), 2), 0, 1.0, L);
  co_await wait(0.6);
  // Begins at 1.55 s, while child 3 is still travelling, and runs to 2.55 s. The return below
  // starts at 2.4 s, so the last 0.15 s of the fade overlaps it.
  fadeTo(UglyNose.get(), 0, 1.0, L);
  co_await wait(0.85);
  moveTo(child(tool(), 3), Vec2{0, -197}, 0.6, Ease::InQuart);
  scaleY(child(tool(), 1), 1, 0.6, Ease::InQuart);
  moveTo(tool(), Vec2{-262, 245}, 0.8, Ease::InQuart);
  co_await wait(1.0);
  // Comes at 3.4 s. The longest return move takes 0.8 s from 2.4 s, so the tool has been at its
  // rest pose for 0.2 s when the step ends.
  finishPinchStep();
}

// ---- Module 8: the hair is out of reach before the mask kit comes in

Routine Face8_Treatment::Module8Start_Wait() {
  // Goes off before the first wait, so the trigger is already inactive during the 0.8 s pause and
  // the whole arrival of the kit.
  setActive(HairTrigger, false);
  co_await wait(0.8);
  co_await KitArrivesAndPlays(Tool1_Spa, Tool1_ScenePos, 0, 0.2, 3.1);
}

// ---- Module 11's end: the worried look goes before the advert break

Routine Face8_Treatment::Module11End_Wait() {
  showSprite(child(child(Face, 0), 5), false);
  co_await AdvertBreakThenNext(0.1, 0.85);
}

// ---- The eye drops (Tool4): its cap opens and it hands itself over, whatever the pinch tool is

Routine Face8_Treatment::Tool2_StartAnim_Wait() {
  // The clip sits on child 1 of child 0 of Tool4's parent, not on Tool4 itself. With no Tool4 the
  // lookup starts from a null parent.
  auto drop = [this] {
    GameObject* t = Tool4.get();
    return child(child(t ? t->parent() : nullptr, 0), 1);
  };
  co_await wait(0.2);
  playClip(drop());
  co_await wait(1.83);
  disableClip(drop());
  if (GameObject* t = Tool4.get())
    if (auto* tool = t->getComponent<MakeupTool>()) {
      // Reached about 2.03 s in, after the opening clip is disabled. Component and collider are
      // both switched on here, and the routine ends without finishing a step or moving the module
      // on.
      tool->setEnabled(true);
      tool->setColliderOn(true);
    }
}

Routine Face8_Treatment::Tool2Anim_Wait() {
  co_await wait(0.2);
  playClip(Tool4.get());
  co_await wait(1.4);
  sfx(3);
  co_await wait(0.4);
  stopClip(Tool4.get());
  disableClip(Tool4.get());
  // The redness takes 2.0 s to go but the step ends 0.1 s later, so about 1.9 s of the fade runs
  // on after this routine. It works on EyeRedness, a fixed field, so a change of current pimple
  // does not redirect it.
  fadeTo(EyeRedness.get(), 0, 2.0);
  co_await wait(0.1);
  finishPinchStep();
}

// ---- The cream: each spot is child 0 of a holder whose child 1 is the cream mark that soaks in

Routine Face8_Treatment::FC_Tool1Anim_Wait() {
  // The mark is a sibling of the spot, so fading the spot's own object can leave the mark showing.
  // It is found through pimpleObject() and therefore follows whichever spot is current when
  // called.
  auto mark = [this] {
    GameObject* p = pimpleObject();
    return child(p ? p->parent() : nullptr, 1);
  };
  auto nozzle = [this] { return child(pinchTool(), 1); };
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->CreamPos, 0.1, L);
  co_await wait(0.23);
  playParticles(nozzle());
  sfx(7);
  co_await wait(0.61);
  scaleTo(mark(), Vec2{1, 1}, 1.1, L);
  // Ends at 0.84 + 1.55 = 2.39 s, exactly when nextPinch is called below, so the spot is gone
  // before the sequence moves on. Shortening any wait in between would break that match.
  fadeTo(pimpleObject(), 0, 1.55);
  co_await wait(0.5);
  stopParticles(nozzle());
  co_await wait(0.65);
  stopSfx(7);
  // The ending is split in two so that the finished mark stays in view for 0.4 s between the
  // step's animation and the move to the next spot.
  animatePinchStep();
  co_await wait(0.4);
  // Must start before nextPinch: mark() goes by the current spot, and a later lookup could find
  // another spot's mark. The 1.1 s fade then plays on by itself.
  fadeTo(mark(), 0, 1.1);
  nextPinch();
}

// ---- Registration

void registerLevel08Types() {
  // The strings are the keys by which scene data finds fields and routines, so spellings such as
  // Tool2Animatin and Module4tart_fun have to stay the same as their callers use.
  registerType<Face8_Treatment>("Face8_Treatment", [](TypeBuilder<Face8_Treatment>& b) {
    using T = Face8_Treatment;
    describeLevelFrame(b, 8);
    b.field("Module6", &T::Module6)
        .field("Tool1", &T::Tool1)
        .field("FC_Tool3", &T::FC_Tool3)
        .field("Tool4", &T::Tool4)
        .field("CleaningTool", &T::CleaningTool)
        .field("Tool1_Spa", &T::Tool1_Spa)
        .field("SpaTool_3", &T::SpaTool_3)
        .field("EyeRedness", &T::EyeRedness)
        .field("UglyNose", &T::UglyNose)
        .field("Face", &T::Face)
        .field("HairTrigger", &T::HairTrigger)
        .field("Tool5_MU", &T::Tool5_MU)
        .field("Tool1_TScenePos", &T::Tool1_TScenePos)
        .field("Tool3_TScenePos", &T::Tool3_TScenePos)
        .field("CleaningT_ScenePos", &T::CleaningT_ScenePos)
        .field("Tool1_ScenePos", &T::Tool1_ScenePos)
        .field("Tool3Spa_ScenePos", &T::Tool3Spa_ScenePos)
        .field("Tool2_MU_ScenePos", &T::Tool2_MU_ScenePos)
        .field("Tool5_MU_ScenePos", &T::Tool5_MU_ScenePos);
    // The lambdas capture nothing and read the controller's fields when called, so they use
    // whatever objects the scene has filled in by then. Tool2_MU is not among this class's own
    // fields; it comes from LevelController.
    b.routine("Module1Start_fun", [](T& c) { return c.SlideInThenZoom(c.Tool1, c.Tool1_TScenePos, 0); })
        .routine("M1_Tool1_Anim", [](T& c) { return c.CapOpening(c.Tool1); })
        .routine("Tool2End_Fun", [](T& c) { return c.AdvertBreakThenNext(0.1, 0.1); })
        .routine("Module3Start_fun", [](T& c) { return c.SlideInThenZoom(c.FC_Tool3, c.Tool3_TScenePos, 0); })
        .routine("Tool3_StartAnim_fun", [](T& c) { return c.ToolOpensWithSound(c.FC_Tool3, 1); })
        .routine("Tool3Animation", &T::Tool3Anim_Wait)
        .routine("Tool3End_Fun", [](T& c) { return c.NextModuleAfter(0.8); })
        .routine("Module4tart_fun", [](T& c) { return c.KitArrivesAndPlays(c.CleaningTool, c.CleaningT_ScenePos, 0, 0.1, 3.0, 0.55); })
        .routine("Tool4End_Fun", [](T& c) { return c.AdvertBreakThenNext(0.1, 0.1); })
        .routine("Tool5End_Fun", [](T& c) { return c.NextModuleAfter(0.1); })
        .routine("Tool6End_Fun", [](T& c) { return c.AdvertBreakThenNext(0.1, 0.1); })
        .routine("Module8Start_fun", &T::Module8Start_Wait)
        .routine("Tool8End_Fun", [](T& c) { return c.AdvertBreakThenNext(0.1, 0.1); })
        .routine("Module9Start_fun", [](T& c) { return c.ZoomInThenHide(0.1, c.Module6); })
        .routine("Module9EndFun", [](T& c) { return c.NextModuleAfter(0.75); })
        .routine("Module10Start_fun", [](T& c) { return c.SpaToolArrivesAndFlies(c.SpaTool_3, c.Tool3Spa_ScenePos, 5); })
        .routine("Module11Start_fun", [](T& c) { return c.ZoomInAfter(0.6); })
        .routine("Module11EndFun", &T::Module11End_Wait)
        .routine("MU_Tool2_StartAnim", [](T& c) { return c.MakeupToolArrives(c.Tool2_MU, c.Tool2_MU_ScenePos); })
        .routine("Module13EndFun", [](T& c) { return c.NextModuleAfter(0.75); })
        .routine("Module15Start_Fun", [](T& c) { return c.ToolArrivesAndPlays(c.Tool5_MU, c.Tool5_MU_ScenePos, 5, true); })
        .routine("Tool2_StartAnim_fun", &T::Tool2_StartAnim_Wait)
        .routine("Tool2Animatin", &T::Tool2Anim_Wait)
        .routine("FC_Tool1_Anim", &T::FC_Tool1Anim_Wait);
  });
}
