#include "levels/level03/Face3_Treatment.h"

#include <optional>
#include <string>

#include "engine/core/fields.h"
#include "engine/core/runtime.h"
#include "engine/render/render_tweens.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "pipeline/pimple_pinch.h"
#include "levels/framework/scene_steps.h"

using namespace engine;
using namespace levelsteps;

namespace {

using MaybeEase = std::optional<Ease>;

// A row's named ease; a row without one keeps the tweening package's default.
Tween eased(Tween t, MaybeEase ease) {
  if (ease) t.ease(*ease);
  return t;
}

// "move X -> (x, y)", depth 0.
Tween moveTo(GameObject* o, Vec2 local, double seconds, MaybeEase ease = {}) {
  return o ? eased(Tween::moveLocal(*o, {local, 0}, seconds), ease) : Tween{};
}

// "move X -> local position of M".
Tween moveTo(GameObject* o, const GameObject* marker, double seconds, MaybeEase ease = {}) {
  return o && marker ? eased(Tween::moveLocal(*o, marker->transform().localPosition, seconds), ease) : Tween{};
}

// "move X.x -> v", "move X.y -> v".
Tween moveX(GameObject* o, float x, double seconds, MaybeEase ease = {}) {
  return o ? eased(Tween::moveLocalX(*o, x, seconds), ease) : Tween{};
}
Tween moveY(GameObject* o, float y, double seconds, MaybeEase ease = {}) {
  return o ? eased(Tween::moveLocalY(*o, y, seconds), ease) : Tween{};
}

// "scale X -> (a, b)", "scale X.y -> v".
Tween scaleTo(GameObject* o, Vec2 s, double seconds, MaybeEase ease = {}) {
  return o ? eased(Tween::scale(*o, s, seconds), ease) : Tween{};
}
Tween scaleY(GameObject* o, float y, double seconds, MaybeEase ease = {}) {
  return o ? eased(Tween::scaleY(*o, y, seconds), ease) : Tween{};
}

// "rotate X -> z".
Tween rotateTo(GameObject* o, float z, double seconds, MaybeEase ease = {}) {
  return o ? eased(Tween::rotateLocal(*o, z, seconds), ease) : Tween{};
}

// "fade X -> a": the alpha of X's sprite.
Tween fadeTo(GameObject* o, float alpha, double seconds, MaybeEase ease = {}) {
  if (!o) return {};
  auto* r = o->getComponent<SpriteRenderer>();
  return r ? eased(fade(*r, alpha, seconds), ease) : Tween{};
}

// "Show X" / hide X: X's sprite renderer on or off.
void showSprite(GameObject* o, bool on = true) {
  if (!o) return;
  if (auto* r = o->getComponent<SpriteRenderer>()) r->setEnabled(on);
}

void playParticles(GameObject* o) {
  if (ParticleSystem* p = particles(o)) p->play();
}
void stopParticles(GameObject* o) {
  if (ParticleSystem* p = particles(o)) p->stop();
}

// "Re-parent X under P", keeping where X is on screen.
void reparent(GameObject* o, GameObject* newParent) {
  if (o && newParent) o->setParent(newParent, true);
}

// The current pimple as a scene object, and its parent (each pimple sits in a holder of its own).
GameObject* pimpleObject() {
  PimplePinch* p = PimplePinch::pinched.get();
  return p ? &p->gameObject() : nullptr;
}
GameObject* pimpleParent() {
  GameObject* o = pimpleObject();
  return o ? o->parent() : nullptr;
}

constexpr Ease L = Ease::Linear;

}  // namespace

// ---- Module 1: the shampoo bottle and the hair tool

void Face3_Treatment::HairDirt_fun() { playClip(HairDirt_Obj.get()); }

void Face3_Treatment::HairTool1Anim_fun() { startRoutine("HairTool1Anim_Wait", HairTool1Anim_Wait()); }

