// Routines that more than one level runs step for step: each level registers its own name for one
// of these with its own objects and its table's numbers, so a share is written (and fixed) once.
#include "levels/framework/level_controller.h"
#include "levels/framework/scene_steps.h"
#include "pipeline/makeover_selection.h"
#include "pipeline/pimple_pinch.h"

using namespace engine;
using namespace levelsteps;

// Child 1 of the tool flies to the place of child 3 and is hidden 0.5 s after the hand-over. The
// row decides whether the clip goes off before the flight or only once handOverWait has passed.
// Parameters are held by value, so they outlive the waits.
Routine LevelController::SpaToolOpening(Ref<GameObject> tool, SpaOpening rows) {
  co_await wait(0.1);
  playClip(tool.get());
  co_await wait(rows.clipSeconds);
  if (rows.clipOffBeforeFly) disableClip(tool.get());
  moveTo(child(tool, 1), child(tool, 3), rows.flySeconds, Ease::OutBack);
  co_await wait(rows.handOverWait);
  if (!rows.clipOffBeforeFly) disableClip(tool.get());
  enableCurrentTool();
  co_await wait(0.5);
  setActive(child(tool, 1), false);
}

Routine LevelController::CapOpening(Ref<GameObject> tool, std::vector<size_t> capPath) {
  // Walks down from the tool on each use, so a cap that has gone in the meantime yields nullptr. A
  // path of {0, 1} means child 1 of child 0; an empty path means the tool itself.
  auto cap = [tool, capPath] {
    GameObject* o = tool.get();
    for (size_t k : capPath) o = child(o, k);
    return o;
  };
  co_await wait(0.2);
  playClip(cap());
  co_await wait(1.55);
  stopClip(cap());
  disableClip(cap());
  startAnimationComplete();
}

Routine LevelController::ZoomInThenHide(double firstWait, Ref<GameObject> leftover, double hideAfter) {
  // A table without a first wait zooms at once: a wait of 0 would still cost a frame.
  if (firstWait > 0) co_await wait(firstWait);
  checkZoomIn();
  co_await wait(hideAfter);
  setActive(leftover, false);
}

Routine LevelController::ZoomInAfter(double firstWait) {
  if (firstWait > 0) co_await wait(firstWait);
  checkZoomIn();
}

Routine LevelController::ToolArrivesAndOpens(Ref<GameObject> tool, Ref<GameObject> marker, int sfxChild) {
  co_await wait(0.8);
  sfx(sfxChild);
  // The slide takes 0.4 s and the wait 0.46 s, so the clip starts after the tool has come to rest.
  moveTo(tool.get(), marker, 0.4, Ease::Linear);
  co_await wait(0.46);
  playClip(tool.get());
  co_await wait(1.37);
  disableClip(tool.get());
  // The inner part is lifted out of child 0 to sit directly under the tool, after the clip is off
  // and before the zoom.
  reparent(child(child(tool, 0), 0), tool.get());
  co_await wait(0.03);
  checkZoomIn();
}

Routine LevelController::ToolOpensWithSound(Ref<GameObject> tool, int sfxChild) {
  co_await wait(0.2);
  playClip(tool.get());
  co_await wait(1.3);
  sfx(sfxChild);
  co_await wait(0.65);
  stopSfx(sfxChild);
  co_await wait(2.0);
  disableClip(tool.get());
  startAnimationComplete();
}

Routine LevelController::HeadPressesTarget(Ref<GameObject> tool, PressPoses poses) {
  // The head is looked up afresh at each step, since the tool may have gone during a wait.
  auto head = [tool] { return child(tool, 0); };
  if (PimplePinch* p = pimple()) moveTo(head(), p->PinchPos, 0.15, Ease::Linear);
  co_await wait(0.15);
  scaleY(child(head(), 1), 0.4, 0.6, Ease::Linear);
  moveTo(head(), poses.press, 0.6, Ease::Linear);
  co_await wait(0.8);
  moveTo(child(head(), 3), Vec2{0, 206.1f}, 1.0, Ease::Linear);
  scaleY(child(head(), 2), 0, 1.0, Ease::Linear);
  co_await wait(0.6);
  // An object named in the poses takes precedence; otherwise faceLayer picks a child of the face's
  // first child.
  GameObject* layer = poses.faded ? poses.faded.get() : child(child(FaceObj, 0), size_t(poses.faceLayer));
  // This fade overlaps the retreat: it starts 1.55 s in and ends at 2.75, while the head moves
  // back from 2.4 to 2.8 and the step finishes at 3.0.
  fadeTo(layer, 0, 1.2, Ease::Linear);
  co_await wait(0.85);
  moveTo(head(), poses.rest, 0.4, Ease::InQuart);
  scaleY(child(head(), 1), 1, 0.4, Ease::InQuart);
  co_await wait(0.6);
  finishPinchStep();
}

