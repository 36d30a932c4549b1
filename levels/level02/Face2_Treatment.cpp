/*
 * Plays level 2's timed steps: one module start and four pinch animations as coroutines, plus the
 * registration that binds them and the framework's shared bodies to their names. A step starts
 * tweens and then waits for a fixed time; nothing waits for a tween to end, so a changed duration
 * means checking the waits after it. The current pimple and tool are looked up again after waits,
 * and a missing one drops its visual step while the timing runs on. The pinch animations end in
 * finishPinchStep(), which has to stay last because it hands control back.
 */
#include "levels/level02/Face2_Treatment.h"

#include "engine/core/fields.h"
#include "engine/core/runtime.h"
#include "pipeline/pimple_pinch.h"
#include "levels/framework/scene_steps.h"

using namespace engine;
using namespace levelsteps;

namespace {

// The pore vacuum's glass tip. The tool itself stands unturned (a drag across the screen's middle
// levels a tool) and holds its drawing turned in child 0, so the tip's x runs along the tool.
GameObject* vacuumTip(GameObject* tool) { return child(child(tool, 0), 0); }

}  // namespace

// ---- Module start and end routines

Routine Face2_Treatment::Module7StartFunctionCoroutine() {
  // SpaModule6 stays visible for 1.05 s after the zoom-in is requested and goes 1.3 s after the
  // start. The red spot changes its sprite at that same moment.
  co_await wait(0.25);
  checkZoomIn();
  co_await wait(1.05);
  setSprite(RedSpot.get(), "Obj/RedSpot_Black");
  setActive(SpaModule6, false);
}

// ---- Pinch animations

// Tool1Animtion: the tool goes to the pimple at once, before the routine's first wait.
Routine Face2_Treatment::Tool1Anim_Wait() {
  // The tool makes three stops read from the pimple: PinchPos, PosAnim, then PinchBack.
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PinchPos, 0.1, Ease::Linear);
  co_await wait(0.1);
  // This move overlaps the tip's slide. The slide starts 0.15 s in and lasts 0.2 s, so both end
  // together at 0.35 s.
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PosAnim, 0.35, Ease::Linear);
  co_await wait(0.15);
  sfx(0);
  moveX(vacuumTip(pinchTool()), 427, 0.2, Ease::Linear);
  co_await wait(0.05);
  // The throb of the pimple's head: the tweens whose id is its SpriteBase object's name.
  std::string throb = pimple() && pimple()->SpriteBase ? pimple()->SpriteBase->name : std::string();
  // The name was copied into a string, so the pause 0.5 s later (0.1 + 0.4) reaches the same
  // tweens even if pimple() has changed meanwhile. Without a pimple or its SpriteBase both calls
  // are skipped.
  if (!throb.empty()) playTweens(throb);
  setSprite(vacuumTip(pinchTool()), "Obj/TipFade");
  co_await wait(0.1);
  showSprite(child(pimpleObject(), 2));
  scaleTo(child(pimpleObject(), 2), {1, 1}, 0.4, Ease::Linear);
  co_await wait(0.4);
  // Paused before the head is scaled to 1, or the throb would go on running alongside that tween.
  if (!throb.empty()) pauseTweens(throb);
  if (PimplePinch* p = pimple()) scaleTo(child(p->SpriteBase, 0), {1, 1}, 0.12);
  co_await wait(0.12);
  // The move back takes 0.2 s and the tip's sprite changes halfway, at 0.1 s. The 0.15 s after
  // that leaves the tool at rest for 0.05 s before the step ends.
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PinchBack, 0.2, Ease::Linear);
  co_await wait(0.1);
  setSprite(vacuumTip(pinchTool()), "Obj/TipFull");
  co_await wait(0.15);
  finishPinchStep();
}

