/*
 * Runs level 5's tool animations, the hand's squeeze and the bandage game as coroutines, and
 * registers them beside shared framework routines. Tweens run on while the code waits, so the
 * waits decide what overlaps. Pinch steps end in finishPinchStep and may leave a tween still
 * finishing. The bandage game is a chain: Tool7End_Wait offers the first bandage, BD1_Wait and
 * BD2_Wait each place one and offer the next, and BD3_Wait closes the game and calls nextModule.
 */
#include "levels/level05/Face5_Treatment.h"

#include "components/drag.h"
#include "engine/core/fields.h"
#include "engine/render/ui_text.h"
#include "engine/tween/tween.h"
#include "levels/framework/scene_steps.h"
#include "pipeline/pimple_pinch.h"

using namespace engine;
using namespace levelsteps;

namespace {
constexpr Ease L = Ease::Linear;

// Does nothing when the object is null or has no UiText, so a missing label leaves the countdown's
// timing unchanged.
void setText(GameObject* o, const char* text) {
  if (auto* t = o ? o->getComponent<UiText>() : nullptr) t->text = text;
}
}  // namespace

// ---- Modules 4 to 7: pinch animations

Routine Face5_Treatment::Tool4Anim_Wait() {
  // After a short move to the start point, the tool's 1.8 s stroke and the stretch of the pimple's
  // child 2 run side by side. The "l2_ID" tweens are paused after 1.75 s, just before the stroke
  // ends.
  moveTo(Tool4.get(), Vec2{358, 920}, 0.15, L);
  co_await wait(0.2);
  moveTo(Tool4.get(), Vec2{503, 760}, 1.8, L);
  scaleY(child(pimpleObject(), 2), 1.38f, 1.8, L);
  playTweens("l2_ID");
  co_await wait(1.75);
  pauseTweens("l2_ID");
  // A duration of 0 sets the scale at once. The last scaling below takes 0.7 s but the step
  // finishes after 0.5 s, so its final 0.2 s runs on after the hand-over.
  scaleTo(child(pimpleObject(), 1), Vec2{1.130536f, 1.060623f}, 0);
  co_await wait(0.15);
  scaleTo(child(pimpleObject(), 0), Vec2{1.284333f, 1.284333f}, 0.7, Ease::InQuad);
  co_await wait(0.5);
  finishPinchStep();
}

// Tool5Animation and Tool6Animation: the tool's clip and sfx 7, its glow (child 0 of child 0) in
// while the target's layers go: the sprite of the pimple's child 0, or children 5 and 6 of Pimple_1.
Routine Face5_Treatment::ToolTreats_Wait(Ref<GameObject> tool, double fadeWait, double fadeSeconds, bool pimpleLayers) {
  // The tool is taken by value, so the coroutine holds its own reference across the waits. One
  // fadeSeconds value drives the fades and the wait, which makes sound and clip stop as the fades
  // end. Tool5Animation takes 0.11 + 0.45 + 3.2 = 3.76 s and Tool6Animation 0.11 + 0.4 + 2.1 =
  // 2.61 s.
  co_await wait(0.11);
  playClip(tool.get());
  sfx(7);
  co_await wait(fadeWait);
  fadeTo(child(child(tool, 0), 0), 1, fadeSeconds, L);
  if (pimpleLayers) {
    fadeTo(child(Pimple_1, 5), 0, fadeSeconds, L);
    fadeTo(child(Pimple_1, 6), 0, fadeSeconds, L);
  } else {
    fadeTo(child(pimpleObject(), 0), 0, fadeSeconds, L);
  }
  co_await wait(fadeSeconds);
  stopSfx(7);
  stopClip(tool.get());
  disableClip(tool.get());
  finishPinchStep();
}

