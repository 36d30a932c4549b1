/*
 * Adds level 6's own opening sequence to the routines it takes from level 1's template, and
 * registers its serum pen and eye drops through shared framework routines.
 */
#include "levels/level06/Face6_Treatment.h"

#include "levels/framework/scene_steps.h"

using namespace engine;
using namespace levelsteps;

// The face comes close first; the kit slides in once it is there.
Routine Face6_Treatment::Module1StartFunctionCoroutine() {
  // Both face tweens take 0.45 s and the wait is 0.56 s, so the kit starts 0.11 s after the face
  // has settled. checkZoomIn follows at 1.06 s, when the kit's slide is due to end.
  moveTo(FaceObj.get(), Vec2{0, 0}, 0.45, Ease::Linear);
  scaleTo(FaceObj.get(), Vec2{1.2375f, 1.2375f}, 0.45, Ease::Linear);
  co_await wait(0.56);
  sfx(1);
  moveTo(Tool1Parent.get(), tool1StartPos, 0.5);
  co_await wait(0.5);
  checkZoomIn();
}

// Three layers are registered on one type: the level frame, the level 1 template and this level's
// additions.
void registerLevel06Types() {
  registerType<Face6_Treatment>("Face6_Treatment", [](TypeBuilder<Face6_Treatment>& b) {
    using T = Face6_Treatment;
    describeLevelFrame(b, 6);
    describeLevel1Template(b);
    b.field("M4_Tool4", &T::M4_Tool4)
        .field("M4_T4ScenePos", &T::M4_T4ScenePos)
        .field("Tool3_Drops", &T::Tool3_Drops)
        .field("EyeRedness", &T::EyeRedness);
    b.routine("Module1StartFunction", &T::Module1StartFunctionCoroutine)
        .routine("Module4Start_fun", [](T& c) { return c.SlideInThenZoom(c.M4_Tool4, c.M4_T4ScenePos, 1); })
        // The opening stops sfx 12, the sound it started (stopping sfx 1 would cut the arrival).
        .routine("Tool4_StartAnim_fun", [](T& c) { return c.ToolOpensWithSound(c.M4_Tool4, 12); })
        .routine("Tool4Animation", [](T& c) {
          return c.HeadPressesTarget(c.M4_Tool4, {.press = Vec2{141, 451}, .rest = Vec2{115, 372}, .faceLayer = 8});
        })
        .routine("Tool3_StartAnim_fun", [](T& c) { return c.DropsOpening(c.Tool3_Drops); })
        .routine("Tool3_Drops_Animatin", [](T& c) {
          // EyeRedness is faded to alpha 0, so the redness goes completely, over 1 s.
          return c.DropsPinch(c.Tool3_Drops, [&c] { return c.EyeRedness.get(); }, {.sfxChild = 11, .alpha = 0, .fadeSeconds = 1});
        });
  });
}