Routine Face2_Treatment::Tool2Anim_Wait() {
  // The clip is chosen by the pimple's name, so each pimple treated with this tool needs a clip
  // called its name plus "_BudAnim".
  playClip(pinchTool(), pimpleName() + "_BudAnim");
  co_await wait(0.7);
  scaleX(child(pimpleObject(), 0), 0.7f, 0.4, Ease::Linear);
  co_await wait(0.2);
  sfx(5);
  scaleTo(child(pimpleObject(), 0), {0, 0}, 0.5, Ease::Linear);
  // The four sprites under child 1 appear at 0, 0.15, 0.3 and 0.45 s, the last one just before
  // child 0 finishes its 0.5 s shrink.
  showSprite(child(child(pimpleObject(), 1), 0));
  co_await wait(0.15);
  showSprite(child(child(pimpleObject(), 1), 1));
  co_await wait(0.15);
  showSprite(child(child(pimpleObject(), 1), 2));
  co_await wait(0.15);
  showSprite(child(child(pimpleObject(), 1), 3));
  co_await wait(0.3);
  GameObject* buds = pinchTool();
  // The clip goes off before the two buds are tweened by hand, so that it cannot drive the same
  // children at once. The buds pointer is used only up to the next wait.
  disableClip(buds);
  moveTo(child(buds, 0), Vec2{-319, 44}, 0.2);
  rotateTo(child(buds, 0), 90, 0.2);
  moveTo(child(buds, 1), Vec2{-320.5f, -14}, 0.2);
  rotateTo(child(buds, 1), 90, 0.2);
  co_await wait(0.25);
  finishPinchStep();
}

Routine Face2_Treatment::Tool3Anim_Wait() {
  // The tube's clips sit on the pipette's holder, one per pimple.
  auto holder = [] {
    // Looked up on each call, since the tool may be gone by the time the clip is disabled; the
    // result is then null.
    GameObject* tool = pinchTool();
    return tool ? tool->parent() : nullptr;
  };
  playClip(holder(), "Tube_" + pimpleName());
  sfx(3);
  co_await wait(0.6);
  // The tool's child 0 fades in over the same 1.4 s in which the pimple's four sprites fade out.
  // Those are the ones Tool2Anim_Wait switched on, so that step has to come first for there to be
  // something to fade.
  fadeTo(child(pinchTool(), 0), 1, 1.4);
  for (size_t k = 0; k < 4; ++k) fadeTo(child(child(pimpleObject(), 1), k), 0, 1.4);
  co_await wait(1.4);
  disableClip(holder());
  // Ends the sound started with the clip, 2.0 s earlier (0.6 + 1.4).
  stopSfx(3);
  co_await wait(0.1);
  finishPinchStep();
}

Routine Face2_Treatment::M4Tool1Anim_Wait() {
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PinchPos, 0.1, Ease::Linear);
  co_await wait(0.1);
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PosAnim, 0.4, Ease::Linear);
  co_await wait(0.4);
  sfx(1);
  scaleTo(child(pimpleObject(), 2), {0.352031f, 0.3657465f}, 0.3, Ease::Linear);
  co_await wait(0.4);
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PinchBack, 0.2, Ease::Linear);
  // A duration of 0 puts the object in place at once, 0.25 s before its sprite is switched on, so
  // it is not seen jumping there.
  moveX(Tool5_Anim.get(), -10, 0);
  co_await wait(0.25);
  showSprite(Tool5_Anim.get());
  playClip(Tool5_Anim.get(), pimpleName() + "_Anim");
  co_await wait(0.3);
  // Only y really changes: 2.200667 is also the x of the later tween back, so the pimple is
  // flattened to 1.7 and then made even again.
  scaleTo(pimpleObject(), {2.200667f, 1.7f}, 0.3, Ease::Linear);
  co_await wait(0.2);
  fadeTo(child(pimpleObject(), 1), 0, 0.85);
  showSprite(child(pimpleObject(), 0));
  // Four pieces at 0.12 s apart take 0.48 s, well inside the 0.85 s fade of child 1.
  for (size_t k = 0; k < 4; ++k) {
    co_await wait(0.12);
    showSprite(child(child(pimpleObject(), 0), k));
  }
  co_await wait(0.2);
  scaleTo(pimpleObject(), {2.200667f, 2.200667f}, 0.1, Ease::Linear);
  co_await wait(0.8);
  // Child 0 now hangs on Tool5_Anim and moves with it. The pimple's remaining children shift down
  // by one, so what was child 2 here is child 1 for a later step.
  reparent(child(pimpleObject(), 0), Tool5_Anim.get());
  co_await wait(0.35);
  showSprite(Tool5_Anim.get(), false);
  // Clears the piece off Tool5_Anim so that the next pimple's piece is child 0 again. This relies
  // on Tool5_Anim having no other children and on an object named "ChildObj" existing; without it
  // the piece stays attached.
  reparent(child(Tool5_Anim, 0), Runtime::current().find("ChildObj"));
  finishPinchStep();
}

// ---- Registration

