#include "levels/level04/Face4_Treatment.h"

#include "engine/assets/resources.h"
#include "engine/core/fields.h"
#include "engine/fx/animation.h"
#include "engine/fx/particle_system.h"
#include "engine/render/render_tweens.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui_image.h"
#include "engine/scratch/scratch_card.h"
#include "engine/tween/tween.h"
#include "pipeline/makeup_tool.h"
#include "pipeline/modules_control.h"
#include "pipeline/pimple_pinch.h"
#include "levels/framework/scene_steps.h"

using namespace engine;
using namespace levelsteps;

namespace {

// Tweens an object's local position to a marker's local position.
void moveTo(GameObject* o, const Ref<GameObject>& marker, double seconds, Ease ease = Ease::Linear) {
  if (o && marker) Tween::moveLocal(*o, marker->transform().localPosition, seconds).ease(ease);
}

void moveTo(GameObject* o, Vec2 local, double seconds, Ease ease = Ease::Linear) {
  if (o) Tween::moveLocal(*o, {local, 0}, seconds).ease(ease);
}

void scaleY(GameObject* o, float y, double seconds, Ease ease = Ease::Linear) {
  if (o) Tween::scaleY(*o, y, seconds).ease(ease);
}

// "fade X -> a" on X's sprite.
void fadeSprite(GameObject* o, float alpha, double seconds, Ease ease = Ease::Linear) {
  if (!o) return;
  if (auto* r = o->getComponent<SpriteRenderer>()) fade(*r, alpha, seconds).ease(ease);
}

// The same on a UI image.
void fadeImage(GameObject* o, float alpha, double seconds, Ease ease = Ease::Linear) {
  if (!o) return;
  if (auto* i = o->getComponent<UiImage>()) fade(*i, alpha, seconds).ease(ease);
}

}  // namespace

// ---- Module start and end routines

void Face4_Treatment::Module1Start_fun() { startRoutine("Module1Start_Wait", Module1Start_Wait()); }

Routine Face4_Treatment::Module1Start_Wait() {
  co_await wait(0.1);
  sfx(0);
  moveTo(Tool1.get(), Tool1_TScenePos, 0.4);
  co_await wait(0.45);
  checkZoomIn();
}

void Face4_Treatment::Tool3End_Fun() { startRoutine("Tool3End_Wait", Tool3End_Wait()); }

Routine Face4_Treatment::Tool3End_Wait() {
  co_await wait(0.6);
  co_await AdvertBreak().named("AdvertBreak");
  co_await wait(0.07);
  co_await wait(0.8);
  nextModule();
}

void Face4_Treatment::Module6EndFun() { startRoutine("Module6EndFun_Wait", Module6EndFun_Wait()); }

Routine Face4_Treatment::Module6EndFun_Wait() {
  co_await wait(0.6);
  co_await AdvertBreak().named("AdvertBreak");
  co_await wait(0.75);
  nextModule();
}

void Face4_Treatment::Tool7End_Fun() { startRoutine("Tool7End_Wait", Tool7End_Wait()); }

Routine Face4_Treatment::Tool7End_Wait() {
  co_await wait(0.2);
  fadeImage(DimScreen.get(), 1, 0.8);
  co_await wait(0.8);
  setActive(EyeInjury_Obj.get(), false);
  setActive(BandageObj.get(), false);
  setActive(MedicineDrp_Obj.get(), false);
  setActive(AllergyObj.get(), false);
  co_await wait(0.7);
  fadeImage(DimScreen.get(), 0, 1.2);
  co_await wait(1.4);
  nextModule();
}

void Face4_Treatment::Module8Start_fun() { startRoutine("Module8Start_Wait", Module8Start_Wait()); }

Routine Face4_Treatment::Module8Start_Wait() {
  co_await wait(0.1);
  co_await AdvertBreak().named("AdvertBreak");
  co_await wait(0.1);
  co_await wait(0.2);
  sfx(3);
  moveTo(Tool1_Spa.get(), Tool1_ScenePos, 0.4);
  co_await wait(0.48);
  playClip(Tool1_Spa.get());
  co_await wait(3.1);
  setActive(child(Tool1_Spa, 1), false);
  disableClip(Tool1_Spa.get());
  checkZoomIn();
}

void Face4_Treatment::Module9Start_fun() { startRoutine("Module9Start_Wait", Module9Start_Wait()); }

