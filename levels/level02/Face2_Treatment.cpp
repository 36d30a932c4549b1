#include "levels/level02/Face2_Treatment.h"

#include "engine/assets/resources.h"
#include "engine/core/fields.h"
#include "engine/core/runtime.h"
#include "engine/fx/animation.h"
#include "engine/fx/particle_system.h"
#include "engine/render/render_tweens.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui_image.h"
#include "engine/scratch/scratch_card.h"
#include "engine/tween/tween.h"
#include "pipeline/makeover_selection.h"
#include "pipeline/makeup_tool.h"
#include "pipeline/modules_control.h"
#include "pipeline/pimple_pinch.h"
#include "levels/framework/scene_steps.h"

using namespace engine;
using namespace levelsteps;

namespace {

// The pore vacuum's glass tip. The tool itself stands unturned (a drag across the screen's middle
// levels a tool) and holds its drawing turned in child 0, so the tip's x runs along the tool.
GameObject* vacuumTip(GameObject* tool) { return child(child(tool, 0), 0); }

// "Show X" / hide X: X's sprite renderer on or off.
void showSprite(GameObject* o, bool on = true) {
  if (!o) return;
  if (auto* r = o->getComponent<SpriteRenderer>()) r->setEnabled(on);
}

// Puts the sprite at a resource path on an object's picture: its UI image, or the sprite renderer
// a world-space tool draws with.
void setPicture(GameObject* o, const char* path) {
  if (!o) return;
  if (auto* i = o->getComponent<UiImage>())
    i->sprite = Resources::trySprite(path);
  else if (auto* r = o->getComponent<SpriteRenderer>())
    r->sprite = Resources::trySprite(path);
}

// "fade X -> a": the alpha of X's sprite, or of its UI image.
Tween fadeTo(GameObject* o, float alpha, double seconds) {
  if (!o) return {};
  if (auto* r = o->getComponent<SpriteRenderer>()) return fade(*r, alpha, seconds);
  if (auto* i = o->getComponent<UiImage>()) return fade(*i, alpha, seconds);
  return {};
}

// "move X -> M": X's local position to marker M's local position.
Tween moveTo(GameObject* o, const Ref<GameObject>& marker, double seconds) {
  if (!o || !marker) return {};
  return Tween::moveLocal(*o, marker->transform().localPosition, seconds);
}

// "move X -> (x, y)", depth 0.
Tween moveTo(GameObject* o, Vec2 local, double seconds) {
  if (!o) return {};
  return Tween::moveLocal(*o, {local, 0}, seconds);
}

// "scale X -> (a, b)": X's local scale.
Tween scaleTo(GameObject* o, Vec2 s, double seconds) {
  if (!o) return {};
  return Tween::scale(*o, s, seconds);
}

// "rotate X -> z": X's local rotation to (0, 0, z).
Tween rotateTo(GameObject* o, float z, double seconds) {
  if (!o) return {};
  return Tween::rotateLocal(*o, z, seconds);
}

// Plays the particle effect on an object.
void playParticles(GameObject* o) {
  if (ParticleSystem* p = particles(o)) p->play();
}

// Stops its emission; the live particles finish.
void stopParticles(GameObject* o) {
  if (ParticleSystem* p = particles(o)) p->stop();
}

// The current pimple as a scene object, for "child k of the pimple".
GameObject* pimpleObject() {
  PimplePinch* p = PimplePinch::pinched.get();
  return p ? &p->gameObject() : nullptr;
}

// Moves an object under a new parent, keeping where it is on screen.
void reparent(GameObject* o, GameObject* newParent) {
  if (o && newParent) o->setParent(newParent, true);
}

}  // namespace

// ---- Module start and end routines

void Face2_Treatment::Module1StartFunction() { startRoutine("Module1StartFunctionCoroutine", Module1StartFunctionCoroutine()); }

Routine Face2_Treatment::Module1StartFunctionCoroutine() {
  co_await wait(0.1);
  sfx(4);
  moveTo(Tool1.get(), Tool1StartPos, 0.5);
  co_await wait(0.5);
  checkZoomIn();
}

void Face2_Treatment::Module1EndFun() { startRoutine("Module1EndFun_Wait", Module1EndFun_Wait()); }

Routine Face2_Treatment::Module1EndFun_Wait() {
  co_await wait(0.1);
  co_await AdvertBreak().named("AdvertBreak");
  co_await wait(0.75);
  nextModule();
}