void registerLevel02Types() {
  registerType<Face2_Treatment>("Face2_Treatment", [](TypeBuilder<Face2_Treatment>& b) {
    using T = Face2_Treatment;
    describeLevelFrame(b, 2);
    // Tool2_MU, used by MU_Tool2_StartAnim below, is not among these because it is inherited from
    // LevelController.
    b.field("Tool1", &T::Tool1)
        .field("Tool5_Anim", &T::Tool5_Anim)
        .field("Tool4_M1", &T::Tool4_M1)
        .field("Table", &T::Table)
        .field("ShowerTool", &T::ShowerTool)
        .field("SpaModule4", &T::SpaModule4)
        .field("SpaModule6", &T::SpaModule6)
        .field("RedSpot", &T::RedSpot)
        .field("SpaTool_4", &T::SpaTool_4)
        .field("SpaTool_6", &T::SpaTool_6)
        .field("Tool3_MU", &T::Tool3_MU)
        .field("Tool5_MU", &T::Tool5_MU)
        .field("Tool1StartPos", &T::Tool1StartPos)
        .field("Tool2_MU_ScenePos", &T::Tool2_MU_ScenePos)
        .field("Tool3_MU_ScenePos", &T::Tool3_MU_ScenePos)
        .field("Tool5_MU_ScenePos", &T::Tool5_MU_ScenePos);
    // The strings are the keys the scene calls by, so spellings such as "Tool1Animtion" have to
    // stay as they are. Module8StartFunction hands over RedSpot, the object whose sprite
    // Module7StartFunctionCoroutine swapped, so it depends on that module having run.
    b.routine("Module1StartFunction", [](T& c) { return c.GroupSlidesInThenZoom(c.Tool1, c.Tool1StartPos, 0.1, 4); })
        .routine("Module1EndFun", [](T& c) { return c.AdvertBreakThenNext(0.1, 0.75); })
        .routine("Module3Start_fun", [](T& c) { return c.AdvertBreakThenZoom(0.1, 0.1); })
        .routine("SpaM4_Animfun", [](T& c) { return c.SpaToolOpening(c.SpaTool_4, {.clipSeconds = 3.0, .flySeconds = 0.8, .handOverWait = 0.37, .clipOffBeforeFly = false}); })
        .routine("Module5StartFunction", [](T& c) { return c.ZoomInThenRinse(c.SpaModule4, c.ShowerTool); })
        .routine("Module5EndFun", [](T& c) { return c.AdvertBreakThenNext(0.1, 0.1); })
        .routine("SpaM6_Animfun", [](T& c) { return c.SpaToolOpening(c.SpaTool_6, {.clipSeconds = 1.45, .flySeconds = 0.65, .handOverWait = 0.35, .clipOffBeforeFly = true}); })
        .routine("Module7StartFunction", &T::Module7StartFunctionCoroutine)
        .routine("Module8StartFunction", [](T& c) { return c.ZoomInThenHide(0.25, c.RedSpot, 1.0); })
        .routine("Module9Start_fun", [](T& c) { return c.AdvertBreakThenZoom(0.6, 0.1); })
        .routine("Module9EndFun", &T::ResetSelectionThenNext)
        .routine("MU_Tool2_StartAnim", [](T& c) { return c.MakeupToolArrives(c.Tool2_MU, c.Tool2_MU_ScenePos); })
        .routine("Module11Start_Fun", [](T& c) { return c.WandArrivesAndOpens(c.Tool3_MU, c.Tool3_MU_ScenePos, 6); })
        .routine("Module11EndFun", [](T& c) { return c.AdvertBreakThenNext(0.1, 0.85); })
        .routine("Module13Start_Fun", [](T& c) { return c.ToolArrivesAndPlays(c.Tool5_MU, c.Tool5_MU_ScenePos, 6, true); })
        .routine("ModuleEndPimple", [](T& c) { return c.LowerTrayThenNext(c.Table, -14.86f); })
        .routine("M1_Tool4_Anim", [](T& c) { return c.CapOpening(c.Tool4_M1); })
        .routine("Tool1Animtion", &T::Tool1Anim_Wait)
        .routine("Tool2Animtion", &T::Tool2Anim_Wait)
        .routine("Tool3Animation", &T::Tool3Anim_Wait)
        .routine("Tool4Animation", [](T& c) { return c.CreamWithParticles(3, 2, 0.7268264f); })
        .routine("M4Tool1Anim", &T::M4Tool1Anim_Wait)
        .routine("M4Tool2Anim", [](T& c) { return c.CreamWithParticles(2, 1, 0.2948519f); });
  });
}
