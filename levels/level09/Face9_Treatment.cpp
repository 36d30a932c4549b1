/*
 * Plays level 9's pinch sequences: cream on the cut, then vacuum, push tool, light and cream on
 * the pimple. They share the current pinch tool and pimple, asked for afresh after waits because
 * ending a step may change them. The vacuum does not end its step; it starts the push by its
 * registered name, and the push ends it. Children 0 to 3 of the pimple carry the stages, so a
 * later sequence works on what an earlier one left. The module openings and endings are shared
 * bodies, given their objects and timings in the registration.
 */
#include "levels/level09/Face9_Treatment.h"

#include "engine/core/callback_list.h"
#include "engine/core/fields.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "levels/framework/scene_steps.h"
#include "pipeline/pimple_pinch.h"

using namespace engine;
using namespace levelsteps;

namespace {
constexpr Ease L = Ease::Linear;
}  // namespace

// ---- Module 1: the cream closes the cut. The slow 20 s fade of the target is cut short when the
// step ends; its tween is killed first, or it would go on writing and bring the redness back.

Routine Face9_Treatment::M1Tool1Anim_Wait() {
  // Child 1 of whatever tool is current. A lookup per call keeps the start and stop of the
  // particles from relying on a pointer held over the waits.
  auto nozzle = [] { return child(pinchTool(), 1); };
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->CreamPos, 0.1, L);
  co_await wait(0.23);
  sfx(10);
  playParticles(nozzle());
  co_await wait(0.9);
  scaleTo(child(pimpleObject(), 1), Vec2{1.35548f, 1.236876f}, 2.0, L);
  // Starts at 1.13 s and the step ends at 2.88 s, so only 1.75 s of the 20 s are played and the
  // redness eases off only a little before it is cleared below.
  fadeTo(pimpleObject(), 0, 20.0);
  co_await wait(1.1);
  stopParticles(nozzle());
  co_await wait(0.65);
  stopSfx(10);
  // Taken before finishPinchStep, after which pimpleObject() may name something else. The raw
  // pointer is used only up to the next co_await.
  GameObject* target = pimpleObject();
  finishPinchStep();
  // The kill is aimed at the target's own sprite renderer. The growth of its child 1, started
  // together with the fade, still has 0.25 s to run and is not its object.
  if (auto* r = target ? target->getComponent<SpriteRenderer>() : nullptr) killTweensOf(*r);
  fadeTo(target, 0, 0, L);
  showSprite(FaceCut.get(), false);
  // The step has already ended, so these 2 s and the last fade run alongside whatever comes next.
  // They use FaceCut, a fixed field, and not the current pimple.
  co_await wait(2.0);
  fadeTo(child(FaceCut, 1), 0, 1.0, L);
}

// ---- Module 2: the pore vacuum lifts the pimple, the push tool presses it out; then the light
// calms the redness and the cream soaks in.

Routine Face9_Treatment::M2Tool1Anim_Wait() {
  // The tip is child 0 of the tool and moves inside the tool's frame, so its slide adds to the
  // tool's own move.
  auto tip = [] { return child(pinchTool(), 0); };
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PinchPos, 0.1, L);
  co_await wait(0.1);
  // The first move lasts 0.1 s and so does the wait, so this one takes over just as the tool
  // reaches PinchPos. The pimple is fetched and checked again because time has passed.
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PosAnim, 0.35, L);
  co_await wait(0.1);
  moveX(tip(), 427, 0.2, L);
  sfx(9);
  co_await wait(0.2);
  // The tween id is fixed: whichever pimple is current, the one named for it throbs.
  playTweens("Pimple_1");
  setSprite(tip(), "Obj/TipFade");
  showSprite(child(pimpleObject(), 1));
  // Runs from 0.4 s to 0.7 s, so the 0.35 s wait lets it finish before the throb is paused.
  // PushAnim_Wait later squeezes child 1 from this size and brings it back to the same numbers.
  scaleTo(child(pimpleObject(), 1), Vec2{0.8266463f, 0.7977918f}, 0.3, L);
  co_await wait(0.35);
  pauseTweens("Pimple_1");
  // A zero duration sets the base to a fixed size at once, whatever size it had when the throb was
  // paused.
  if (PimplePinch* p = pimple()) scaleTo(p->SpriteBase.get(), Vec2{0.8203304f, 0.85f}, 0);
  co_await wait(0.12);
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PinchBack, 0.2, L);
  co_await wait(0.1);
  setSprite(tip(), "Obj/TipFull");
  co_await wait(0.05);
  // Goes through the name given in the registration below, so the two strings must match. This
  // routine never calls finishPinchStep; without the push sequence the step would stay open.
  callOperation(*this, "Pimple_PushAnim");
}