void Face2_Treatment::Module3Start_fun() { startRoutine("Module3Start_Wait", Module3Start_Wait()); }

Routine Face2_Treatment::Module3Start_Wait() {
  co_await wait(0.1);
  co_await AdvertBreak().named("AdvertBreak");
  co_await wait(0.1);
  checkZoomIn();
}

void Face2_Treatment::Module5StartFunction() { startRoutine("Module5StartFunctionCoroutine", Module5StartFunctionCoroutine()); }

Routine Face2_Treatment::Module5StartFunctionCoroutine() {
  co_await wait(0.25);
  checkZoomIn();
  co_await wait(1.05);
  setActive(SpaModule4.get(), false);
  co_await wait(0.23);
  playParticles(child(ShowerTool, 0));
}

void Face2_Treatment::Module5EndFun() { startRoutine("Module5EndFun_Wait", Module5EndFun_Wait()); }

Routine Face2_Treatment::Module5EndFun_Wait() {
  co_await wait(0.1);
  co_await AdvertBreak().named("AdvertBreak");
  co_await wait(0.1);
  nextModule();
}

void Face2_Treatment::Module7StartFunction() { startRoutine("Module7StartFunctionCoroutine", Module7StartFunctionCoroutine()); }

Routine Face2_Treatment::Module7StartFunctionCoroutine() {
  co_await wait(0.25);
  checkZoomIn();
  co_await wait(1.05);
  if (RedSpot)
    if (auto* r = RedSpot->getComponent<SpriteRenderer>()) r->sprite = Resources::trySprite("Obj/RedSpot_Black");
  setActive(SpaModule6.get(), false);
}

void Face2_Treatment::Module8StartFunction() { startRoutine("Module8StartFunctionCoroutine", Module8StartFunctionCoroutine()); }

Routine Face2_Treatment::Module8StartFunctionCoroutine() {
  co_await wait(0.25);
  checkZoomIn();
  co_await wait(1.0);
  setActive(RedSpot.get(), false);
}

void Face2_Treatment::Module9Start_fun() { startRoutine("Module9Start_Wait", Module9Start_Wait()); }

Routine Face2_Treatment::Module9Start_Wait() {
  co_await wait(0.6);
  co_await AdvertBreak().named("AdvertBreak");
  co_await wait(0.1);
  checkZoomIn();
}

void Face2_Treatment::Module9EndFun() { startRoutine("Module9EndFun_Wait", Module9EndFun_Wait()); }

Routine Face2_Treatment::Module9EndFun_Wait() {
  MakeoverSelection::Val_Reset = 0;
  co_await wait(0.75);
  nextModule();
}

void Face2_Treatment::Module11Start_Fun() { startRoutine("Module11Start_Wait", Module11Start_Wait()); }

Routine Face2_Treatment::Module11Start_Wait() {
  sfx(6);
  moveTo(Tool3_MU.get(), Tool3_MU_ScenePos, 0.4).ease(Ease::Linear);
  co_await wait(0.45);
  playClip(Tool3_MU.get());
  co_await wait(1.48);
  disableClip(Tool3_MU.get());
  reparent(child(child(Tool3_MU, 0), 0), Tool3_MU.get());
  co_await wait(0.05);
  enableCurrentTool();
  co_await wait(0.03);
  checkZoomIn();
}

void Face2_Treatment::Module11EndFun() { startRoutine("Module11EndFun_Wait", Module11EndFun_Wait()); }

Routine Face2_Treatment::Module11EndFun_Wait() {
  co_await wait(0.1);
  co_await AdvertBreak().named("AdvertBreak");
  co_await wait(0.1);
  co_await wait(0.75);
  nextModule();
}

void Face2_Treatment::Module13Start_Fun() { startRoutine("Module13Start_Wait", Module13Start_Wait()); }

Routine Face2_Treatment::Module13Start_Wait() {
  sfx(6);
  moveTo(Tool5_MU.get(), Tool5_MU_ScenePos, 0.4).ease(Ease::Linear);
  co_await wait(0.45);
  playClip(Tool5_MU.get());
  co_await wait(2.9);
  disableClip(Tool5_MU.get());
  enableCurrentTool();
  co_await wait(0.03);
  checkZoomIn();
}

