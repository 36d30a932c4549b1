#include "components/game_controller.h"

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/fx/animation.h"
#include "engine/render/render_tweens.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "pipeline/makeup_tool.h"
#include "pipeline/modules_control.h"

using namespace engine;

namespace {
// Asks the sequencer for the current module's zoom-in.
void zoomIn() {
  if (ModulesControl* mc = ModulesControl::instance.get()) mc->CheckZoomIn();
}

// Asks the sequencer for the next module.
void next() {
  if (ModulesControl* mc = ModulesControl::instance.get()) mc->NextModule(false);
}

// Moves `obj` to the marker's local position with the default ease.
void moveTo(const Ref<GameObject>& obj, const Ref<GameObject>& marker, double duration) {
  if (obj && marker) Tween::moveLocal(*obj, marker->transform().localPosition, duration);
}

// Plays the object's clip animation from its start.
void playAnimation(const Ref<GameObject>& obj) {
  if (!obj) return;
  if (auto* a = obj->getComponent<Animation>()) a->play();
}
}  // namespace

// Starters: each runs the sequence of the same name.
void GameController::Module1StartFunction() { startRoutine("Module1StartFunction", Module1Start_Wait()); }
void GameController::Module1EndFunction() { startRoutine("Module1EndFunction", Module1End_Wait()); }
void GameController::Module2StartFunction() { startRoutine("Module2StartFunction", Module2Start_Wait()); }
void GameController::Module3StartFunction() { startRoutine("Module3StartFunction", Module3Start_Wait()); }
void GameController::Module3EndFunction() { startRoutine("Module3EndFunction", Module3End_Wait()); }
void GameController::Module4StartFunction() { startRoutine("Module4StartFunction", Module4Start_Wait()); }
void GameController::Module5StartFunction() { startRoutine("Module5StartFunction", Module5Start_Wait()); }
void GameController::Module5EndFunction() { startRoutine("Module5EndFunction", Module5End_Wait()); }

// The holder comes in, plays its animation, then the zoom-in.
Routine GameController::Module1Start_Wait() {
  co_await wait(1);
  moveTo(tool1Parent, tool1ParentScenePos, 1);
  co_await wait(1);
  playAnimation(tool1Parent);
  co_await wait(3.25);
  zoomIn();
}

// The holder leaves, then the next module.
Routine GameController::Module1End_Wait() {
  co_await wait(1);
  moveTo(tool1Parent, tool1ParentEndPos, 1);
  co_await wait(1);
  next();
}

// The second tool comes in and plays its animation before the player may take it.
Routine GameController::Module2Start_Wait() {
  // The tool is read again after every wait: it may have gone meanwhile.
  auto tool = [this] { return tool2 ? tool2->getComponent<MakeupTool>() : nullptr; };
  co_await wait(1);
  if (MakeupTool* t = tool(); t && t->scenePos) Tween::moveLocal(*tool2, t->scenePos->transform().localPosition, 1);
  co_await wait(1);
  if (MakeupTool* t = tool()) t->setEnabled(false);
  playAnimation(tool2);
  co_await wait(2);
  if (MakeupTool* t = tool()) t->setEnabled(true);
  zoomIn();
}

// The zoom-in is asked for as the hand sets off, not when it arrives.
Routine GameController::Module3Start_Wait() {
  co_await wait(2);
  if (hand) hand->setActive(true);
  moveTo(hand, handScenePos, 1);
  zoomIn();
}

// The pimples fade and the hand leaves, then the next module.
Routine GameController::Module3End_Wait() {
  co_await wait(1);
  for (auto& p : pimples)
    if (p)
      if (auto* r = p->getComponent<SpriteRenderer>()) fade(*r, 0, 1);
  moveTo(hand, handEndPos, 1);
  co_await wait(1);
  next();
}

// The third module's card is put away before the fourth begins.
Routine GameController::Module4Start_Wait() {
  if (ModulesControl* mc = ModulesControl::instance.get())
    if (MakeUpModule* m = mc->moduleAt(2); m && m->scratchObject) m->scratchObject->setActive(false);
  co_await wait(1);
  zoomIn();
}

// The dirt goes a second in; the zoom-in a second later.
Routine GameController::Module5Start_Wait() {
  co_await wait(1);
  for (auto& d : faceDirt)
    if (d) d->setActive(false);
  co_await wait(1);
  zoomIn();
}

// NextModule(false) advances first, so the second list begins at its module 1.
Routine GameController::Module5End_Wait() {
  co_await wait(1);
  ModulesControl* mc = ModulesControl::instance.get();
  if (!mc) co_return;
  if (!makeup2) Log::error("GameController on '" + gameObject().path() + "' has no second module list (makeup2)");
  mc->makeup = makeup2;
  mc->scratchNum = 0;
  mc->makeupNum = 0;
  mc->NextModule(false);
}

// Registers GameController with its fields and starters.
void registerGameControllerType() {
  registerType<GameController>("GameController", [](TypeBuilder<GameController>& b) {
    using T = GameController;
    b.field("tool1Parent", &T::tool1Parent)
        .field("tool1ParentScenePos", &T::tool1ParentScenePos)
        .field("tool1ParentEndPos", &T::tool1ParentEndPos)
        .field("tool2", &T::tool2)
        .field("hand", &T::hand)
        .field("handScenePos", &T::handScenePos)
        .field("handEndPos", &T::handEndPos)
        .field("pimples", &T::pimples)
        .field("faceDirt", &T::faceDirt)
        .field("makeup1", &T::makeup1)
        .field("makeup2", &T::makeup2);
    b.op("Module1StartFunction", &T::Module1StartFunction)
        .op("Module1EndFunction", &T::Module1EndFunction)
        .op("Module2StartFunction", &T::Module2StartFunction)
        .op("Module3StartFunction", &T::Module3StartFunction)
        .op("Module3EndFunction", &T::Module3EndFunction)
        .op("Module4StartFunction", &T::Module4StartFunction)
        .op("Module5StartFunction", &T::Module5StartFunction)
        .op("Module5EndFunction", &T::Module5EndFunction);
  });
}