// Second half of the vacuum step, started by M2Tool1Anim_Wait. Its 1.6 s are spaced so that the
// squeeze, the emptying and the spring back overlap and are all over before the step ends.
Routine Face9_Treatment::PushAnim_Wait() {
  co_await wait(0.05);
  playClip(PushTool.get());
  co_await wait(0.2);
  // Only the height changes: x stays at 0.8266463 while y drops from 0.7977918 to 0.5584542, about
  // 70 percent, so the pimple looks pressed flat.
  scaleTo(child(pimpleObject(), 1), Vec2{0.8266463f, 0.5584542f}, 0.6, L);
  co_await wait(0.3);
  // Child 0 shrinks away while child 2 grows over the same 0.9 s, from 0.55 s to 1.45 s. Child 2
  // is what the light fades out in M2Tool2Anim_Wait.
  scaleTo(child(pimpleObject(), 0), Vec2{0, 0}, 0.9, L);
  scaleTo(child(pimpleObject(), 2), Vec2{1.219021f, 1.176471f}, 0.9, L);
  co_await wait(0.4);
  scaleTo(child(pimpleObject(), 1), Vec2{0.8266463f, 0.7977918f}, 0.2, L);
  co_await wait(0.65);
  disableClip(PushTool.get());
  // Moves in world space, unlike the other moves here, so the target does not depend on the tool's
  // parent. It takes 0.4 s and is still under way when the step ends.
  if (GameObject* t = PushTool.get()) Tween::moveWorldX(*t, -12, 0.4);
  finishPinchStep();
}

// The clip plays on the tool's parent while the glow is the tool's child 0, so holder() climbs one
// level and yields null when there is no current tool.
Routine Face9_Treatment::M2Tool2Anim_Wait() {
  auto holder = [] {
    GameObject* t = pinchTool();
    return t ? t->parent() : nullptr;
  };
  co_await wait(0.1);
  playClip(holder());
  sfx(11);
  co_await wait(0.6);
  fadeTo(child(pinchTool(), 0), 1, 1.4);
  fadeTo(child(pimpleObject(), 2), 0, 1.4);
  // Equal to both fades, so the light is full and the redness gone before sound, clip and step
  // end. Change the three numbers together.
  co_await wait(1.4);
  stopSfx(11);
  stopClip(holder());
  finishPinchStep();
}

// Closes the pimple with child 3 as the cream mark. Unlike the other sequences for this pimple it
// ends with animatePinchStep, a 1.0 s pause and nextPinch.
Routine Face9_Treatment::M2Tool3Anim_Wait() {
  auto nozzle = [] { return child(pinchTool(), 1); };
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->CreamPos, 0.1, L);
  co_await wait(0.23);
  sfx(10);
  playParticles(nozzle());
  co_await wait(0.61);
  scaleTo(child(pimpleObject(), 3), Vec2{1.7f, 1.7f}, 1.1, L);
  fadeTo(pimpleObject(), 0, 1.55);
  // Child 1 gets a fade of its own beside the pimple's, while child 3 grows and stays visible.
  // Both fades end at 2.39 s, 0.6 s before nextPinch.
  fadeTo(child(pimpleObject(), 1), 0, 1.55);
  co_await wait(0.5);
  stopParticles(nozzle());
  co_await wait(0.65);
  stopSfx(10);
  animatePinchStep();
  co_await wait(1.0);
  // Started before nextPinch because the lookup goes by the current pimple. Its 1.5 s run on after
  // the routine has ended.
  fadeTo(child(pimpleObject(), 3), 0, 1.5);
  nextPinch();
}

// ---- Registration