Routine Face5_Treatment::Tool7Anim_Wait() {
  // The tool goes to the target's CreamPos, and the move is skipped when there is no current
  // pimple. The 1.8 s scaling outlasts the particles by a second, and the step ends 0.05 s before
  // it is done.
  if (PimplePinch* p = pimple()) moveTo(Tool7.get(), p->CreamPos, 0.1, L);
  co_await wait(0.23);
  sfx(2);
  playParticles(child(Tool7, 1));
  co_await wait(0.61);
  scaleTo(child(pimpleObject(), 1), Vec2{0.559162f, 0.5274086f}, 1.8, L);
  co_await wait(0.8);
  stopParticles(child(Tool7, 1));
  co_await wait(0.95);
  stopSfx(2);
  finishPinchStep();
}

// ---- Module 5's end: the hand squeezes the big pimple

Routine Face5_Treatment::Tool5End_Wait() {
  co_await wait(0.1);
  co_await AdvertBreak();
  co_await wait(0.2);
  // The hand rises to its place in 0.6 s and changes sprite only after 0.7 s, so it is at rest
  // when the squeeze begins. The squeeze itself is the small dip from -7.27 to -7.42.
  moveY(Hand.get(), -7.27f, 0.6, L);
  co_await wait(0.7);
  sfx(9);
  setSprite(Hand.get(), "Obj/Hand_2");
  moveTo(Hand.get(), Vec2{3.3f, -7.42f}, 0.2, L);
  scaleTo(child(Pimple_1, 0), Vec2{1.017482f, 1.060623f}, 0.4, L);
  co_await wait(0.3);
  // Children 1 and 4 cross-fade over 0.9 s, while children 5 and 6 are scaled one after the other.
  // Those last two are the layers Tool6Animation later fades out. The hand lets go 0.37 + 0.42 =
  // 0.79 s into the cross-fade, shortly before it ends.
  fadeTo(child(Pimple_1, 1), 0, 0.9, L);
  fadeTo(child(Pimple_1, 4), 1, 0.9, L);
  scaleTo(child(Pimple_1, 5), Vec2{0.4520025f, 0.4558544f}, 0.5, L);
  co_await wait(0.37);
  scaleTo(child(Pimple_1, 6), Vec2{0.5607673f, 0.5260893f}, 0.36, L);
  co_await wait(0.42);
  setSprite(Hand.get(), "Obj/Hand_1");
  moveTo(Hand.get(), Vec2{3.3f, -7.27f}, 0.3, L);
  co_await wait(0.5);
  moveY(Hand.get(), -22.5f, 0.45, L);
  co_await wait(0.6);
  nextModule();
}

// ---- The bandage game

Routine Face5_Treatment::OfferBandage(size_t bandage, float x, const char* hintTween) {
  // BandageObj's children come in pairs, a bandage at an even index and its hint right after it: 0
  // and 1, 2 and 3, 4 and 5. The drag component is added last, after the 0.45 s slide, so a drag
  // cannot fight the tween.
  co_await wait(0.4);
  moveX(child(BandageObj, bandage), x, 0.45, Ease::OutBack);
  co_await wait(0.5);
  showSprite(child(BandageObj, bandage + 1));
  playTweens(hintTween);
  if (GameObject* b = child(BandageObj, bandage)) b->addComponent<Face5_Drag>();
}

// The module does not advance here: the routine ends once the first bandage can be dragged, and
// the drops carry the game on.
Routine Face5_Treatment::Tool7End_Wait() {
  setActive(BandageObj, true);
  co_await OfferBandage(0, 3.35f, "L1_ID");
}

Routine Face5_Treatment::BD1_Wait() {
  showSprite(child(BandageObj, 1), false);
  co_await wait(0.05);
  sfx(8);
  // Placing takes 0.3 s, and the 0.4 s wait that opens OfferBandage covers it, so the next bandage
  // slides in 0.1 s after this one lands.
  moveTo(child(BandageObj, 0), Vec2{2.74f, -1.07f}, 0.3, L);
  scaleTo(child(BandageObj, 0), Vec2{1.300656f, 1.166339f}, 0.3, L);
  co_await OfferBandage(2, 3.28f, "L2_ID");
}

