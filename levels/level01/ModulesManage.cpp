/*
 * Supplies level 1's own opening, which slides the first tool in and then zooms, and registers the
 * controller with the shared template's routines.
 */
#include "levels/level01/ModulesManage.h"

#include "levels/framework/scene_steps.h"

using namespace engine;
using namespace levelsteps;

Routine ModulesManage::Module1StartFunctionCoroutine() {
  co_await wait(0.1);
  sfx(2);
  moveTo(Tool1Parent.get(), tool1StartPos, 0.5);
  co_await wait(0.5);
  checkZoomIn();
}

void registerLevel01Types() {
  registerType<ModulesManage>("ModulesManage", [](TypeBuilder<ModulesManage>& b) {
    describeLevelFrame(b, 1);
    describeLevel1Template(b);
    using T = ModulesManage;
    b.field("Table", &T::Table);
    b.routine("Module1StartFunction", &T::Module1StartFunctionCoroutine)
        .routine("M2Tool2Anim", &T::M2Tool2Anim_Wait)
        .routine("M4Tool1Anim", &T::M4Tool1Anim_Wait)
        .routine("M4Tool2Anim", &T::M4Tool2Anim_Wait);
    // An operation, not a routine: M2Tool1Anim returns nothing and starts its own coroutine.
    b.op("M2Tool1Anim", &T::M2Tool1Anim);
  });
}
