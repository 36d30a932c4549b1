/*
 * Runs level 7's pimple extraction, eye treatment and cleansing-brush opening as coroutines, and
 * registers them with shared framework routines for the remaining steps. The current pimple is
 * looked up after the waits, not stored, and moves that need its positions are skipped when there
 * is none. Waits set the overlap between tweens. Hand-over goes through finishPinchStep, the
 * animatePinchStep and nextPinch pair, enableCurrentTool or nextModule.
 */
#include "levels/level07/Face7_Treatment.h"

#include <string>

#include "engine/core/fields.h"
#include "engine/core/runtime.h"
#include "pipeline/pimple_pinch.h"
#include "levels/framework/scene_steps.h"

using namespace engine;
using namespace levelsteps;

namespace {

// Each pimple sits in a holder of its own (pimpleParent()) whose child 1 is the pimple's red mark,
// so fading "child 1 of the parent" fades that pimple's mark and no other.
constexpr Ease L = Ease::Linear;

}  // namespace

// ---- Module 1: the plug goes out onto the cotton pad

Routine Face7_Treatment::M1Tool1Anim_Wait() {
  // Three positions on the pimple guide the tool: PinchPos to approach, PosAnim for the pull and
  // PinchBack for the retreat. Each move is followed by a wait at least as long, so the moves do
  // not overlap. The whole step lasts about 3.5 s.
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PinchPos, 0.1, L);
  co_await wait(0.12);
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PosAnim, 0.4, L);
  co_await wait(0.4);
  sfx(3);
  scaleTo(child(pimpleObject(), 2), {0.8847212f, 0.8847212f}, 0.3, L);
  co_await wait(0.4);
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PinchBack, 0.2, L);
  // With a duration of 0 this places Tool5_Anim at once, before its sprite is turned on. The clip
  // name joins "Face7_" and the pimple's name, so the two must stay in step.
  moveX(Tool5_Anim.get(), -10, 0, L);
  co_await wait(0.25);
  showSprite(Tool5_Anim.get());
  playClip(Tool5_Anim.get(), "Face7_" + pimpleName());
  co_await wait(0.3);
  scaleY(child(pimpleObject(), 1), 1.25f, 0.3, L);
  co_await wait(0.2);
  fadeTo(child(pimpleParent(), 1), 0, 0.85, L);
  showSprite(child(pimpleObject(), 0));
  // The pieces under the pimple's child 0 appear one by one, 0.12 s apart; the fourth follows
  // after the loop, at 0.48 s. Child 0 therefore needs at least four children.
  for (size_t k = 0; k < 3; ++k) {
    co_await wait(0.12);
    showSprite(child(child(pimpleObject(), 0), k));
  }
  co_await wait(0.12);
  showSprite(child(child(pimpleObject(), 0), 3));
  co_await wait(0.2);
  scaleY(child(pimpleObject(), 1), 1.618255f, 0.3, L);
  co_await wait(0.8);
  // The extracted piece moves under Tool5_Anim so that it travels with it. This has to come after
  // the scaling of child 1 above, because taking child 0 away shifts the pimple's remaining
  // indices.
  reparent(child(pimpleObject(), 0), Tool5_Anim.get());
  co_await wait(0.35);
  showSprite(Tool5_Anim.get(), false);
  // Index 0 is the piece just moved only if Tool5_Anim had no other child before it. Handing the
  // piece to "ChildObj" empties that place again for the next pimple.
  reparent(child(Tool5_Anim, 0), Runtime::current().find("ChildObj"));
  finishPinchStep();
}

// ---- Module 2: the grime layer goes with the cleanser

Routine Face7_Treatment::Module2End_Wait() {
  co_await wait(0.2);
  // The layer is the first child of FaceObj's first child; its sprite goes 0.2 s before the module
  // advances.
  showSprite(child(child(FaceObj, 0), 0), false);
  co_await wait(0.2);
  nextModule();
}

// ---- Module 4: the serum pen presses the eye bag, then the eye cream

Routine Face7_Treatment::Tool4Anim_Wait() {
  auto head = [this] { return child(FC_Tool4, 0); };
  if (PimplePinch* p = pimple()) moveTo(head(), p->PinchPos, 0.15, L);
  co_await wait(0.15);
  scaleY(child(head(), 1), 0.4f, 0.6, L);
  moveTo(head(), Vec2{-102, 605}, 0.6, L);
  co_await wait(0.8);
  moveTo(child(head(), 3), Vec2{0, 206.1f}, 1.0, L);
  scaleY(child(head(), 2), 0, 1.0, L);
  co_await wait(0.6);
  // The eye-bag layer starts to fade 0.6 s into the pen's 1.0 s plunge, and its 1.2 s fade runs
  // 0.35 s into the head's return. The head's last move takes 0.8 s, and the step ends 0.2 s after
  // it.
  fadeTo(child(child(FaceObj, 0), 7), 0, 1.2, L);
  co_await wait(0.85);
  moveTo(child(head(), 3), Vec2{0, -197}, 0.6, Ease::InQuart);
  scaleY(child(head(), 1), 1, 0.6, Ease::InQuart);
  moveTo(head(), Vec2{-225, 473}, 0.8, Ease::InQuart);
  co_await wait(1.0);
  finishPinchStep();
}