Routine Face3_Treatment::Squeeze(Vec2 shot) {
  sfx(1);
  moveY(child(ShampooBtl, 1), 448, 0.13, L);
  co_await wait(0.13);
  scaleTo(child(ShampooBtl, 2), {1.006671f, 1.006671f}, 0.13, L);
  co_await wait(0.13);
  moveY(child(ShampooBtl, 1), 486.9f, 0.3, L);
  moveTo(child(ShampooBtl, 2), shot, 0.15, L);
}

Routine Face3_Treatment::HairTool1Anim_Wait() {
  co_await wait(0.27);
  sfx(0);
  moveTo(ShampooBtl.get(), Vec2{246, 1229}, 0.3, L);
  co_await wait(0.3);
  rotateTo(ShampooBtl.get(), 24.2f, 0.24, L);
  co_await wait(0.24);
  co_await Squeeze({-245, 415});
  co_await wait(0.15);
  scaleTo(child(ShampooBtl, 2), {0, 0}, 0);
  moveTo(child(ShampooBtl, 2), Vec2{-177.5f, 516.7f}, 0);
  scaleTo(child(DropObj, 0), {1.108608f, 1.108608f}, 0.4, L);
  co_await wait(0.1);
  moveTo(ShampooBtl.get(), Vec2{440, 1146}, 0.22, Ease::InQuart);
  co_await wait(0.22);
  co_await Squeeze({-203, 411});
  co_await wait(0.15);
  scaleTo(child(ShampooBtl, 2), {0, 0}, 0);
  moveTo(child(ShampooBtl, 2), Vec2{-176.6f, 558}, 0);
  scaleTo(child(DropObj, 2), {1.108608f, 1.108608f}, 0.4, L);
  co_await wait(0.1);
  moveTo(ShampooBtl.get(), Vec2{-36, 1140}, 0.22, Ease::InQuart);
  co_await wait(0.22);
  co_await Squeeze({-235, 401});
  co_await wait(0.15);
  scaleTo(child(ShampooBtl, 2), {0, 0}, 0);
  scaleTo(child(DropObj, 1), {0.9722452f, 0.9722452f}, 0.4, L);
  rotateTo(ShampooBtl.get(), 0, 0.15, L);
  co_await wait(0.2);
  sfx(0);
  moveTo(ShampooBtl.get(), Vec2{1119, 1140}, 0.4, Ease::OutBack);
  co_await wait(0.4);
  startRoutine("HairTool1Start_Wait", HairTool1Start_Wait());
}

Routine Face3_Treatment::HairTool1Start_Wait() {
  setActive(ShampooBtl.get(), false);
  moveTo(FaceObj.get(), Vec2{-0.07f, 1.159f}, 0.35, L);
  scaleTo(FaceObj.get(), {0.6886453f, 0.6886453f}, 0.35, L);
  co_await wait(0.35);
  // The kit (the bottle's parent) holds the hair tool as child 0 and its place as child 2.
  GameObject* kit = ShampooBtl ? ShampooBtl->parent() : nullptr;
  moveTo(child(kit, 0), child(kit, 2), 0.3, Ease::OutBack);
  co_await wait(0.35);
  enableCurrentTool();
}

// ---- Module 2: the shower

void Face3_Treatment::Module2Start_fun() { startRoutine("Module2Start_Wait", Module2Start_Wait()); }

Routine Face3_Treatment::Module2Start_Wait() {
  co_await wait(0.2);
  checkZoomIn();
  co_await wait(1.05);
  setActive(DropObj.get(), false);
  setActive(Module1.get(), false);
  co_await wait(0.24);
  playParticles(child(ShowerHair_Tool, 0));
}

void Face3_Treatment::Module2End_fun() { startRoutine("Module2End_Wait", Module2End_Wait()); }

Routine Face3_Treatment::Module2End_Wait() {
  co_await wait(0.2);
  setActive(child(ShowerHair_Tool, 0), false);
  co_await wait(0.2);
  nextModule();
}

// ---- Modules 3 and 4: the tray and the pimples

void Face3_Treatment::Module3End_fun() { startRoutine("Module3End_Wait", Module3End_Wait()); }

Routine Face3_Treatment::Module3End_Wait() {
  co_await wait(0.2);
  co_await AdvertBreak().named("AdvertBreak");
  co_await wait(0.05);
  co_await wait(1);
  setActive(Table.get(), true);
  co_await wait(0.2);
  nextModule();
}