Routine Face5_Treatment::BD2_Wait() {
  showSprite(child(BandageObj, 3), false);
  co_await wait(0.05);
  sfx(8);
  // Bandage 2 follows the same pattern but is also turned, with all three tweens sharing one
  // duration so that they land together.
  moveTo(child(BandageObj, 2), Vec2{2.68f, -0.6f}, 0.3, L);
  scaleTo(child(BandageObj, 2), Vec2{0.4458321f, 0.3997915f}, 0.3, L);
  rotateTo(child(BandageObj, 2), 41.966f, 0.3, L);
  co_await OfferBandage(4, 3.28f, "L3_ID");
}

Routine Face5_Treatment::BD3_Wait() {
  auto countdown = [this] { return child(DimLC, 1); };
  showSprite(child(BandageObj, 5), false);
  co_await wait(0.05);
  sfx(8);
  moveTo(child(BandageObj, 4), Vec2{2.68f, -1.48f}, 0.28, L);
  scaleTo(child(BandageObj, 4), Vec2{0.4458321f, 0.3997915f}, 0.28, L);
  rotateTo(child(BandageObj, 4), 41.966f, 0.28, L);
  co_await wait(0.37);
  fadeTo(DimLC.get(), 0.94f, 1.6, L);
  co_await wait(1.6);
  setActive(child(DimLC, 0), true);
  setActive(countdown(), true);
  co_await wait(0.2);
  playTweens("Circle_ID");
  // The digits stay for 1.2, 1.2 and 1.4 s, 3.8 s in total. The text is set right after the label
  // is shown and its tweens start.
  setText(countdown(), "3");
  co_await wait(1.2);
  setText(countdown(), "2");
  co_await wait(1.2);
  setText(countdown(), "1");
  co_await wait(1.4);
  // The pimples and bandages go while the dim is still up at alpha 0.94, and the dim is removed
  // 0.2 s later, so the player comes back to a cleared face. Hiding the dim first would show them
  // vanish.
  setActive(Pimple_1, false);
  setActive(Pimple_P2, false);
  setActive(BandageObj, false);
  co_await wait(0.2);
  setActive(DimLC, false);
  co_await wait(0.4);
  // The face takes its new position and scale together in 0.8 s; nextModule waits 0.88 s so that
  // the next module does not start during the move.
  moveTo(FaceObj.get(), Vec2{-0.11998f, 0.6f}, 0.8, L);
  scaleTo(FaceObj.get(), Vec2{0.9553555f, 0.9553555f}, 0.8, L);
  co_await wait(0.88);
  nextModule();
}

// ---- Registration