Routine Face7_Treatment::M4Tool2Anim_Wait() {
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->CreamPos, 0.1, L);
  co_await wait(0.23);
  playParticles(child(pinchTool(), 1));
  sfx(4);
  co_await wait(0.61);
  scaleTo(child(pimpleObject(), 2), {0.2165978f, 0.2165978f}, 1.1, L);
  // These three fades take 1.55 s, which is exactly the time until the last fade below: 0.5 + 0.65
  // + 0.4 s. The cream on child 2 is left out so that it stays visible while the rest goes.
  fadeTo(pimpleObject(), 0, 1.55);
  fadeTo(child(pimpleObject(), 0), 0, 1.55);
  fadeTo(child(pimpleObject(), 1), 0, 1.55);
  co_await wait(0.5);
  stopParticles(child(pinchTool(), 1));
  co_await wait(0.65);
  stopSfx(4);
  // The hand-over is split here instead of using finishPinchStep, which leaves 0.4 s between the
  // two calls. The fade of child 2 is started before nextPinch, while pimpleObject() still gives
  // this pimple, and runs on after the routine ends.
  animatePinchStep();
  co_await wait(0.4);
  fadeTo(child(pimpleObject(), 2), 0, 1.1);
  nextPinch();
}

// ---- The cleansing brush's cap comes off before it is handed over

Routine Face7_Treatment::FC_Tool1_Anim_Wait() {
  // The tool is enabled 2.25 s after the clip starts, and child 1 is hidden only 0.5 s later, so
  // the player may already be using the brush at that point.
  co_await wait(0.4);
  playClip(FC_Tool1.get());
  co_await wait(2.25);
  enableCurrentTool();
  co_await wait(0.5);
  setActive(child(FC_Tool1, 1), false);
}

// ---- Registration

void registerLevel07Types() {
  registerType<Face7_Treatment>("Face7_Treatment", [](TypeBuilder<Face7_Treatment>& b) {
    using T = Face7_Treatment;
    describeLevelFrame(b, 7);
    b.field("M4_Tool2", &T::M4_Tool2)
        .field("FC_Tool1", &T::FC_Tool1)
        .field("FC_Tool4", &T::FC_Tool4)
        .field("FC_Tool4_PosIn", &T::FC_Tool4_PosIn)
        .field("Tool5_Anim", &T::Tool5_Anim)
        .field("SpaTool_1", &T::SpaTool_1)
        .field("SpaTool_3", &T::SpaTool_3)
        .field("SpaModule5", &T::SpaModule5)
        .field("MU_Tool3", &T::MU_Tool3)
        .field("MU_Tool3_In", &T::MU_Tool3_In);
    // The two spa openings share one routine and differ in their timings and in clipOffBeforeFly,
    // which is set only for SpaTool_3. The names are the ones the scene calls, so a change here
    // needs the same change there.
    b.routine("M1Tool1Anim", &T::M1Tool1Anim_Wait)
        .routine("Module1End_fun", [](T& c) { return c.AdvertBreakThenNext(0.2, 0.1); })
        .routine("Module2End_fun", &T::Module2End_Wait)
        .routine("Module3End_fun", [](T& c) { return c.AdvertBreakThenNext(0.1, 0.57); })
        .routine("Module4Start_fun", [](T& c) { return c.SlideInThenZoom(c.FC_Tool4, c.FC_Tool4_PosIn, 0); })
        .routine("Tool4_StartAnim_fun", [](T& c) { return c.ToolOpensWithSound(c.FC_Tool4, 6); })
        .routine("Tool4Animation", &T::Tool4Anim_Wait)
        .routine("M4_Tool2_Anim", [](T& c) { return c.CapOpening(c.M4_Tool2); })
        .routine("M4Tool2Anim", &T::M4Tool2Anim_Wait)
        .routine("Module4End_fun", [](T& c) { return c.NextModuleAfter(0.16); })
        .routine("Module5Start_fun", [](T& c) { return c.ZoomInAfter(0.2); })
        .routine("Module5End_fun", [](T& c) { return c.AdvertBreakThenNext(0.1, 0.1); })
        .routine("Module6Start_fun", [](T& c) { return c.ZoomInThenHide(0.1, c.SpaModule5); })
        .routine("Module8Start_fun", [](T& c) { return c.ZoomInAfter(0.6); })
        .routine("Module8End_fun", [](T& c) { return c.AdvertBreakThenNext(0.1, 0.1); })
        .routine("Module10Start_fun", [](T& c) { return c.ToolArrivesAndOpens(c.MU_Tool3, c.MU_Tool3_In, 5); })
        .routine("SpaM1_Animfun", [](T& c) { return c.SpaToolOpening(c.SpaTool_1, {.clipSeconds = 3.0, .flySeconds = 0.8, .handOverWait = 0.37, .clipOffBeforeFly = false}); })
        .routine("SpaM3_Animfun", [](T& c) { return c.SpaToolOpening(c.SpaTool_3, {.clipSeconds = 1.45, .flySeconds = 0.65, .handOverWait = 0.35, .clipOffBeforeFly = true}); })
        .routine("FC_Tool1_Animfun", &T::FC_Tool1_Anim_Wait);
  });
}
