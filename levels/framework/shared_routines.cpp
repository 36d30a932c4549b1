// Routines that more than one level runs step for step: each level binds its own name to one of
// these with its own objects and its table's numbers, so a share is written (and fixed) once.
#include "engine/tween/tween.h"
#include "levels/framework/level_controller.h"
#include "levels/framework/scene_steps.h"

using namespace engine;
using namespace levelsteps;

namespace {

// Child 1 of a spa tool flies to where its child 3 marks.
void flyPartToSpot(GameObject* tool, double seconds) {
  GameObject* part = child(tool, 1);
  GameObject* spot = child(tool, 3);
  if (part && spot) Tween::moveLocal(*part, spot->transform().localPosition, seconds).ease(Ease::OutBack);
}

}  // namespace

Routine LevelController::SpaToolOpening(Ref<GameObject> tool, SpaOpening rows) {
  co_await wait(0.1);
  playClip(tool.get());
  co_await wait(rows.clipSeconds);
  if (rows.clipOffBeforeFly) disableClip(tool.get());
  flyPartToSpot(tool.get(), rows.flySeconds);
  co_await wait(rows.handOverWait);
  if (!rows.clipOffBeforeFly) disableClip(tool.get());
  enableCurrentTool();
  co_await wait(0.5);
  setActive(child(tool, 1), false);
}

Routine LevelController::CapOpening(Ref<GameObject> tool) {
  co_await wait(0.2);
  playClip(child(child(tool, 0), 0));
  co_await wait(1.55);
  GameObject* cap = child(child(tool, 0), 0);
  stopClip(cap);
  disableClip(cap);
  startAnimationComplete();
}

Routine LevelController::ZoomInThenHide(double firstWait, Ref<GameObject> leftover) {
  co_await wait(firstWait);
  checkZoomIn();
  co_await wait(1.05);
  setActive(leftover.get(), false);
}

Routine LevelController::ZoomInAfter(double firstWait) {
  co_await wait(firstWait);
  checkZoomIn();
}

Routine LevelController::ToolArrivesAndOpens(Ref<GameObject> tool, Ref<GameObject> marker, int sfxChild) {
  co_await wait(0.8);
  sfx(sfxChild);
  if (tool && marker) Tween::moveLocal(*tool, marker->transform().localPosition, 0.4).ease(Ease::Linear);
  co_await wait(0.46);
  playClip(tool.get());
  co_await wait(1.37);
  disableClip(tool.get());
  if (GameObject* part = child(child(tool, 0), 0); part && tool) part->setParent(tool.get(), true);
  co_await wait(0.03);
  checkZoomIn();
}