Routine Face4_Treatment::Module9Start_Wait() {
  co_await wait(0.1);
  checkZoomIn();
  co_await wait(1.05);
  if (RedSpots)
    if (auto* r = RedSpots->getComponent<SpriteRenderer>()) r->setSprite(Resources::trySprite("Obj/BlackSpots_F4"));
  setActive(SpaModule8.get(), false);
}

void Face4_Treatment::Module10Start_fun() { startRoutine("Module10Start_Wait", Module10Start_Wait()); }

Routine Face4_Treatment::Module10Start_Wait() {
  co_await wait(0.65);
  sfx(5);
  moveTo(SpaTool_3.get(), Tool3Spa_ScenePos, 0.44);
  co_await wait(0.48);
  playClip(SpaTool_3.get());
  co_await wait(1.45);
  disableClip(SpaTool_3.get());
  if (GameObject* blob = child(SpaTool_3, 1); blob && child(SpaTool_3, 3))
    Tween::moveLocal(*blob, child(SpaTool_3, 3)->transform().localPosition, 0.65).ease(Ease::OutBack);
  co_await wait(0.35);
  checkZoomIn();
  co_await wait(1.0);
  setActive(child(SpaTool_3, 1), false);
  setActive(RedSpots.get(), false);
}

void Face4_Treatment::Module11Start_fun() { startRoutine("Module11Start_Wait", Module11Start_Wait()); }

Routine Face4_Treatment::Module11Start_Wait() {
  co_await wait(0.6);
  co_await AdvertBreak().named("AdvertBreak");
  co_await wait(0.1);
  checkZoomIn();
}

void Face4_Treatment::Module11EndFun() { startRoutine("Module11EndFun_Wait", Module11EndFun_Wait()); }

Routine Face4_Treatment::Module11EndFun_Wait() {
  if (GameObject* hurt = child(child(Face, 0), 5))
    if (auto* r = hurt->getComponent<SpriteRenderer>()) r->setEnabled(false);
  co_await wait(0.75);
  nextModule();
}

void Face4_Treatment::Module13EndFun() { startRoutine("Module13EndFun_Wait", Module13EndFun_Wait()); }

Routine Face4_Treatment::Module13EndFun_Wait() {
  co_await wait(0.6);
  co_await AdvertBreak().named("AdvertBreak");
  co_await wait(0.05);
  co_await wait(0.75);
  nextModule();
}

void Face4_Treatment::Module15Start_Fun() { startRoutine("Module15Start_Wait", Module15Start_Wait()); }

Routine Face4_Treatment::Module15Start_Wait() {
  sfx(5);
  moveTo(Tool5_MU.get(), Tool5_MU_ScenePos, 0.4);
  co_await wait(0.45);
  playClip(Tool5_MU.get());
  co_await wait(2.9);
  disableClip(Tool5_MU.get());
  enableCurrentTool();
  co_await wait(0.03);
  checkZoomIn();
}

// ---- Tool start animations

void Face4_Treatment::Tool1_StartAnim_fun() { startRoutine("Tool1_StartAnim_Wait", Tool1_StartAnim_Wait()); }

Routine Face4_Treatment::Tool1_StartAnim_Wait() {
  co_await wait(0.2);
  playClip(Tool1.get());
  co_await wait(1.3);
  sfx(1);
  co_await wait(0.65);
  stopSfx(1);
  co_await wait(2.0);
  disableClip(Tool1.get());
  startAnimationComplete();
}

void Face4_Treatment::Tool2_StartAnim_fun() { startRoutine("Tool2_StartAnim_Wait", Tool2_StartAnim_Wait()); }

Routine Face4_Treatment::Tool2_StartAnim_Wait() {
  co_await wait(0.2);
  playClip(Tool2.get());
  co_await wait(6.15);
  disableClip(Tool2.get());
  startAnimationComplete();
}

void Face4_Treatment::Tool4_StartAnim_fun() { startRoutine("Tool4_StartAnim_Wait", Tool4_StartAnim_Wait()); }

Routine Face4_Treatment::Tool4_StartAnim_Wait() {
  GameObject* cap = child(child(Tool4, 0), 1);
  co_await wait(0.2);
  playClip(cap);
  co_await wait(1.83);
  disableClip(cap);
  startAnimationComplete();
}

void Face4_Treatment::Tool6_StartAnim_fun() { startRoutine("Tool6_StartAnim_Wait", Tool6_StartAnim_Wait()); }

Routine Face4_Treatment::Tool6_StartAnim_Wait() {
  GameObject* frost = child(child(Tool6, 0), 1);
  co_await wait(0.04);
  playClip(frost);
  co_await wait(1.4);
  co_await wait(0.45);
  disableClip(frost);
  startAnimationComplete();
}

