#pragma once
#include <utility>

#include "engine/core/fields.h"

namespace engine {

class ParticleSystem;

// Ready-made looks in the game's soft pastel style, so a scene can place a nice effect in one line:
//   {"type": "ParticleSystem", "preset": "Sparkle"}
enum class ParticlePreset {
  None,
  Sparkle,      // twinkling pastel stars around the emitter
  Dust,         // warm dust puffs that drift and fade
  Glow,         // a slow, soft halo of large faint dots
  Bubbles,      // soap bubbles that rise and wobble out
  Shower,       // a stream of water drops falling from a shower head
  CreamSplash,  // one burst of cream blobs that fly out and fall
  FireBeam,     // a warm golden-pink beam streaming upwards (laser and heat tools)
  Steam,        // lazy white steam rising
  Hearts,       // little hearts floating up (a finished look)
};

template <>
struct EnumNames<ParticlePreset> {
  static constexpr std::pair<const char*, ParticlePreset> values[] = {
      {"None", ParticlePreset::None},       {"Sparkle", ParticlePreset::Sparkle},
      {"Dust", ParticlePreset::Dust},       {"Glow", ParticlePreset::Glow},
      {"Bubbles", ParticlePreset::Bubbles}, {"Shower", ParticlePreset::Shower},
      {"CreamSplash", ParticlePreset::CreamSplash}, {"FireBeam", ParticlePreset::FireBeam},
      {"Steam", ParticlePreset::Steam},     {"Hearts", ParticlePreset::Hearts},
  };
};

// Sets every setting a preset decides on `ps` (None leaves it alone).
void presetValues(ParticlePreset preset, ParticleSystem& ps);

}  // namespace engine