void registerLevel05Types() {
  registerType<Face5_Treatment>("Face5_Treatment", [](TypeBuilder<Face5_Treatment>& b) {
    using T = Face5_Treatment;
    describeLevelFrame(b, 5);
    b.field("Tool3_Parent", &T::Tool3_Parent)
        .field("Tool4", &T::Tool4)
        .field("Tool5_Parent", &T::Tool5_Parent)
        .field("Tool6_Parent", &T::Tool6_Parent)
        .field("Tool7", &T::Tool7)
        .field("Tool8_Parent", &T::Tool8_Parent)
        .field("Tool10_Parent", &T::Tool10_Parent)
        .field("Tool12_Parent", &T::Tool12_Parent)
        .field("Tool14_Parent", &T::Tool14_Parent)
        .field("Tool3_ScenePos", &T::Tool3_ScenePos)
        .field("Tool8_PosIn", &T::Tool8_PosIn)
        .field("Tool10_PosIn", &T::Tool10_PosIn)
        .field("Tool12_PosIn", &T::Tool12_PosIn)
        .field("Tool14_PosIn", &T::Tool14_PosIn)
        .field("Hand", &T::Hand)
        .field("Pimple_1", &T::Pimple_1)
        .field("Pimple_P2", &T::Pimple_P2)
        .field("SpaModule6", &T::SpaModule6)
        .field("BandageObj", &T::BandageObj)
        .field("DimLC", &T::DimLC);
    // BD1_Wait, BD2_Wait and BD3_Wait are each registered under two names, ending in _fun and
    // _Wait, and both names start the same routine. Tool5Animation and Tool6Animation share
    // ToolTreats_Wait and differ only in tool, timing and which layers fade.
    b.routine("Tool2End_Fun", [](T& c) { return c.AdvertBreakThenNext(0.1, 0.85); })
        // The cap and the headphones come off as the syringe kit slides in.
        .routine("Module3Start_fun", [](T& c) {
          return c.SlideInThenZoom(c.Tool3_Parent, c.Tool3_ScenePos, 0, {.firstWait = 0.8, .faceChildrenOff = {1, 2}});
        })
        .routine("Tool3_StartAnim_fun", [](T& c) { return c.ToolOpensWithSound(c.Tool3_Parent, 1); })
        // The head's press and lift are in the kit's frame: the kit's marker puts them on the nose.
        .routine("Tool3Animation", [](T& c) {
          return c.HeadPressesTarget(c.Tool3_Parent, {.press = {-135, 598}, .rest = {-230, 461}, .faceLayer = 5});
        })
        .routine("Tool3End_Fun", [](T& c) { return c.NextModuleAfter(0.8); })
        .routine("Tool4Animation", &T::Tool4Anim_Wait)
        .routine("Tool5Animation", [](T& c) { return c.ToolTreats_Wait(c.Tool5_Parent, 0.45, 3.2, false); })
        .routine("Tool5End_Fun", &T::Tool5End_Wait)
        .routine("Module6Start_fun", [](T& c) { return c.KitArrivesAndPlays(c.Tool8_Parent, c.Tool8_PosIn, 0, 0.3, 2.95); })
        .routine("Tool6Animation", [](T& c) { return c.ToolTreats_Wait(c.Tool6_Parent, 0.4, 2.1, true); })
        .routine("Tool6End_Fun", [](T& c) { return c.AdvertBreakThenNext(0.1, 0.1); })
        .routine("Module7Start_fun", [](T& c) { return c.ZoomInThenHide(0.1, c.SpaModule6); })
        .routine("M7_Tool_Anim", [](T& c) { return c.CapOpening(c.Tool7, {0}); })
        .routine("Tool7Animation", &T::Tool7Anim_Wait)
        .routine("Tool7End_Fun", &T::Tool7End_Wait)
        .routine("BD1_fun", &T::BD1_Wait)
        .routine("BD2_fun", &T::BD2_Wait)
        .routine("BD3_fun", &T::BD3_Wait)
        .routine("BD1_Wait", &T::BD1_Wait)
        .routine("BD2_Wait", &T::BD2_Wait)
        .routine("BD3_Wait", &T::BD3_Wait)
        .routine("Module8Start_fun", [](T& c) { return c.SpaToolArrivesAndFlies(c.Tool10_Parent, c.Tool10_PosIn, 5); })
        .routine("Tool8End_Fun", [](T& c) { return c.AdvertBreakThenNext(0.1, 0.1); })
        .routine("Module9Start_fun", [](T& c) { return c.ZoomInAfter(0.2); })
        .routine("Module10Start_fun", [](T& c) { return c.ToolArrivesAndOpens(c.Tool12_Parent, c.Tool12_PosIn, 5); })
        .routine("Tool10End_Fun", [](T& c) { return c.AdvertBreakThenNext(0.1, 0.1); })
        .routine("Module12Start_Fun", [](T& c) { return c.ToolArrivesAndPlays(c.Tool14_Parent, c.Tool14_PosIn, 5, false); });
  });
}