void Face3_Treatment::M4_Tool2_Anim() { startRoutine("M4_Tool2_Anim_Wait", M4_Tool2_Anim_Wait()); }

Routine Face3_Treatment::M4_Tool2_Anim_Wait() { return CapOpening(M4_Tool2); }

void Face3_Treatment::M4Tool1Anim() { startRoutine("M4Tool1Anim_Wait", M4Tool1Anim_Wait()); }

Routine Face3_Treatment::M4Tool1Anim_Wait() {
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PinchPos, 0.1, L);
  co_await wait(0.12);
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PosAnim, 0.4, L);
  co_await wait(0.4);
  sfx(3);
  scaleTo(child(pimpleParent(), 3), {0.5934034f, 0.5934034f}, 0.3, L);
  co_await wait(0.4);
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->PinchBack, 0.2, L);
  moveX(Tool5_Anim.get(), -10, 0, L);
  co_await wait(0.25);
  showSprite(Tool5_Anim.get());
  playClip(Tool5_Anim.get(), "Face3_" + pimpleName());
  co_await wait(0.3);
  scaleY(pimpleParent(), 0.7f, 0.3, L);
  co_await wait(0.2);
  fadeTo(child(pimpleParent(), 2), 0, 0.85, L);
  showSprite(child(pimpleObject(), 0));
  for (size_t k = 0; k < 3; ++k) {
    co_await wait(0.12);
    showSprite(child(child(pimpleObject(), 0), k));
  }
  co_await wait(0.12);
  showSprite(child(child(pimpleObject(), 0), 3));
  co_await wait(0.2);
  scaleY(pimpleParent(), 1.254f, 0.3, L);
  co_await wait(0.8);
  reparent(child(pimpleObject(), 0), Tool5_Anim.get());
  co_await wait(0.35);
  showSprite(Tool5_Anim.get(), false);
  reparent(child(Tool5_Anim, 0), Runtime::current().find("ChildObj"));
  finishPinchStep();
}

void Face3_Treatment::M4Tool2Anim() { startRoutine("M4Tool2Anim_Wait", M4Tool2Anim_Wait()); }

Routine Face3_Treatment::M4Tool2Anim_Wait() {
  if (PimplePinch* p = pimple()) moveTo(pinchTool(), p->CreamPos, 0.1, L);
  co_await wait(0.23);
  playParticles(child(pinchTool(), 1));
  sfx(4);
  co_await wait(0.61);
  scaleTo(child(pimpleParent(), 4), {0.2f, 0.2f}, 1.1, L);
  fadeTo(pimpleObject(), 0, 1.55);
  fadeTo(child(pimpleParent(), 3), 0, 1.55);
  co_await wait(0.5);
  stopParticles(child(pinchTool(), 1));
  co_await wait(0.65);
  stopSfx(4);
  if (PimplePinch* p = pimple()) startRoutine("AnimateIt", p->AnimateIt_Wait(p->count));
  co_await wait(0.4);
  fadeTo(child(pimpleParent(), 4), 0, 1.1);
  if (PimplePinch* p = pimple()) p->NextPinch();
}

void Face3_Treatment::Module4End_fun() { startRoutine("Module4End_Wait", Module4End_Wait()); }

Routine Face3_Treatment::Module4End_Wait() {
  setActive(Table.get(), false);
  co_await wait(0.16);
  nextModule();
}

// ---- Modules 5 to 10: spa steps and the lip gloss

Routine Face3_Treatment::BreakThenNext() {
  co_await wait(0.2);
  co_await AdvertBreak().named("AdvertBreak");
  co_await wait(0.1);
  nextModule();
}

void Face3_Treatment::Module5Start_fun() { startRoutine("Module5Start_Wait", Module5Start_Wait()); }

Routine Face3_Treatment::Module5Start_Wait() {
  co_await wait(0.2);
  co_await AdvertBreak().named("AdvertBreak");
  co_await wait(0.1);
  checkZoomIn();
}

