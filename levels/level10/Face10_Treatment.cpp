/*
 * Plays level 10's own sequences: stitching, lifting the piece out, and the bandage with the
 * healing after it. The two pinch animations end their step themselves. The bandage spans two
 * routines: Module2EndFun_Wait brings the tray in and makes the bandage draggable, then
 * Apply_Bandage_Wait, run by the drag, swaps it for a layer on the face and moves on.
 * Module3EndFun_Wait later removes that layer with the swelling, stitches and wounds while the
 * screen is dark. Objects change parent along the way, so positions hold only in the frame of the
 * moment.
 */
#include "levels/level10/Face10_Treatment.h"

#include "components/drag.h"
#include "engine/core/fields.h"
#include "levels/framework/scene_steps.h"

using namespace engine;
using namespace levelsteps;

namespace {

// The face layers the bandage and the healing touch (children of the face, child 0 of FaceObj).
constexpr size_t kSwellingLayer = 9, kStitchedLayer = 10, kBandageLayer = 11;
// The part of FaceObj that holds the open wounds, put away once they are healed.
constexpr size_t kWounds = 3;

}  // namespace

// ---- Called by the sequencer

void Face10_Treatment::BloodPatch_fun() { fadeTo(child(child(Tool1, 0), 0), 1, 2.9); }

// ---- Pinch animations

Routine Face10_Treatment::Tool2Anim_Wait() {
  // The clip is on child 0 of Tool2, a fixed field, so this sequence does not go through the
  // current pinch tool.
  auto part = [this] { return child(Tool2, 0); };
  co_await wait(0.1);
  playClip(part());
  sfx(8);
  co_await wait(0.2);
  // Here the pimple object is faded in, not out: the stitch appears. The fade runs from 0.3 s to
  // 2.1 s, so it still has 0.25 s left when the step ends at 1.85 s.
  fadeTo(pimpleObject(), 1, 1.8, Ease::Linear);
  co_await wait(1.55);
  stopClip(part());
  stopSfx(8);
  disableClip(part());
  finishPinchStep();
  co_await wait(0.1);
  fadeTo(pimpleObject(), 0.9f, 1.2, Ease::Linear);
  // The target is a fixed 0.7, not a step down from the present value, so running the sequence for
  // several stitches does not add up.
  fadeTo(FaceSwalling.get(), 0.7f, 1, Ease::Linear);
}

// Grips the piece with two turning arms, pulls it out, carries it to the dish and sends the dish
// away, in about 2.34 s. The piece changes parent twice, and each change waits for the running
// move of the piece to end.
Routine Face10_Treatment::M3Tool1Anim_Wait() {
  auto arm = [this](size_t k) { return child(Tuser, k); };
  co_await wait(0.1);
  moveTo(Tuser.get(), Vec2{174, 930}, 0.15, Ease::Linear);
  co_await wait(0.15);
  rotateTo(arm(0), -83.26701f, 0.4, Ease::Linear);
  rotateTo(arm(1), -86.23f, 0.4, Ease::Linear);
  co_await wait(0.4);
  // The arms now turn opposite ways: arm 0 goes on by about 2.9 degrees while arm 1 comes back by
  // about 1.3. That closes the grip before the pull.
  rotateTo(arm(0), -86.20901f, 0.25, Ease::Linear);
  rotateTo(arm(1), -84.91901f, 0.25, Ease::Linear);
  co_await wait(0.25);
  moveTo(Tuser.get(), Vec2{215, 996}, 0.25, Ease::OutQuad);
  // The piece still has its old parent, so it gets its own move with the same 0.25 s and easing as
  // the tool and seems to be held by it.
  moveTo(Piece.get(), Vec2{-0.018f, 0.363f}, 0.25, Ease::OutQuad);
  scaleTo(Piece.get(), {1.378356f, 1.373753f}, 0.25, Ease::OutQuad);
  rotateTo(Piece.get(), -2.063f, 0.25, Ease::OutQuad);
  co_await wait(0.25);
  // From here the piece travels and turns with the tool. Done any earlier, its running move would
  // go on towards numbers meant for the old parent's frame.
  reparent(Piece.get(), Tuser.get());
  co_await wait(0.02);
  moveTo(Tuser.get(), Vec2{245, 1031}, 0.25, Ease::OutQuad);
  co_await wait(0.2);
  // The dish starts in at 1.37 s, 0.05 s before the tool's last lift ends, and is in place at 1.62
  // s, just as the tool swings down towards it.
  moveX(T2_Surgical.get(), -1.61f, 0.25, Ease::Linear);
  co_await wait(0.25);
  moveTo(Tuser.get(), Vec2{104, 601}, 0.25, Ease::Linear);
  rotateTo(Tuser.get(), -23.669f, 0.25, Ease::Linear);
  co_await wait(0.26);
  // Only the z angle: the piece lies flat in the dish.
  moveTo(Piece.get(), Vec2{-231, -93}, 0.15, Ease::Linear);
  // The drop takes 0.15 s in the tool's frame and the wait below is 0.16 s, so the piece lies
  // still before it is handed to the dish.
  rotateTo(Piece.get(), -190.507f, 0.15, Ease::Linear);
  co_await wait(0.16);
  // Needed before the dish leaves, so that the piece goes out with it and does not stay hanging on
  // the tool.
  reparent(Piece.get(), T2_Surgical.get());
  co_await wait(0.05);
  moveX(T2_Surgical.get(), -11.89f, 0.35, Ease::Linear);
  co_await wait(0.25);
  // Called 0.25 s into the dish's 0.35 s exit, so its last 0.1 s overlaps the next step.
  finishPinchStep();
}