Routine LevelController::KitArrivesAndPlays(Ref<GameObject> tool, Ref<GameObject> marker, int sfxChild,
                                            double firstWait, double clipSeconds, double clipWait) {
  if (firstWait > 0) co_await wait(firstWait);
  sfx(sfxChild);
  moveTo(tool.get(), marker, 0.4, Ease::Linear);
  // clipWait counts from the start of the 0.4 s slide, so a smaller value starts the clip while
  // the kit is still moving.
  co_await wait(clipWait);
  playClip(tool.get());
  co_await wait(clipSeconds);
  setActive(child(tool, 1), false);
  disableClip(tool.get());
  checkZoomIn();
}

Routine LevelController::SpaToolArrivesAndFlies(Ref<GameObject> tool, Ref<GameObject> marker, int sfxChild,
                                                Ref<GameObject> leftover) {
  co_await wait(0.65);
  sfx(sfxChild);
  moveTo(tool.get(), marker, 0.44, Ease::Linear);
  co_await wait(0.48);
  playClip(tool.get());
  co_await wait(1.45);
  disableClip(tool.get());
  moveTo(child(tool, 1), child(tool, 3), 0.65, Ease::OutBack);
  // The zoom starts 0.35 s into the 0.65 s flight; the flying part is hidden a further second
  // later, well after it has landed.
  co_await wait(0.35);
  checkZoomIn();
  co_await wait(1.0);
  setActive(child(tool, 1), false);
  setActive(leftover, false);
}

Routine LevelController::ToolArrivesAndPlays(Ref<GameObject> tool, Ref<GameObject> marker, int sfxChild, bool handOver) {
  sfx(sfxChild);
  moveTo(tool.get(), marker, 0.4, Ease::Linear);
  co_await wait(0.45);
  playClip(tool.get());
  co_await wait(2.9);
  disableClip(tool.get());
  // With handOver the tool is enabled 0.03 s before the zoom check; without it, this routine
  // leaves the tool as it is.
  if (handOver) enableCurrentTool();
  co_await wait(0.03);
  checkZoomIn();
}

Routine LevelController::AdvertBreakThenNext(double before, double after) {
  co_await wait(before);
  // Awaiting the break holds this routine until it is over, so `after` is counted from its end.
  co_await AdvertBreak();
  co_await wait(after);
  nextModule();
}

Routine LevelController::NextModuleAfter(double seconds) {
  co_await wait(seconds);
  nextModule();
}

Routine LevelController::DropsOpening(Ref<GameObject> tool) {
  auto cap = [tool] { return child(child(tool, 0), 1); };
  co_await wait(0.2);
  playClip(cap());
  co_await wait(1.83);
  disableClip(cap());
  startAnimationComplete();
}

Routine LevelController::DropsPinch(Ref<GameObject> tool, std::function<GameObject*()> faded, DropsRows rows) {
  auto bottle = [tool] { return child(tool, 0); };
  co_await wait(0.2);
  playClip(bottle());
  co_await wait(1.4);
  sfx(rows.sfxChild);
  co_await wait(0.4);
  stopClip(bottle());
  disableClip(bottle());
  // `faded` is called only now, 2 s in, so it picks the object that is current at this point. The
  // step finishes 0.1 s later, and a longer fade runs on past it.
  fadeTo(faded(), rows.alpha, rows.fadeSeconds);
  co_await wait(0.1);
  finishPinchStep();
}

Routine LevelController::SlideInThenZoom(Ref<GameObject> tool, Ref<GameObject> marker, int sfxChild) {
  // Not a coroutine itself: it hands back the other overload's routine with default rows.
  return SlideInThenZoom(std::move(tool), std::move(marker), sfxChild, SlideIn{});
}

Routine LevelController::SlideInThenZoom(Ref<GameObject> tool, Ref<GameObject> marker, int sfxChild, SlideIn rows) {
  co_await wait(rows.firstWait);
  // These face children go off after the first wait, just before the tool slides in.
  for (size_t k : rows.faceChildrenOff) setActive(child(FaceObj, k), false);
  sfx(sfxChild);
  moveTo(tool.get(), marker, 0.4, Ease::Linear);
  co_await wait(0.45);
  checkZoomIn();
}

