/*
 * Runs level 3's timed steps: three squirts from the shampoo bottle, the shower, the tray, two
 * pinch animations and the registration of them all. Parts are reached by child index, so the
 * order of children in the scene is something the code depends on. Tweens run on their own while
 * fixed waits set the order. HairTool1Anim_Wait leads into HairTool1Start_Wait, which frees the
 * tool for the player; most module routines end by asking for the next module or the zoom-in. The
 * table is shown by Module3End_Wait and hidden by Module4End_Wait, so it spans module 4.
 */
#include "levels/level03/Face3_Treatment.h"

#include <string>

#include "engine/core/fields.h"
#include "engine/core/runtime.h"
#include "pipeline/pimple_pinch.h"
#include "levels/framework/scene_steps.h"

using namespace engine;
using namespace levelsteps;

namespace {

// Each pimple sits in a holder of its own (pimpleParent()), whose children 2-4 are the pimple's
// head, pressure ring and gel dab.
constexpr Ease L = Ease::Linear;

}  // namespace

// ---- Module 1: the shampoo bottle and the hair tool

void Face3_Treatment::HairDirt_fun() { playClip(HairDirt_Obj.get()); }

// One squirt: child 1 is pressed down, child 2 swells, then child 1 rises while child 2 flies to
// shot, a position local to the bottle. It returns with the last two tweens still running, so the
// caller has to wait 0.15 s before touching child 2.
Routine Face3_Treatment::Squeeze(Vec2 shot) {
  sfx(1);
  moveY(child(ShampooBtl, 1), 448, 0.13, L);
  co_await wait(0.13);
  scaleTo(child(ShampooBtl, 2), {1.006671f, 1.006671f}, 0.13, L);
  co_await wait(0.13);
  moveY(child(ShampooBtl, 1), 486.9f, 0.3, L);
  moveTo(child(ShampooBtl, 2), shot, 0.15, L);
}

// Squirts from three bottle positions in turn, growing one child of DropObj after each, in the
// order 0, 2, 1.
Routine Face3_Treatment::HairTool1Anim_Wait() {
  co_await wait(0.27);
  sfx(0);
  moveTo(ShampooBtl.get(), Vec2{246, 1229}, 0.3, L);
  co_await wait(0.3);
  rotateTo(ShampooBtl.get(), 24.2f, 0.24, L);
  co_await wait(0.24);
  co_await Squeeze({-245, 415});
  co_await wait(0.15);
  // Zero-length tweens reset the shot for the next squirt. The scale goes first, so the jump back
  // to the start is not seen.
  scaleTo(child(ShampooBtl, 2), {0, 0}, 0);
  moveTo(child(ShampooBtl, 2), Vec2{-177.5f, 516.7f}, 0);
  scaleTo(child(DropObj, 0), {1.108608f, 1.108608f}, 0.4, L);
  co_await wait(0.1);
  // Only 0.25 s (0.15 + 0.1) have passed since child 1 began its 0.3 s rise, so it finishes while
  // the bottle is already moving. That works because its position is local to the bottle.
  moveTo(ShampooBtl.get(), Vec2{440, 1146}, 0.22, Ease::InQuart);
  co_await wait(0.22);
  co_await Squeeze({-203, 411});
  co_await wait(0.15);
  scaleTo(child(ShampooBtl, 2), {0, 0}, 0);
  moveTo(child(ShampooBtl, 2), Vec2{-176.6f, 558}, 0);
  scaleTo(child(DropObj, 2), {1.108608f, 1.108608f}, 0.4, L);
  co_await wait(0.1);
  moveTo(ShampooBtl.get(), Vec2{-36, 1140}, 0.22, Ease::InQuart);
  co_await wait(0.22);
  co_await Squeeze({-235, 401});
  co_await wait(0.15);
  // No squirt follows, so only the scale is reset here.
  scaleTo(child(ShampooBtl, 2), {0, 0}, 0);
  scaleTo(child(DropObj, 1), {0.9722452f, 0.9722452f}, 0.4, L);
  rotateTo(ShampooBtl.get(), 0, 0.15, L);
  co_await wait(0.2);
  sfx(0);
  moveTo(ShampooBtl.get(), Vec2{1119, 1140}, 0.4, Ease::OutBack);
  co_await wait(0.4);
  // Started under its own name and not awaited, so this routine ends here while the next one
  // carries on.
  startRoutine("HairTool1Start_Wait", HairTool1Start_Wait());
}