// ---- The bandage step and the healing

// The module list waits here: only the bandage's drag (Apply_Bandage) moves the level on.
Routine Face10_Treatment::Module2EndFun_Wait() {
  co_await wait(0.75);
  moveX(SurgicalTray.get(), 0.3029451f, 0.45, Ease::Linear);
  // The tray's slide takes 0.45 s, so it has stopped 0.05 s before the hint appears and the
  // bandage can be dragged.
  co_await wait(0.5);
  setActive(indication, true);
  if (GameObject* bandage = child(SurgicalTray, 0)) bandage->addComponent<Face5_Drag>();
}

// Snaps the dropped bandage to a fixed pose in the tray's frame, whatever place it was let go at,
// then trades it for the bandage layer of the face.
Routine Face10_Treatment::Apply_Bandage_Wait() {
  auto bandage = [this] { return child(SurgicalTray, 0); };
  setActive(indication, false);
  moveTo(bandage(), Vec2{-1.734862f, 7.721062f}, 0.25, Ease::Linear);
  scaleTo(bandage(), {0.6774765f, 0.6774765f}, 0.25, Ease::Linear);
  rotateTo(bandage(), 0, 0.25, Ease::Linear);
  co_await wait(0.26);
  // The layer appears and the dragged sprite goes with no wait between them, after the 0.25 s snap
  // is over. The bandage is a child of the tray, so without the swap it would slide away with it.
  showSprite(child(child(FaceObj, 0), kBandageLayer));
  showSprite(bandage(), false);
  co_await wait(0.1);
  moveX(SurgicalTray.get(), -12.3f, 0.45, Ease::OutBack);
  co_await wait(0.6);
  co_await wait(0.1);
  // The tray's 0.45 s exit started 0.7 s earlier, so it is finished before the break. The routine
  // stays suspended here until the break hands back.
  co_await AdvertBreak();
  co_await wait(0.1);
  nextModule();
}

Routine Face10_Treatment::Module3EndFun_Wait() {
  co_await wait(0.1);
  co_await AdvertBreak();
  co_await wait(0.2);
  fadeTo(DimScreen.get(), 1, 0.8, Ease::Linear);
  // The screen is fully dark after 0.8 s, which leaves 0.2 s of cover before the layers are
  // switched. With a wait under 0.8 s the change would be seen.
  co_await wait(1);
  for (size_t layer : {kSwellingLayer, kStitchedLayer, kBandageLayer}) showSprite(child(child(FaceObj, 0), layer), false);
  // The wounds are a direct child of FaceObj, beside the face, while the three layers above are
  // children of the face itself, hence the shorter lookup.
  setActive(child(FaceObj, kWounds), false);
  co_await wait(0.2);
  fadeTo(DimScreen.get(), 0, 0.9, Ease::Linear);
  co_await wait(0.65);
  // Comes 0.65 s into the 0.9 s fade, so the next module starts while the screen is still clearing
  // for another 0.25 s.
  nextModule();
}

// ---- Registration

