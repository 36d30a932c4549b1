#pragma once
// The verbs the level routines are written in, one per kind of table action ("move X -> M",
// "fade X -> a", "play clip X", "child k of X" ...). Each is safe on a missing object: a step on
// something the scene lacks does nothing, and a tween verb then gives back an empty tween, whose
// setters do nothing. A verb given no ease leaves the tweening package's default ease, which is
// what a table row without a named ease means.
#include <cstddef>
#include <optional>
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/tween/tween.h"

namespace engine {
class Animation;
class ParticleSystem;
}  // namespace engine

namespace levelsteps {

using engine::Ease;
using engine::GameObject;
using engine::Ref;
using engine::Tween;
using engine::Vec2;
using MaybeEase = std::optional<Ease>;

// Child k of an object, or nullptr along any missing link.
inline GameObject* child(GameObject* o, size_t k) { return o ? o->child(k) : nullptr; }
inline GameObject* child(const Ref<GameObject>& o, size_t k) { return child(o.get(), k); }

// "move X -> M": X's local position to marker M's local position.
Tween moveTo(GameObject* o, const GameObject* marker, double seconds, MaybeEase ease = {});
inline Tween moveTo(GameObject* o, const Ref<GameObject>& marker, double seconds, MaybeEase ease = {}) {
  return moveTo(o, marker.get(), seconds, ease);
}
// "move X -> (x, y)", depth 0.
Tween moveTo(GameObject* o, Vec2 local, double seconds, MaybeEase ease = {});
// "move X.x -> v", "move X.y -> v": one axis of the local position.
Tween moveX(GameObject* o, float x, double seconds, MaybeEase ease = {});
Tween moveY(GameObject* o, float y, double seconds, MaybeEase ease = {});
// "scale X -> (a, b)", "scale X.x -> v", "scale X.y -> v": the local scale.
Tween scaleTo(GameObject* o, Vec2 s, double seconds, MaybeEase ease = {});
Tween scaleX(GameObject* o, float x, double seconds, MaybeEase ease = {});
Tween scaleY(GameObject* o, float y, double seconds, MaybeEase ease = {});
// "rotate X -> z": the local rotation to (0, 0, z).
Tween rotateTo(GameObject* o, float z, double seconds, MaybeEase ease = {});
// "fade X -> a": the alpha of X's sprite, or else of its UI image.
Tween fadeTo(GameObject* o, float alpha, double seconds, MaybeEase ease = {});

// "Show X" / hide X: X's sprite renderer on or off.
void showSprite(GameObject* o, bool on = true);
// "Set the sprite of X to P": the sprite at resource path P on X's sprite renderer, or else on its
// UI image.
void setSprite(GameObject* o, const std::string& path);

// The object's clip animation, or nullptr.
engine::Animation* clipAnimation(GameObject* o);
// "Play clip animation X": switch X's clip animation on and play its current clip.
void playClip(GameObject* o);
// "Play clip N on X": switch X's clip animation on, select the clip called `name` and play it.
void playClip(GameObject* o, const std::string& name);
// "Stop clip animation X": its objects keep their pose.
void stopClip(GameObject* o);
// "Disable clip animation X".
void disableClip(GameObject* o);

// The object's particle effect, or nullptr.
engine::ParticleSystem* particles(GameObject* o);
// Plays the object's particle effect.
void playParticles(GameObject* o);
// Stops its emission; the live particles finish.
void stopParticles(GameObject* o);

// "Activate X" / "deactivate X".
inline void setActive(GameObject* o, bool on) {
  if (o) o->setActive(on);
}
inline void setActive(const Ref<GameObject>& o, bool on) { setActive(o.get(), on); }

// "Re-parent X under P", keeping where X is on screen.
void reparent(GameObject* o, GameObject* newParent);

}  // namespace levelsteps