void Face3_Treatment::Module6Start_fun() { startRoutine("Module6Start_Wait", Module6Start_Wait()); }

Routine Face3_Treatment::Module6Start_Wait() { return ZoomInThenHide(0.1, SpaModule5); }

void Face3_Treatment::Module6End_fun() { startRoutine("Module6End_Wait", Module6End_Wait()); }

Routine Face3_Treatment::Module6End_Wait() { return BreakThenNext(); }

void Face3_Treatment::Module8Start_fun() { startRoutine("Module8Start_Wait", Module8Start_Wait()); }

Routine Face3_Treatment::Module8Start_Wait() { return ZoomInAfter(0.1); }

void Face3_Treatment::Module8End_fun() { startRoutine("Module8End_Wait", Module8End_Wait()); }

Routine Face3_Treatment::Module8End_Wait() { return BreakThenNext(); }

void Face3_Treatment::Module10Start_fun() { startRoutine("Module10Start_Wait", Module10Start_Wait()); }

Routine Face3_Treatment::Module10Start_Wait() { return ToolArrivesAndOpens(MU_Tool3, MU_Tool3_In, 5); }

void Face3_Treatment::SpaM1_Animfun() { startRoutine("SpaM1_Anim_Wait", SpaM1_Anim_Wait()); }

Routine Face3_Treatment::SpaM1_Anim_Wait() { return SpaToolOpening(SpaTool_1, {.clipSeconds = 3.0, .flySeconds = 0.8, .handOverWait = 0.37, .clipOffBeforeFly = false}); }

void Face3_Treatment::SpaM3_Animfun() { startRoutine("SpaM3_Anim_Wait", SpaM3_Anim_Wait()); }

Routine Face3_Treatment::SpaM3_Anim_Wait() { return SpaToolOpening(SpaTool_3, {.clipSeconds = 1.45, .flySeconds = 0.65, .handOverWait = 0.35, .clipOffBeforeFly = true}); }

// ---- Registration

void registerLevel03Types() {
  registerType<Face3_Treatment>("Face3_Treatment", [](TypeBuilder<Face3_Treatment>& b) {
    using T = Face3_Treatment;
    describeLevelFrame(b, 3);
    b.field("HairDirt_Obj", &T::HairDirt_Obj)
        .field("ShampooBtl", &T::ShampooBtl)
        .field("DropObj", &T::DropObj)
        .field("Table", &T::Table)
        .field("M4_Tool2", &T::M4_Tool2)
        .field("Tool5_Anim", &T::Tool5_Anim)
        .field("ShowerHair_Tool", &T::ShowerHair_Tool)
        .field("Module1", &T::Module1)
        .field("SpaTool_1", &T::SpaTool_1)
        .field("SpaTool_3", &T::SpaTool_3)
        .field("SpaModule5", &T::SpaModule5)
        .field("MU_Tool3", &T::MU_Tool3)
        .field("MU_Tool3_In", &T::MU_Tool3_In);
    b.op("HairDirt_fun", &T::HairDirt_fun)
        .op("HairTool1Anim_fun", &T::HairTool1Anim_fun)
        .op("Module2Start_fun", &T::Module2Start_fun)
        .op("Module2End_fun", &T::Module2End_fun)
        .op("Module3End_fun", &T::Module3End_fun)
        .op("M4_Tool2_Anim", &T::M4_Tool2_Anim)
        .op("M4Tool1Anim", &T::M4Tool1Anim)
        .op("M4Tool2Anim", &T::M4Tool2Anim)
        .op("Module4End_fun", &T::Module4End_fun)
        .op("Module5Start_fun", &T::Module5Start_fun)
        .op("Module6Start_fun", &T::Module6Start_fun)
        .op("Module6End_fun", &T::Module6End_fun)
        .op("Module8Start_fun", &T::Module8Start_fun)
        .op("Module8End_fun", &T::Module8End_fun)
        .op("Module10Start_fun", &T::Module10Start_fun)
        .op("SpaM1_Animfun", &T::SpaM1_Animfun)
        .op("SpaM3_Animfun", &T::SpaM3_Animfun);
  });
}