void Face2_Treatment::ModuleEndPimple() { startRoutine("ModuleEndPimple_Wait", ModuleEndPimple_Wait()); }

Routine Face2_Treatment::ModuleEndPimple_Wait() {
  co_await wait(0.1);
  if (Table) Tween::moveLocalY(*Table, -14.86f, 0.3).ease(Ease::Linear);
  co_await wait(0.3);
  nextModule();
}

// ---- Tool start animations

void Face2_Treatment::SpaM4_Animfun() { startRoutine("SpaM4_Anim_Wait", SpaM4_Anim_Wait()); }

Routine Face2_Treatment::SpaM4_Anim_Wait() {
  co_await wait(0.1);
  playClip(SpaTool_4.get());
  co_await wait(3.0);
  if (GameObject* spot = child(SpaTool_4, 3)) moveTo(child(SpaTool_4, 1), spot->transform().localPosition.xy(), 0.8).ease(Ease::OutBack);
  co_await wait(0.37);
  disableClip(SpaTool_4.get());
  enableCurrentTool();
  co_await wait(0.5);
  setActive(child(SpaTool_4, 1), false);
}

void Face2_Treatment::SpaM6_Animfun() { startRoutine("SpaM6_Anim_Wait", SpaM6_Anim_Wait()); }

Routine Face2_Treatment::SpaM6_Anim_Wait() {
  co_await wait(0.1);
  playClip(SpaTool_6.get());
  co_await wait(1.45);
  disableClip(SpaTool_6.get());
  if (GameObject* spot = child(SpaTool_6, 3)) moveTo(child(SpaTool_6, 1), spot->transform().localPosition.xy(), 0.65).ease(Ease::OutBack);
  co_await wait(0.35);
  enableCurrentTool();
  co_await wait(0.5);
  setActive(child(SpaTool_6, 1), false);
}

void Face2_Treatment::MU_Tool2_StartAnim() { startRoutine("MU_Tool2_StartAnim_Wait", MU_Tool2_StartAnim_Wait()); }

Routine Face2_Treatment::MU_Tool2_StartAnim_Wait() {
  moveTo(Tool2_MU.get(), Tool2_MU_ScenePos, 0.4).ease(Ease::Linear);
  co_await wait(0.4);
  playClip(Tool2_MU.get());
  co_await wait(2.6);
  disableClip(Tool2_MU.get());
  co_await wait(0.12);
  enableCurrentTool();
}

void Face2_Treatment::M1_Tool4_Anim() { startRoutine("M1_Tool4_Anim_Wait", M1_Tool4_Anim_Wait()); }

Routine Face2_Treatment::M1_Tool4_Anim_Wait() {
  GameObject* cap = child(child(Tool4_M1, 0), 0);
  co_await wait(0.2);
  playClip(cap);
  co_await wait(1.55);
  stopClip(cap);
  disableClip(cap);
  startAnimationComplete();
}

// ---- Pinch animations

void Face2_Treatment::Tool1Animtion() {
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PinchPos, 0.1).ease(Ease::Linear);
  startRoutine("Tool1Anim_Wait", Tool1Anim_Wait());
}

Routine Face2_Treatment::Tool1Anim_Wait() {
  co_await wait(0.1);
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PosAnim, 0.35).ease(Ease::Linear);
  co_await wait(0.15);
  sfx(0);
  if (GameObject* tip = vacuumTip(pinchTool())) Tween::moveLocalX(*tip, 427, 0.2).ease(Ease::Linear);
  co_await wait(0.05);
  // The throb of the pimple's head: the tweens whose id is its SpriteBase object's name.
  std::string throb = pimple() && pimple()->SpriteBase ? pimple()->SpriteBase->name : std::string();
  if (!throb.empty()) playTweens(throb);
  setPicture(vacuumTip(pinchTool()), "Obj/TipFade");
  co_await wait(0.1);
  showSprite(child(pimpleObject(), 2));
  scaleTo(child(pimpleObject(), 2), {1, 1}, 0.4).ease(Ease::Linear);
  co_await wait(0.4);
  if (!throb.empty()) pauseTweens(throb);
  if (PimplePinch* p = pimple()) scaleTo(child(p->SpriteBase, 0), {1, 1}, 0.12);
  co_await wait(0.12);
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PinchBack, 0.2).ease(Ease::Linear);
  co_await wait(0.1);
  setPicture(vacuumTip(pinchTool()), "Obj/TipFull");
  co_await wait(0.15);
  finishPinchStep();
}

