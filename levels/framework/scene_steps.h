#pragma once
// The small scene operations the level routines are written in ("play clip X", "child k of X"),
// each safe on a missing object: a routine step on something the scene lacks does nothing.
#include <string>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/fx/animation.h"
#include "engine/fx/particle_system.h"

namespace levelsteps {

// Child k of an object, or nullptr along any missing link.
inline engine::GameObject* child(engine::GameObject* o, size_t k) { return o ? o->child(k) : nullptr; }
inline engine::GameObject* child(const engine::Ref<engine::GameObject>& o, size_t k) { return child(o.get(), k); }

// The object's clip animation, or nullptr.
inline engine::Animation* clipAnimation(engine::GameObject* o) { return o ? o->getComponent<engine::Animation>() : nullptr; }

// "Play clip animation X": switch X's clip animation on and play its current clip.
inline void playClip(engine::GameObject* o) {
  if (engine::Animation* a = clipAnimation(o)) {
    a->setEnabled(true);
    a->play();
  }
}

// "Play clip N on X": switch X's clip animation on, select the clip called `name` and play it.
inline void playClip(engine::GameObject* o, const std::string& name) {
  if (engine::Animation* a = clipAnimation(o)) {
    a->setEnabled(true);
    a->play(name);
  }
}

// "Stop clip animation X": its objects keep their pose.
inline void stopClip(engine::GameObject* o) {
  if (engine::Animation* a = clipAnimation(o)) a->stop();
}

// "Disable clip animation X".
inline void disableClip(engine::GameObject* o) {
  if (engine::Animation* a = clipAnimation(o)) a->setEnabled(false);
}

// Activates or deactivates an object that may be missing.
inline void setActive(engine::GameObject* o, bool on) {
  if (o) o->setActive(on);
}

// The object's particle effect, or nullptr.
inline engine::ParticleSystem* particles(engine::GameObject* o) { return o ? o->getComponent<engine::ParticleSystem>() : nullptr; }

}  // namespace levelsteps
