/*
 * Binds the effect components to the string names that data uses, with one registerType call per
 * component whose lambda, where given, fills a builder with fields and operations.
 */
#include "engine/fx/fx_types.h"

#include "engine/core/fields.h"
#include "engine/fx/animation.h"
#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"

namespace engine {

// Field names are the ones scene files use; operation names are what callback lists call.
void registerFxTypes() {
  registerType<ParticleSystem>("ParticleSystem", [](TypeBuilder<ParticleSystem>& b) {
    // The field list is shared with applyPreset, so a setting added to describe is also
    // overwritten by presets unless its name joins the placement set there.
    ParticleSystem::describe(b);
    b.op("Play", &ParticleSystem::play).op("Stop", &ParticleSystem::stop).op("Clear", &ParticleSystem::clear);
    b.op("Emit", &ParticleSystem::emitOp);
  });
  // Needs no fields: ParticleSystem::awake only checks for this component to recognise a pool
  // copied along with a clone.
  registerType<ParticlePool>("ParticlePool");
  registerType<Animation>("Animation", [](TypeBuilder<Animation>& b) {
    b.field("clips", &Animation::clips)
        .field("clip", &Animation::clip)
        .field("playAutomatically", &Animation::playAutomatically)
        .field("speed", &Animation::speed);
    b.op("Play", &Animation::playOp)
        .op("PlayClip", &Animation::playClipOp)
        .op("Stop", &Animation::stop)
        .op("Enable", &Animation::enableOp)
        .op("Disable", &Animation::disableOp);
    b.op("SetSpeed", 2, [](Animation& a, const json& args) {
      // Takes a string, then a number, as in ["Walk", 1.5]; at() throws when an element is
      // missing.
      a.setSpeed(args.at(0).get<std::string>(), args.at(1).get<float>());
    });
  });
  registerType<Animator>("Animator", [](TypeBuilder<Animator>& b) {
    b.field("controller", &Animator::controller).field("speed", &Animator::speed);
    b.op("Play", &Animator::playOp);
    b.op("SetSpeed", 2, [](Animator& a, const json& args) {
      a.setSpeed(args.at(0).get<std::string>(), args.at(1).get<float>());
    });
  });
}

}  // namespace engine
