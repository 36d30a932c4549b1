#pragma once
#include <utility>

#include "engine/assets/sprite.h"
#include "engine/core/fields.h"

namespace engine {

// The built-in particle pictures, used when a particle system has no sprite of its own. All are
// white (tinted by the particle's colour) with soft, anti-aliased edges.
enum class ParticleShape {
  Dot,    // a soft round glow that fades from the centre
  Blob,   // a round drop with a soft rim and a glossy highlight (cream, foam)
  Star,   // a four-point twinkle with short diagonal rays
  Ring,   // a bubble: a thin rim, a faint inside and a highlight
  Drop,   // a falling water drop, round end down, twice as tall as wide
  Heart,  // a glossy heart
};

template <>
struct EnumNames<ParticleShape> {
  static constexpr std::pair<const char*, ParticleShape> values[] = {
      {"Dot", ParticleShape::Dot},   {"Blob", ParticleShape::Blob}, {"Star", ParticleShape::Star},
      {"Ring", ParticleShape::Ring}, {"Drop", ParticleShape::Drop}, {"Heart", ParticleShape::Heart},
  };
};

// The shared sprite of a shape: 100 reference pixels (one world unit) at its larger side.
SpriteRef particleShapeSprite(ParticleShape shape);

}  // namespace engine