void Face2_Treatment::Tool2Animtion() { startRoutine("Tool2Anim_Wait", Tool2Anim_Wait()); }

Routine Face2_Treatment::Tool2Anim_Wait() {
  playClip(pinchTool(), pimpleName() + "_BudAnim");
  co_await wait(0.7);
  if (GameObject* head = child(pimpleObject(), 0)) Tween::scaleX(*head, 0.7f, 0.4).ease(Ease::Linear);
  co_await wait(0.2);
  sfx(5);
  scaleTo(child(pimpleObject(), 0), {0, 0}, 0.5).ease(Ease::Linear);
  showSprite(child(child(pimpleObject(), 1), 0));
  co_await wait(0.15);
  showSprite(child(child(pimpleObject(), 1), 1));
  co_await wait(0.15);
  showSprite(child(child(pimpleObject(), 1), 2));
  co_await wait(0.15);
  showSprite(child(child(pimpleObject(), 1), 3));
  co_await wait(0.3);
  GameObject* buds = pinchTool();
  disableClip(buds);
  moveTo(child(buds, 0), Vec2{-319, 44}, 0.2);
  rotateTo(child(buds, 0), 90, 0.2);
  moveTo(child(buds, 1), Vec2{-320.5f, -14}, 0.2);
  rotateTo(child(buds, 1), 90, 0.2);
  co_await wait(0.25);
  finishPinchStep();
}

void Face2_Treatment::Tool3Animation() { startRoutine("Tool3Anim_Wait", Tool3Anim_Wait()); }

Routine Face2_Treatment::Tool3Anim_Wait() {
  // The tube's clips sit on the pipette's holder, one per pimple.
  GameObject* tool = pinchTool();
  playClip(tool ? tool->parent() : nullptr, "Tube_" + pimpleName());
  sfx(3);
  co_await wait(0.6);
  fadeTo(child(pinchTool(), 0), 1, 1.4);
  for (size_t k = 0; k < 4; ++k) fadeTo(child(child(pimpleObject(), 1), k), 0, 1.4);
  co_await wait(1.4);
  tool = pinchTool();
  disableClip(tool ? tool->parent() : nullptr);
  stopSfx(3);
  co_await wait(0.1);
  finishPinchStep();
}

void Face2_Treatment::Tool4Animation() { startRoutine("Tool4Anim_Wait", Tool4Anim_Wait()); }

Routine Face2_Treatment::Tool4Anim_Wait() { co_await CreamWithParticles(3, 2, 0.7268264f).named("Tool4Anim_Wait"); }

void Face2_Treatment::M4Tool2Anim() { startRoutine("M4Tool2Anim_Wait", M4Tool2Anim_Wait()); }

Routine Face2_Treatment::M4Tool2Anim_Wait() { co_await CreamWithParticles(2, 1, 0.2948519f).named("M4Tool2Anim_Wait"); }

Routine Face2_Treatment::CreamWithParticles(int grownChild, int fadedChild, float dabScale) {
  const size_t grown = size_t(grownChild), faded = size_t(fadedChild);
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->CreamPos, 0.1).ease(Ease::Linear);
  co_await wait(0.23);
  sfx(2);
  playParticles(child(pinchTool(), 1));
  co_await wait(0.61);
  scaleTo(child(pimpleObject(), grown), {dabScale, dabScale}, 1.1).ease(Ease::Linear);
  fadeTo(child(pimpleObject(), faded), 0, 1.55);
  fadeTo(pimpleObject(), 0, 1.55);
  co_await wait(0.5);
  stopParticles(child(pinchTool(), 1));
  co_await wait(0.65);
  stopSfx(2);
  if (PimplePinch* p = pimple()) startRoutine("AnimateIt", p->AnimateIt_Wait(p->count));
  co_await wait(0.4);
  fadeTo(child(pimpleObject(), grown), 0, 1.1);
  if (PimplePinch* p = pimple()) p->NextPinch();
}

void Face2_Treatment::M4Tool1Anim() { startRoutine("M4Tool1Anim_Wait", M4Tool1Anim_Wait()); }

