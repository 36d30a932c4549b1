// Routines that more than one level runs step for step: each level registers its own name for one
// of these with its own objects and its table's numbers, so a share is written (and fixed) once.
#include "levels/framework/level_controller.h"
#include "levels/framework/scene_steps.h"

using namespace engine;
using namespace levelsteps;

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

Routine LevelController::CapOpening(Ref<GameObject> tool) {
  auto cap = [tool] { return child(child(tool, 0), 0); };
  co_await wait(0.2);
  playClip(cap());
  co_await wait(1.55);
  stopClip(cap());
  disableClip(cap());
  startAnimationComplete();
}

Routine LevelController::ZoomInThenHide(double firstWait, Ref<GameObject> leftover) {
  co_await wait(firstWait);
  checkZoomIn();
  co_await wait(1.05);
  setActive(leftover, false);
}

Routine LevelController::ZoomInAfter(double firstWait) {
  co_await wait(firstWait);
  checkZoomIn();
}

Routine LevelController::ToolArrivesAndOpens(Ref<GameObject> tool, Ref<GameObject> marker, int sfxChild) {
  co_await wait(0.8);
  sfx(sfxChild);
  moveTo(tool.get(), marker, 0.4, Ease::Linear);
  co_await wait(0.46);
  playClip(tool.get());
  co_await wait(1.37);
  disableClip(tool.get());
  reparent(child(child(tool, 0), 0), tool.get());
  co_await wait(0.03);
  checkZoomIn();
}
