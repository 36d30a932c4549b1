/*
 * Thin wrappers that let level routines act on scene objects without checking them first. Each
 * looks up the component it needs at the moment of the call and does nothing when the object or
 * component is absent. The tween verbs share one path: guard, build the tween, then apply the ease
 * if one was given. Callers may drop the returned tween or go on to set loops on it.
 */
#include "levels/framework/scene_steps.h"

#include "engine/assets/resources.h"
#include "engine/fx/animation.h"
#include "engine/fx/particle_system.h"
#include "engine/render/render_tweens.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui_image.h"

using namespace engine;

namespace levelsteps {

namespace {
// A row's named ease; without one the tween keeps the package default.
Tween eased(Tween t, MaybeEase ease) {
  if (ease) t.ease(*ease);
  return t;
}
}  // namespace

Tween moveTo(GameObject* o, const GameObject* marker, double seconds, MaybeEase ease) {
  // Both positions are local, so the object lands on the marker only if their parents share the
  // same space. The marker's depth is taken too, unlike the overload below, which sets depth to 0.
  if (!o || !marker) return {};
  return eased(Tween::moveLocal(*o, marker->transform().localPosition, seconds), ease);
}

Tween moveTo(GameObject* o, Vec2 local, double seconds, MaybeEase ease) {
  if (!o) return {};
  return eased(Tween::moveLocal(*o, {local, 0}, seconds), ease);
}

Tween moveX(GameObject* o, float x, double seconds, MaybeEase ease) {
  if (!o) return {};
  return eased(Tween::moveLocalX(*o, x, seconds), ease);
}

Tween moveY(GameObject* o, float y, double seconds, MaybeEase ease) {
  if (!o) return {};
  return eased(Tween::moveLocalY(*o, y, seconds), ease);
}

Tween scaleTo(GameObject* o, Vec2 s, double seconds, MaybeEase ease) {
  if (!o) return {};
  return eased(Tween::scale(*o, s, seconds), ease);
}

Tween scaleX(GameObject* o, float x, double seconds, MaybeEase ease) {
  if (!o) return {};
  return eased(Tween::scaleX(*o, x, seconds), ease);
}

Tween scaleY(GameObject* o, float y, double seconds, MaybeEase ease) {
  if (!o) return {};
  return eased(Tween::scaleY(*o, y, seconds), ease);
}

Tween rotateTo(GameObject* o, float z, double seconds, MaybeEase ease) {
  if (!o) return {};
  return eased(Tween::rotateLocal(*o, z, seconds), ease);
}

Tween fadeTo(GameObject* o, float alpha, double seconds, MaybeEase ease) {
  if (!o) return {};
  // The sprite renderer wins when an object has both; with neither, the result is an empty tween.
  if (auto* r = o->getComponent<SpriteRenderer>()) return eased(fade(*r, alpha, seconds), ease);
  if (auto* i = o->getComponent<UiImage>()) return eased(fade(*i, alpha, seconds), ease);
  return {};
}

void showSprite(GameObject* o, bool on) {
  if (!o) return;
  // Only the renderer is switched, so the object stays active and its children keep their own
  // state.
  if (auto* r = o->getComponent<SpriteRenderer>()) r->setEnabled(on);
}

void setSprite(GameObject* o, const std::string& path) {
  if (!o) return;
  if (auto* r = o->getComponent<SpriteRenderer>())
    r->setSprite(Resources::trySprite(path));
  else if (auto* i = o->getComponent<UiImage>())
    i->setSprite(Resources::trySprite(path));
}

Animation* clipAnimation(GameObject* o) { return o ? o->getComponent<Animation>() : nullptr; }

void playClip(GameObject* o) {
  if (Animation* a = clipAnimation(o)) {
    // disableClip may have left the component off, so it is switched on before playing.
    a->setEnabled(true);
    a->play();
  }
}

void playClip(GameObject* o, const std::string& name) {
  if (Animation* a = clipAnimation(o)) {
    a->setEnabled(true);
    a->play(name);
  }
}

void stopClip(GameObject* o) {
  // The component stays enabled here; routines that want it off as well call disableClip.
  if (Animation* a = clipAnimation(o)) a->stop();
}

void disableClip(GameObject* o) {
  if (Animation* a = clipAnimation(o)) a->setEnabled(false);
}

ParticleSystem* particles(GameObject* o) { return o ? o->getComponent<ParticleSystem>() : nullptr; }

void playParticles(GameObject* o) {
  if (ParticleSystem* p = particles(o)) p->play();
}

void stopParticles(GameObject* o) {
  if (ParticleSystem* p = particles(o)) p->stop();
}

void reparent(GameObject* o, GameObject* newParent) {
  // A missing parent leaves the object where it is instead of detaching it.
  if (o && newParent) o->setParent(newParent, true);
}

}  // namespace levelsteps