void registerLevel10Types() {
  registerType<Face10_Treatment>("Face10_Treatment", [](TypeBuilder<Face10_Treatment>& b) {
    using T = Face10_Treatment;
    describeLevelFrame(b, 10);
    b.field("Tool1", &T::Tool1)
        .field("Tool2", &T::Tool2)
        .field("T2_M3", &T::T2_M3)
        .field("Tuser", &T::Tuser)
        .field("Piece", &T::Piece)
        .field("T2_Surgical", &T::T2_Surgical)
        .field("SurgicalTray", &T::SurgicalTray)
        .field("indication", &T::indication)
        .field("FaceSwalling", &T::FaceSwalling)
        .field("Table", &T::Table)
        .field("ShowerTool", &T::ShowerTool)
        .field("FaceDirt", &T::FaceDirt)
        .field("SpaModule4", &T::SpaModule4)
        .field("SpaModule6", &T::SpaModule6)
        .field("SpaTool_4", &T::SpaTool_4)
        .field("SpaTool_6", &T::SpaTool_6)
        .field("Tool3_MU", &T::Tool3_MU)
        .field("Tool5_MU", &T::Tool5_MU)
        .field("Tool1StartPos", &T::Tool1StartPos)
        .field("Tool2StartPos", &T::Tool2StartPos)
        .field("Tool2_MU_ScenePos", &T::Tool2_MU_ScenePos)
        .field("Tool3_MU_ScenePos", &T::Tool3_MU_ScenePos)
        .field("Tool5_MU_ScenePos", &T::Tool5_MU_ScenePos);
    // Registered as a plain operation because it returns nothing and has no waits; its 2.9 s fade
    // is left to the tween.
    b.op("BloodPatch_fun", &T::BloodPatch_fun);
    // An empty reference is passed where a shared body has nothing to hide, as in
    // Module8StartFunction. The two spa openings share one body and differ only in their options:
    // the clip of SpaTool_6 goes off before the flight, that of SpaTool_4 does not.
    b.routine("Module1StartFunction", [](T& c) { return c.GroupSlidesInThenZoom(c.Tool1, c.Tool1StartPos, 0.1, 4); })
        .routine("Module2StartFunction", [](T& c) { return c.GroupSlidesInThenZoom(c.Tool2, c.Tool2StartPos, 0.7, 4); })
        .routine("Tool2_StartAnim_fun", [](T& c) { return c.InstrumentOpening(c.Tool2); })
        .routine("Tool2Animatin", &T::Tool2Anim_Wait)
        .routine("Module2EndFun", &T::Module2EndFun_Wait)
        .routine("Apply_Bandage", &T::Apply_Bandage_Wait)
        .routine("Module3Start_fun", [](T& c) { return c.ZoomInAfter(0.1); })
        .routine("Module3EndFun", &T::Module3EndFun_Wait)
        .routine("M3_Tool2_Anim", [](T& c) { return c.CapOpening(c.T2_M3); })
        .routine("M3Tool1Anim", &T::M3Tool1Anim_Wait)
        .routine("M3Tool2Anim", [](T& c) { return c.CreamWithParticles(1, -1, 1.0976f); })
        .routine("ModuleEndPimple", [](T& c) { return c.LowerTrayThenNext(c.Table, -14.86f); })
        .routine("SpaM4_Animfun", [](T& c) { return c.SpaToolOpening(c.SpaTool_4, {.clipSeconds = 3.0, .flySeconds = 0.8, .handOverWait = 0.37, .clipOffBeforeFly = false}); })
        .routine("Module5StartFunction", [](T& c) { return c.ZoomInThenRinse(c.SpaModule4, c.ShowerTool, c.FaceDirt); })
        .routine("Module5EndFun", [](T& c) { return c.AdvertBreakThenNext(0.7, 0.1); })
        .routine("SpaM6_Animfun", [](T& c) { return c.SpaToolOpening(c.SpaTool_6, {.clipSeconds = 1.45, .flySeconds = 0.65, .handOverWait = 0.35, .clipOffBeforeFly = true}); })
        .routine("Module7StartFunction", [](T& c) { return c.ZoomInThenHide(0.25, c.SpaModule6); })
        .routine("Module8StartFunction", [](T& c) { return c.ZoomInThenHide(0.25, {}, 1.0); })
        .routine("Module9Start_fun", [](T& c) { return c.AdvertBreakThenZoom(0.6, 0.1); })
        .routine("Module9EndFun", &T::ResetSelectionThenNext)
        .routine("MU_Tool2_StartAnim", [](T& c) { return c.MakeupToolArrives(c.Tool2_MU, c.Tool2_MU_ScenePos); })
        .routine("Module11Start_Fun", [](T& c) { return c.WandArrivesAndOpens(c.Tool3_MU, c.Tool3_MU_ScenePos, 6); })
        .routine("Module11EndFun", [](T& c) { return c.AdvertBreakThenNext(0.75, 0.1); })
        .routine("Module13Start_Fun", [](T& c) { return c.ToolArrivesAndPlays(c.Tool5_MU, c.Tool5_MU_ScenePos, 6, true); });
  });
}