Routine Face3_Treatment::HairTool1Start_Wait() {
  setActive(ShampooBtl, false);
  moveTo(FaceObj.get(), Vec2{-0.07f, 1.159f}, 0.35, L);
  scaleTo(FaceObj.get(), {0.6886453f, 0.6886453f}, 0.35, L);
  co_await wait(0.35);
  // The kit (the bottle's parent) holds the hair tool as child 0 and its place as child 2.
  GameObject* kit = ShampooBtl ? ShampooBtl->parent() : nullptr;
  // With no bottle or no parent, kit is null and the move is skipped, but the tool is still
  // enabled below. The wait outlasts the 0.3 s move, so the player gets the tool after it has
  // arrived.
  moveTo(child(kit, 0), child(kit, 2), 0.3, Ease::OutBack);
  co_await wait(0.35);
  enableCurrentTool();
}

// ---- Module 2: the shower

Routine Face3_Treatment::Module2Start_Wait() {
  // The first module's objects are hidden 1.05 s after the zoom-in is requested, and the water
  // starts 0.24 s later, 1.49 s in all.
  co_await wait(0.2);
  checkZoomIn();
  co_await wait(1.05);
  setActive(DropObj, false);
  setActive(Module1, false);
  co_await wait(0.24);
  playParticles(child(ShowerHair_Tool, 0));
}

Routine Face3_Treatment::Module2End_Wait() {
  co_await wait(0.2);
  // Deactivates the same child whose particles Module2Start_Wait started, instead of stopping the
  // system.
  setActive(child(ShowerHair_Tool, 0), false);
  co_await wait(0.2);
  nextModule();
}

// ---- Modules 3 and 4: the tray and the pimples

Routine Face3_Treatment::Module3End_Wait() {
  co_await wait(0.2);
  // Awaited, so the table cannot appear until the break has returned and a further 1.05 s have
  // passed.
  co_await AdvertBreak();
  co_await wait(0.05);
  co_await wait(1);
  setActive(Table, true);
  co_await wait(0.2);
  nextModule();
}

// Two objects are worked on: the holder, pimpleParent(), for the head and the ring, and the pimple
// itself for the pieces in its child 0.
Routine Face3_Treatment::M4Tool1Anim_Wait() {
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PinchPos, 0.1, L);
  co_await wait(0.12);
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PosAnim, 0.4, L);
  co_await wait(0.4);
  sfx(3);
  scaleTo(child(pimpleParent(), 3), {0.5934034f, 0.5934034f}, 0.3, L);
  co_await wait(0.4);
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PinchBack, 0.2, L);
  moveX(Tool5_Anim.get(), -10, 0, L);
  co_await wait(0.25);
  showSprite(Tool5_Anim.get());
  playClip(Tool5_Anim.get(), "Face3_" + pimpleName());
  co_await wait(0.3);
  // Scaling the holder flattens the head, ring and pimple together. The later tween to 1.254
  // undoes it, and x is left alone.
  scaleY(pimpleParent(), 0.7f, 0.3, L);
  co_await wait(0.2);
  fadeTo(child(pimpleParent(), 2), 0, 0.85, L);
  showSprite(child(pimpleObject(), 0));
  // Three pieces here and the fourth after the loop keep the same 0.12 s spacing, 0.48 s in all.
  for (size_t k = 0; k < 3; ++k) {
    co_await wait(0.12);
    showSprite(child(child(pimpleObject(), 0), k));
  }
  co_await wait(0.12);
  showSprite(child(child(pimpleObject(), 0), 3));
  co_await wait(0.2);
  scaleY(pimpleParent(), 1.254f, 0.3, L);
  co_await wait(0.8);
  // The pieces ride on Tool5_Anim for 0.35 s, until its sprite is hidden, and then move to
  // "ChildObj". That empties Tool5_Anim, so child 0 is again the right piece for the next pimple.
  reparent(child(pimpleObject(), 0), Tool5_Anim.get());
  co_await wait(0.35);
  showSprite(Tool5_Anim.get(), false);
  reparent(child(Tool5_Anim, 0), Runtime::current().find("ChildObj"));
  finishPinchStep();
}