void Face4_Treatment::MU_Tool2_StartAnim() { startRoutine("MU_Tool2_StartAnim_Wait", MU_Tool2_StartAnim_Wait()); }

Routine Face4_Treatment::MU_Tool2_StartAnim_Wait() {
  moveTo(Tool2_MU.get(), Tool2_MU_ScenePos, 0.4);
  co_await wait(0.4);
  playClip(Tool2_MU.get());
  co_await wait(2.6);
  disableClip(Tool2_MU.get());
  co_await wait(0.12);
  enableCurrentTool();
}

// ---- Pinch animations

void Face4_Treatment::Tool1Animation() { startRoutine("Tool1Anim_Wait", Tool1Anim_Wait()); }

Routine Face4_Treatment::Tool1Anim_Wait() {
  GameObject* head = child(Tool1, 0);
  if (PimplePinch* p = pimple()) moveTo(head, p->PinchPos, 0.15);
  co_await wait(0.15);
  scaleY(child(head, 1), 0.4, 0.6);
  moveTo(head, Vec2{102.9f, 371.3f}, 0.6);
  co_await wait(0.8);
  moveTo(child(head, 3), Vec2{0, 206.1f}, 1.0);
  scaleY(child(head, 2), 0, 1.0);
  co_await wait(1.0);
  moveTo(child(head, 3), Vec2{0, -197}, 0.6, Ease::InQuart);
  scaleY(child(head, 1), 1, 0.6, Ease::InQuart);
  moveTo(head, Vec2{48, 228}, 0.8, Ease::InQuart);
  co_await wait(1.0);
  finishPinchStep();
}

void Face4_Treatment::Tool2Animatin() { startRoutine("Tool2Anim_Wait", Tool2Anim_Wait()); }

Routine Face4_Treatment::Tool2Anim_Wait() {
  GameObject* pad = child(Tool2, 0);
  co_await wait(0.2);
  playClip(pad, targetName() + "_Anim");
  sfx(2);
  co_await wait(0.4);
  if (PimplePinch* p = pimple()) fadeSprite(&p->gameObject(), 1, 1.8);
  co_await wait(1.8);
  stopClip(pad);
  disableClip(pad);
  stopSfx(2);
  finishPinchStep();
  co_await wait(0.3);
  // By now the player may be on the next target: the fade goes to whichever is current.
  if (PimplePinch* p = pimple()) fadeSprite(&p->gameObject(), 0, 1.2);
}

void Face4_Treatment::Tool4Animatin() { startRoutine("Tool4Anim_Wait", Tool4Anim_Wait()); }

Routine Face4_Treatment::Tool4Anim_Wait() {
  GameObject* tube = child(Tool4, 0);
  co_await wait(0.2);
  playClip(tube);
  co_await wait(1.4);
  sfx(3);
  co_await wait(0.4);
  stopClip(tube);
  disableClip(tube);
  if (GameObject* bruise = child(EyeInjury_Obj, 0))
    if (auto* r = bruise->getComponent<SpriteRenderer>()) fade(*r, 0.5f, 0.8);
  co_await wait(0.1);
  finishPinchStep();
}

void Face4_Treatment::Tool5Animation() { startRoutine("Tool5Anim_Wait", Tool5Anim_Wait()); }

Routine Face4_Treatment::Tool5Anim_Wait() {
  GameObject* bottle = child(Tool5, 0);
  co_await wait(0.2);
  playClip(Tool5.get(), targetName() + "_Anim");
  setActive(child(bottle, 0), true);
  if (ParticleSystem* ps = particles(child(bottle, 1))) ps->play();
  co_await wait(0.25);
  if (PimplePinch* p = pimple()) fadeSprite(&p->gameObject(), 1, 3.65);
  co_await wait(3.65);
  stopClip(Tool5.get());
  setActive(child(bottle, 0), false);
  if (ParticleSystem* ps = particles(child(bottle, 1))) ps->stop();
  co_await wait(0.12);
  finishPinchStep();
}

void Face4_Treatment::Tool6Animation() { startRoutine("Tool6Anim_Wait", Tool6Anim_Wait()); }

Routine Face4_Treatment::Tool6Anim_Wait() {
  co_await wait(0.2);
  playClip(Tool6.get(), targetName() + "_Anim");
  co_await wait(0.7);
  sfx(3);
  if (PimplePinch* p = pimple(); p && p->childBase) Tween::scale(*p->childBase, Vec2{0.748098f, 0.748098f}, 0.8).ease(Ease::Linear);
  co_await wait(1.15);
  stopClip(Tool6.get());
  finishPinchStep();
}