// ---- Shared with level 8 (and the levels that open an eye-shadow brush the same way)

Routine LevelController::MakeupToolArrives(Ref<GameObject> tool, Ref<GameObject> marker) {
  // The wait equals the slide, so the clip begins on arrival. The tool is handed over 3.12 s after
  // the start, and no zoom is asked for here.
  moveTo(tool.get(), marker, 0.4, Ease::Linear);
  co_await wait(0.4);
  playClip(tool.get());
  co_await wait(2.6);
  disableClip(tool.get());
  co_await wait(0.12);
  enableCurrentTool();
}

// ---- Shared by levels 2 and 10 (and level 4's instrument opening)

Routine LevelController::GroupSlidesInThenZoom(Ref<GameObject> tool, Ref<GameObject> marker, double firstWait, int sfxChild) {
  co_await wait(firstWait);
  sfx(sfxChild);
  // No ease is named, so this slide keeps the package default, unlike the linear slides above.
  moveTo(tool.get(), marker, 0.5);
  co_await wait(0.5);
  checkZoomIn();
}

Routine LevelController::ZoomInThenRinse(Ref<GameObject> foam, Ref<GameObject> shower, Ref<GameObject> hiddenAtOnce) {
  co_await wait(0.25);
  checkZoomIn();
  setActive(hiddenAtOnce, false);
  co_await wait(1.05);
  // The foam goes 1.3 s after the start and the shower begins 0.23 s later.
  setActive(foam, false);
  co_await wait(0.23);
  playParticles(child(shower, 0));
}

Routine LevelController::AdvertBreakThenZoom(double before, double after) {
  co_await wait(before);
  co_await AdvertBreak();
  co_await wait(after);
  checkZoomIn();
}

Routine LevelController::ResetSelectionThenNext() {
  // Cleared before the wait, so the selection already reads as reset during the 0.75 s pause.
  MakeoverSelection::Val_Reset = 0;
  co_await wait(0.75);
  nextModule();
}

Routine LevelController::WandArrivesAndOpens(Ref<GameObject> tool, Ref<GameObject> marker, int sfxChild) {
  sfx(sfxChild);
  moveTo(tool.get(), marker, 0.4, Ease::Linear);
  co_await wait(0.45);
  playClip(tool.get());
  co_await wait(1.48);
  disableClip(tool.get());
  reparent(child(child(tool, 0), 0), tool.get());
  co_await wait(0.05);
  enableCurrentTool();
  co_await wait(0.03);
  checkZoomIn();
}

Routine LevelController::LowerTrayThenNext(Ref<GameObject> tray, float downY) {
  co_await wait(0.1);
  moveY(tray.get(), downY, 0.3, Ease::Linear);
  // Matches the tween's length, so the next module starts once the tray is down.
  co_await wait(0.3);
  nextModule();
}

Routine LevelController::InstrumentOpening(Ref<GameObject> tool) {
  co_await wait(0.2);
  playClip(tool.get());
  co_await wait(6.15);
  disableClip(tool.get());
  startAnimationComplete();
}

Routine LevelController::CreamWithParticles(int grownChild, int fadedChild, float dabScale) {
  const size_t grown = size_t(grownChild);
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->CreamPos, 0.1, Ease::Linear);
  co_await wait(0.23);
  sfx(2);
  playParticles(child(pinchTool(), 1));
  co_await wait(0.61);
  scaleTo(child(pimpleObject(), grown), {dabScale, dabScale}, 1.1, Ease::Linear);
  // A negative fadedChild means there is no extra part to fade; it must be tested before the cast,
  // which would turn -1 into a huge index.
  if (fadedChild >= 0) fadeTo(child(pimpleObject(), size_t(fadedChild)), 0, 1.55);
  fadeTo(pimpleObject(), 0, 1.55);
  co_await wait(0.5);
  stopParticles(child(pinchTool(), 1));
  co_await wait(0.65);
  stopSfx(2);
  animatePinchStep();
  // The waits since the fades began add up to their length, 0.5 + 0.65 + 0.4 = 1.55 s, so the dab
  // starts to fade just as the pimple is gone.
  co_await wait(0.4);
  fadeTo(child(pimpleObject(), grown), 0, 1.1);
  // Comes last because the lines above look up the current pimple and tool afresh.
  nextPinch();
}