void registerLevel09Types() {
  registerType<Face9_Treatment>("Face9_Treatment", [](TypeBuilder<Face9_Treatment>& b) {
    using T = Face9_Treatment;
    describeLevelFrame(b, 9);
    // Scene data reaches the members through these strings, so renaming a member is harmless but
    // renaming its string is not.
    b.field("Tool3_Parent", &T::Tool3_Parent)
        .field("Tool1_M1", &T::Tool1_M1)
        .field("Tool7", &T::Tool7)
        .field("PushTool", &T::PushTool)
        .field("FaceCut", &T::FaceCut)
        .field("UglyLip", &T::UglyLip)
        .field("CleaningTool", &T::CleaningTool)
        .field("Tool8_Parent", &T::Tool8_Parent)
        .field("SpaModule6", &T::SpaModule6)
        .field("Tool10_Parent", &T::Tool10_Parent)
        .field("Tool12_Parent", &T::Tool12_Parent)
        .field("Tool14_Parent", &T::Tool14_Parent)
        .field("Tool3_ScenePos", &T::Tool3_ScenePos)
        .field("CleaningT_ScenePos", &T::CleaningT_ScenePos)
        .field("Tool8_PosIn", &T::Tool8_PosIn)
        .field("Tool10_PosIn", &T::Tool10_PosIn)
        .field("Tool12_PosIn", &T::Tool12_PosIn)
        .field("Tool14_PosIn", &T::Tool14_PosIn)
        .field("Tool4", &T::Tool4)
        .field("Tool5_Parent", &T::Tool5_Parent)
        .field("Tool6_Parent", &T::Tool6_Parent)
        .field("Pimple_1", &T::Pimple_1)
        .field("M2_Tool1", &T::M2_Tool1)
        .field("Pimple_P2", &T::Pimple_P2)
        .field("DimLC", &T::DimLC)
        .field("M2Tool1_StartPos", &T::M2Tool1_StartPos);
    // The lip tool: the face's worried brows go as its kit slides in; its press and lift poses are
    // in the kit's frame, which its marker puts under the mouth.
    b.routine("Module3Start_fun", [](T& c) {
       // Only the options named here are set; the others keep the defaults of the shared body.
       return c.SlideInThenZoom(c.Tool3_Parent, c.Tool3_ScenePos, 0, {.firstWait = 0.8, .faceChildrenOff = {1}});
     })
        .routine("Tool3_StartAnim_fun", [](T& c) { return c.ToolOpensWithSound(c.Tool3_Parent, 1); })
        .routine("Tool3Animation", [](T& c) {
          // The rest pose is 140 less in x and 142 less in y than the press pose, so the tool
          // backs off along a diagonal. Both are positions in the kit's frame and must be redone
          // if the kit's marker or layout changes.
          return c.HeadPressesTarget(c.Tool3_Parent, {.press = {-92, 414}, .rest = {-232, 272}, .faceLayer = -1, .faded = c.UglyLip});
        })
        .routine("Module5tart_fun", [](T& c) { return c.KitArrivesAndPlays(c.CleaningTool, c.CleaningT_ScenePos, 0, 0.1, 3.0, 0.55); })
        // Its first row only waits: 0.1 s, then the kit's own 0.3 s.
        .routine("Module6Start_fun", [](T& c) { return c.KitArrivesAndPlays(c.Tool8_Parent, c.Tool8_PosIn, 0, 0.1 + 0.3, 2.95); })
        .routine("Module7Start_fun", [](T& c) { return c.ZoomInThenHide(0.1, c.SpaModule6); })
        .routine("Module8Start_fun", [](T& c) { return c.SpaToolArrivesAndFlies(c.Tool10_Parent, c.Tool10_PosIn, 5); })
        .routine("Module9Start_fun", [](T& c) { return c.ZoomInAfter(0.6 + 0.1); })
        .routine("Module10Start_fun", [](T& c) { return c.ToolArrivesAndOpens(c.Tool12_Parent, c.Tool12_PosIn, 5); })
        .routine("Module12Start_Fun", [](T& c) { return c.ToolArrivesAndPlays(c.Tool14_Parent, c.Tool14_PosIn, 5, false); })
        .routine("Tool2End_Fun", [](T& c) { return c.AdvertBreakThenNext(0.1, 0.1); })
        .routine("Tool6End_Fun", [](T& c) { return c.AdvertBreakThenNext(0.1, 0.1); })
        .routine("Tool8End_Fun", [](T& c) { return c.AdvertBreakThenNext(0.1, 0.1); })
        .routine("Tool10End_Fun", [](T& c) { return c.AdvertBreakThenNext(0.1, 0.1); })
        .routine("Tool4End_Fun", [](T& c) { return c.AdvertBreakThenNext(0.8 + 0.1, 0.1); })
        .routine("Tool3End_Fun", [](T& c) { return c.NextModuleAfter(0.8); })
        .routine("Tool7End_Fun", [](T& c) { return c.NextModuleAfter(0.1); })
        .routine("M1_Tool1_Anim", [](T& c) { return c.CapOpening(c.Tool1_M1); })
        .routine("M7_Tool_Anim", [](T& c) { return c.CapOpening(c.Tool7, {0}); })
        .routine("M1_Tool1Animation", &T::M1Tool1Anim_Wait)
        .routine("M2_Tool1Animtion", &T::M2Tool1Anim_Wait)
        .routine("Pimple_PushAnim", &T::PushAnim_Wait)
        .routine("M2_Tool2Animation", &T::M2Tool2Anim_Wait)
        .routine("M2_Tool3Animation", &T::M2Tool3Anim_Wait);
  });
}