Routine Face3_Treatment::M4Tool2Anim_Wait() {
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->CreamPos, 0.1, L);
  co_await wait(0.23);
  playParticles(child(pinchTool(), 1));
  sfx(4);
  co_await wait(0.61);
  // The gel dab reaches full size after 1.1 s, just before the sound stops at 1.15 s (0.5 + 0.65).
  // The pimple and ring take 1.55 s to fade.
  scaleTo(child(pimpleParent(), 4), {0.2f, 0.2f}, 1.1, L);
  fadeTo(pimpleObject(), 0, 1.55);
  fadeTo(child(pimpleParent(), 3), 0, 1.55);
  co_await wait(0.5);
  stopParticles(child(pinchTool(), 1));
  co_await wait(0.65);
  stopSfx(4);
  // This step hands over in two parts instead of calling finishPinchStep(): AnimateIt starts at
  // 1.15 s, and NextPinch follows 0.4 s later, at 1.55 s, just as the fades end.
  if (PimplePinch* p = pimple()) startRoutine("AnimateIt", p->AnimateIt_Wait(p->count));
  co_await wait(0.4);
  // Started before NextPinch so that the lookup still finds this pimple's holder. The 1.1 s fade
  // then runs on after the step has been handed over.
  fadeTo(child(pimpleParent(), 4), 0, 1.1);
  if (PimplePinch* p = pimple()) p->NextPinch();
}

Routine Face3_Treatment::Module4End_Wait() {
  // The table goes at once, 0.16 s before the next module is asked for.
  setActive(Table, false);
  co_await wait(0.16);
  nextModule();
}

// ---- Modules 5 to 10: spa steps and the lip gloss

Routine Face3_Treatment::Module5Start_Wait() {
  co_await wait(0.2);
  // Awaited, so the zoom-in is requested only after the break has returned.
  co_await AdvertBreak();
  co_await wait(0.1);
  checkZoomIn();
}

// ---- Registration

void registerLevel03Types() {
  registerType<Face3_Treatment>("Face3_Treatment", [](TypeBuilder<Face3_Treatment>& b) {
    using T = Face3_Treatment;
    describeLevelFrame(b, 3);
    b.field("HairDirt_Obj", &T::HairDirt_Obj)
        .field("ShampooBtl", &T::ShampooBtl)
        .field("DropObj", &T::DropObj)
        .field("Table", &T::Table)
        .field("M4_Tool2", &T::M4_Tool2)
        .field("Tool5_Anim", &T::Tool5_Anim)
        .field("ShowerHair_Tool", &T::ShowerHair_Tool)
        .field("Module1", &T::Module1)
        .field("SpaTool_1", &T::SpaTool_1)
        .field("SpaTool_3", &T::SpaTool_3)
        .field("SpaModule5", &T::SpaModule5)
        .field("MU_Tool3", &T::MU_Tool3)
        .field("MU_Tool3_In", &T::MU_Tool3_In);
    // Bound as a plain operation because it just starts a clip and has nothing to wait for.
    b.op("HairDirt_fun", &T::HairDirt_fun);
    // HairTool1Start_Wait is not bound here: it is reached through HairTool1Anim_Wait. The two spa
    // openings share a body and differ in tool and timing, and only SpaM3_Animfun sets
    // clipOffBeforeFly.
    b.routine("HairTool1Anim_fun", &T::HairTool1Anim_Wait)
        .routine("Module2Start_fun", &T::Module2Start_Wait)
        .routine("Module2End_fun", &T::Module2End_Wait)
        .routine("Module3End_fun", &T::Module3End_Wait)
        .routine("M4_Tool2_Anim", [](T& c) { return c.CapOpening(c.M4_Tool2); })
        .routine("M4Tool1Anim", &T::M4Tool1Anim_Wait)
        .routine("M4Tool2Anim", &T::M4Tool2Anim_Wait)
        .routine("Module4End_fun", &T::Module4End_Wait)
        .routine("Module5Start_fun", &T::Module5Start_Wait)
        .routine("Module6Start_fun", [](T& c) { return c.ZoomInThenHide(0.1, c.SpaModule5); })
        .routine("Module6End_fun", [](T& c) { return c.AdvertBreakThenNext(0.2, 0.1); })
        .routine("Module8Start_fun", [](T& c) { return c.ZoomInAfter(0.1); })
        .routine("Module8End_fun", [](T& c) { return c.AdvertBreakThenNext(0.2, 0.1); })
        .routine("Module10Start_fun", [](T& c) { return c.ToolArrivesAndOpens(c.MU_Tool3, c.MU_Tool3_In, 5); })
        .routine("SpaM1_Animfun", [](T& c) { return c.SpaToolOpening(c.SpaTool_1, {.clipSeconds = 3.0, .flySeconds = 0.8, .handOverWait = 0.37, .clipOffBeforeFly = false}); })
        .routine("SpaM3_Animfun", [](T& c) { return c.SpaToolOpening(c.SpaTool_3, {.clipSeconds = 1.45, .flySeconds = 0.65, .handOverWait = 0.35, .clipOffBeforeFly = true}); });
  });
}