Routine Face2_Treatment::M4Tool1Anim_Wait() {
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PinchPos, 0.1).ease(Ease::Linear);
  co_await wait(0.1);
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PosAnim, 0.4).ease(Ease::Linear);
  co_await wait(0.4);
  sfx(1);
  scaleTo(child(pimpleObject(), 2), {0.352031f, 0.3657465f}, 0.3).ease(Ease::Linear);
  co_await wait(0.4);
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PinchBack, 0.2).ease(Ease::Linear);
  if (Tool5_Anim) Tween::moveLocalX(*Tool5_Anim, -10, 0);
  co_await wait(0.25);
  showSprite(Tool5_Anim.get());
  playClip(Tool5_Anim.get(), pimpleName() + "_Anim");
  co_await wait(0.3);
  scaleTo(pimpleObject(), {2.200667f, 1.7f}, 0.3).ease(Ease::Linear);
  co_await wait(0.2);
  fadeTo(child(pimpleObject(), 1), 0, 0.85);
  showSprite(child(pimpleObject(), 0));
  for (size_t k = 0; k < 4; ++k) {
    co_await wait(0.12);
    showSprite(child(child(pimpleObject(), 0), k));
  }
  co_await wait(0.2);
  scaleTo(pimpleObject(), {2.200667f, 2.200667f}, 0.1).ease(Ease::Linear);
  co_await wait(0.8);
  reparent(child(pimpleObject(), 0), Tool5_Anim.get());
  co_await wait(0.35);
  showSprite(Tool5_Anim.get(), false);
  reparent(child(Tool5_Anim, 0), Runtime::current().find("ChildObj"));
  finishPinchStep();
}

// ---- Registration

void registerLevel02Types() {
  registerType<Face2_Treatment>("Face2_Treatment", [](TypeBuilder<Face2_Treatment>& b) {
    using T = Face2_Treatment;
    describeLevelFrame(b, 2);
    b.field("Tool1", &T::Tool1)
        .field("Tool5_Anim", &T::Tool5_Anim)
        .field("Tool4_M1", &T::Tool4_M1)
        .field("Table", &T::Table)
        .field("ShowerTool", &T::ShowerTool)
        .field("SpaModule4", &T::SpaModule4)
        .field("SpaModule6", &T::SpaModule6)
        .field("RedSpot", &T::RedSpot)
        .field("SpaTool_4", &T::SpaTool_4)
        .field("SpaTool_6", &T::SpaTool_6)
        .field("Tool3_MU", &T::Tool3_MU)
        .field("Tool5_MU", &T::Tool5_MU)
        .field("Tool1StartPos", &T::Tool1StartPos)
        .field("Tool2_MU_ScenePos", &T::Tool2_MU_ScenePos)
        .field("Tool3_MU_ScenePos", &T::Tool3_MU_ScenePos)
        .field("Tool5_MU_ScenePos", &T::Tool5_MU_ScenePos);
    b.op("Module1StartFunction", &T::Module1StartFunction)
        .op("Module1EndFun", &T::Module1EndFun)
        .op("Module3Start_fun", &T::Module3Start_fun)
        .op("SpaM4_Animfun", &T::SpaM4_Animfun)
        .op("Module5StartFunction", &T::Module5StartFunction)
        .op("Module5EndFun", &T::Module5EndFun)
        .op("SpaM6_Animfun", &T::SpaM6_Animfun)
        .op("Module7StartFunction", &T::Module7StartFunction)
        .op("Module8StartFunction", &T::Module8StartFunction)
        .op("Module9Start_fun", &T::Module9Start_fun)
        .op("Module9EndFun", &T::Module9EndFun)
        .op("MU_Tool2_StartAnim", &T::MU_Tool2_StartAnim)
        .op("Module11Start_Fun", &T::Module11Start_Fun)
        .op("Module11EndFun", &T::Module11EndFun)
        .op("Module13Start_Fun", &T::Module13Start_Fun)
        .op("ModuleEndPimple", &T::ModuleEndPimple)
        .op("M1_Tool4_Anim", &T::M1_Tool4_Anim)
        .op("Tool1Animtion", &T::Tool1Animtion)
        .op("Tool2Animtion", &T::Tool2Animtion)
        .op("Tool3Animation", &T::Tool3Animation)
        .op("Tool4Animation", &T::Tool4Animation)
        .op("M4Tool1Anim", &T::M4Tool1Anim)
        .op("M4Tool2Anim", &T::M4Tool2Anim);
  });
}
