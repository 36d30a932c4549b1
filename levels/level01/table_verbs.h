/*
 * Wraps tweens, sprites, particles and parenting in calls that accept a null object, so a
 * choreography can pass on the result of a child lookup untested. The tween verbs return without
 * waiting; pacing is left to the caller. When the object is missing a step does nothing and its
 * tween is empty, which leaves the timing of the calling routine as it was.
 */
#pragma once
// The table verbs level 1 is written in, null-safe, with the same names and signatures as the
// level framework's shared set that is on its way; this header goes when that set lands.
#include <optional>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/fx/particle_system.h"
#include "engine/render/render_tweens.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui_image.h"
#include "engine/tween/tween.h"
#include "levels/framework/scene_steps.h"
#include "pipeline/pimple_pinch.h"

namespace levelsteps {

using engine::Ease;
using engine::GameObject;
using engine::Ref;
using engine::Tween;
using engine::Vec2;
using MaybeEase = std::optional<Ease>;

// With no ease given, the tween keeps the one it was created with.
inline Tween withEase(Tween t, MaybeEase e) {
  if (e) t.ease(*e);
  return t;
}
// The target's z is 0, so an object at another local depth ends at 0. The marker overload takes
// the marker's z instead.
inline Tween moveTo(GameObject* o, Vec2 local, double seconds, MaybeEase ease = {}) {
  if (!o) return {};
  return withEase(Tween::moveLocal(*o, {local, 0}, seconds), ease);
}
// The marker's local position is used unconverted, so the object lands on the marker only if their
// parents share the same space. It is read once, at the call: a marker that moves later is not
// followed.
inline Tween moveTo(GameObject* o, const GameObject* marker, double seconds, MaybeEase ease = {}) {
  if (!o || !marker) return {};
  return withEase(Tween::moveLocal(*o, marker->transform().localPosition, seconds), ease);
}
inline Tween moveTo(GameObject* o, const Ref<GameObject>& marker, double seconds, MaybeEase ease = {}) {
  return moveTo(o, marker.get(), seconds, ease);
}
inline Tween moveX(GameObject* o, float x, double seconds, MaybeEase ease = {}) {
  return o ? withEase(Tween::moveLocalX(*o, x, seconds), ease) : Tween{};
}
inline Tween moveY(GameObject* o, float y, double seconds, MaybeEase ease = {}) {
  return o ? withEase(Tween::moveLocalY(*o, y, seconds), ease) : Tween{};
}
inline Tween scaleTo(GameObject* o, Vec2 s, double seconds, MaybeEase ease = {}) {
  return o ? withEase(Tween::scale(*o, s, seconds), ease) : Tween{};
}
inline Tween scaleX(GameObject* o, float x, double seconds, MaybeEase ease = {}) {
  return o ? withEase(Tween::scaleX(*o, x, seconds), ease) : Tween{};
}
inline Tween scaleY(GameObject* o, float y, double seconds, MaybeEase ease = {}) {
  return o ? withEase(Tween::scaleY(*o, y, seconds), ease) : Tween{};
}
inline Tween rotateTo(GameObject* o, float z, double seconds, MaybeEase ease = {}) {
  return o ? withEase(Tween::rotateLocal(*o, z, seconds), ease) : Tween{};
}
// A SpriteRenderer wins over a UiImage when the object has both. Children are not looked at, so a
// group needs one call per child.
inline Tween fadeTo(GameObject* o, float alpha, double seconds, MaybeEase ease = {}) {
  if (!o) return {};
  if (auto* r = o->getComponent<engine::SpriteRenderer>()) return withEase(engine::fade(*r, alpha, seconds), ease);
  if (auto* i = o->getComponent<engine::UiImage>()) return withEase(engine::fade(*i, alpha, seconds), ease);
  return {};
}
// Switches the renderer and leaves the object active, so its clips and children are not turned off
// with it. A UiImage is ignored here.
inline void showSprite(GameObject* o, bool on = true) {
  if (!o) return;
  if (auto* r = o->getComponent<engine::SpriteRenderer>()) r->setEnabled(on);
}
// The lookup result is assigned unchecked, so it replaces the current sprite whatever it turns out
// to be.
inline void setSprite(GameObject* o, const std::string& path) {
  if (!o) return;
  if (auto* r = o->getComponent<engine::SpriteRenderer>())
    r->sprite = engine::Resources::trySprite(path);
  else if (auto* i = o->getComponent<engine::UiImage>())
    i->sprite = engine::Resources::trySprite(path);
}
inline void playParticles(GameObject* o) {
  if (auto* p = particles(o)) p->play();
}
inline void stopParticles(GameObject* o) {
  if (auto* p = particles(o)) p->stop();
}
inline void setActive(const Ref<GameObject>& o, bool on) { setActive(o.get(), on); }
// A null newParent leaves the object where it is; it does not detach it.
inline void reparent(GameObject* o, GameObject* newParent) {
  if (o && newParent) o->setParent(newParent, true);
}
// The current pimple as a scene object.
inline GameObject* pimpleObject() {
  // Reads the shared pinched handle on each call. Routines call this again after a wait instead of
  // keeping the pointer, and get null when no pimple is pinched.
  PimplePinch* p = PimplePinch::pinched.get();
  return p ? &p->gameObject() : nullptr;
}

}  // namespace levelsteps