void Face4_Treatment::Tool7Animation() { startRoutine("Tool7Anim_Wait", Tool7Anim_Wait()); }

Routine Face4_Treatment::Tool7Anim_Wait() {
  GameObject* plaster = child(Tool7, 0);
  co_await wait(0.2);
  if (PimplePinch* p = pimple()) moveTo(plaster, p->PinchPos, 0.25);
  co_await wait(0.25);
  PimplePinch* p = pimple();
  GameObject* overlay = p ? p->childBase.get() : nullptr;
  if (overlay) {
    overlay->setActive(true);
    if (auto* r = overlay->getComponent<SpriteRenderer>()) r->setEnabled(true);
  }
  sfx(4);
  // Each bandage is drawn at its size on the face; the target's scale makes these land on it.
  if (overlay && targetName() == "Bandage_1")
    Tween::scale(*overlay, Vec2{2.224223f, 2.224223f}, 0.6).ease(Ease::InBack);
  else if (overlay && targetName() == "Bandage_2")
    Tween::scale(*overlay, Vec2{1.388618f, 1.490622f}, 0.6).ease(Ease::InBack);
  co_await wait(0.65);
  if (GameObject* back = child(Tool7, 1)) moveTo(plaster, back->transform().localPosition.xy(), 0.25);
  co_await wait(0.3);
  finishPinchStep();
}

// ---- Registration

void registerLevel04Types() {
  registerType<Face4_Treatment>("Face4_Treatment", [](TypeBuilder<Face4_Treatment>& b) {
    using T = Face4_Treatment;
    describeLevelFrame(b, 4);
    b.field("Tool1", &T::Tool1)
        .field("Tool2", &T::Tool2)
        .field("Tool4", &T::Tool4)
        .field("Tool5", &T::Tool5)
        .field("Tool6", &T::Tool6)
        .field("Tool7", &T::Tool7)
        .field("Tool1_Spa", &T::Tool1_Spa)
        .field("EyeInjury_Obj", &T::EyeInjury_Obj)
        .field("BandageObj", &T::BandageObj)
        .field("MedicineDrp_Obj", &T::MedicineDrp_Obj)
        .field("AllergyObj", &T::AllergyObj)
        .field("SpaModule8", &T::SpaModule8)
        .field("RedSpots", &T::RedSpots)
        .field("SpaTool_3", &T::SpaTool_3)
        .field("Face", &T::Face)
        .field("Tool5_MU", &T::Tool5_MU)
        .field("Tool1_TScenePos", &T::Tool1_TScenePos)
        .field("Tool1_ScenePos", &T::Tool1_ScenePos)
        .field("Tool3Spa_ScenePos", &T::Tool3Spa_ScenePos)
        .field("Tool2_MU_ScenePos", &T::Tool2_MU_ScenePos)
        .field("Tool5_MU_ScenePos", &T::Tool5_MU_ScenePos);
    b.op("Module1Start_fun", &T::Module1Start_fun)
        .op("Tool3End_Fun", &T::Tool3End_Fun)
        .op("Module6EndFun", &T::Module6EndFun)
        .op("Tool7End_Fun", &T::Tool7End_Fun)
        .op("Module8Start_fun", &T::Module8Start_fun)
        .op("Module9Start_fun", &T::Module9Start_fun)
        .op("Module10Start_fun", &T::Module10Start_fun)
        .op("Module11Start_fun", &T::Module11Start_fun)
        .op("Module11EndFun", &T::Module11EndFun)
        .op("Module13EndFun", &T::Module13EndFun)
        .op("Module15Start_Fun", &T::Module15Start_Fun)
        .op("Tool1_StartAnim_fun", &T::Tool1_StartAnim_fun)
        .op("Tool2_StartAnim_fun", &T::Tool2_StartAnim_fun)
        .op("Tool4_StartAnim_fun", &T::Tool4_StartAnim_fun)
        .op("Tool6_StartAnim_fun", &T::Tool6_StartAnim_fun)
        .op("MU_Tool2_StartAnim", &T::MU_Tool2_StartAnim)
        .op("Tool1Animation", &T::Tool1Animation)
        .op("Tool2Animatin", &T::Tool2Animatin)
        .op("Tool4Animatin", &T::Tool4Animatin)
        .op("Tool5Animation", &T::Tool5Animation)
        .op("Tool6Animation", &T::Tool6Animation)
        .op("Tool7Animation", &T::Tool7Animation);
  });
}
