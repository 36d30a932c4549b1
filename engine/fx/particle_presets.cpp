#include "engine/fx/particle_presets.h"

#include "engine/fx/particle_system.h"

namespace engine {

namespace {

// The game's pastel inks.
constexpr Color kWhite{1, 1, 1, 1};
constexpr Color kCream{1.0f, 0.97f, 0.9f, 1};
constexpr Color kBlush{1.0f, 0.8f, 0.87f, 1};
constexpr Color kPeach{1.0f, 0.86f, 0.74f, 1};
constexpr Color kGold{1.0f, 0.92f, 0.64f, 1};
constexpr Color kRose{1.0f, 0.62f, 0.76f, 1};
constexpr Color kCoral{1.0f, 0.7f, 0.66f, 1};
// Deeper tints for small things that must read on a pale backdrop.
constexpr Color kSunny{1.0f, 0.82f, 0.36f, 1};
constexpr Color kPink{1.0f, 0.56f, 0.76f, 1};
constexpr Color kBlue{0.56f, 0.78f, 1.0f, 1};
constexpr Color kViolet{0.72f, 0.6f, 1.0f, 1};
constexpr Color kAqua{0.48f, 0.88f, 0.8f, 1};

// Transparent at the end of life, keeping the hue.
constexpr Color fadeOut(Color c) { return {c.r, c.g, c.b, 0}; }
// The same hue at another alpha.
constexpr Color withAlpha(Color c, float a) { return {c.r, c.g, c.b, a}; }

// Twinkling stars in sunny, pink and blue around the emitter.
void sparkle(ParticleSystem& p) {
  p.particleShape = ParticleShape::Star;
  p.rate = 14;
  p.lifetime = {0.8f, 1.4f};
  p.speed = {0.05f, 0.3f};
  p.spread = 360;
  p.emitShape = EmitShape::Circle;
  p.radius = 0.8f;
  p.gravity = {0, 0.15f};
  p.size = {0.4f, 0.85f};
  p.sizeOverLife = {0.55f, 1.0f};
  p.startColor = kWhite;
  p.endColor = fadeOut(kWhite);
  p.palette = {kSunny, kSunny, kPink, kBlue, kWhite};
  p.fadeIn = 0.2f;
  p.twinkle = 2.0f;
  p.startRotation = {-15, 15};
  p.rotationSpeed = {-40, 40};
}

// Warm puffs thrown up and out, slowing and growing as they fade.
void dust(ParticleSystem& p) {
  p.particleShape = ParticleShape::Dot;
  p.rate = 20;
  p.lifetime = {0.9f, 1.5f};
  p.speed = {0.8f, 1.8f};
  p.spread = 170;
  p.emitShape = EmitShape::Circle;
  p.radius = 0.35f;
  p.gravity = {0, -0.4f};
  p.drag = 1.3f;
  p.size = {0.4f, 0.7f};
  p.sizeOverLife = {0.5f, 1.8f};
  p.startColor = {0.84f, 0.72f, 0.6f, 0.65f};
  p.endColor = {0.93f, 0.87f, 0.8f, 0};
  p.fadeIn = 0.1f;
}

// Large faint dots breathing around the centre; prewarmed so it is there at once.
void glow(ParticleSystem& p) {
  p.particleShape = ParticleShape::Dot;
  p.rate = 5;
  p.prewarm = true;
  p.lifetime = {1.4f, 2.0f};
  p.speed = {0.02f, 0.12f};
  p.spread = 360;
  p.emitShape = EmitShape::Circle;
  p.radius = 0.25f;
  p.size = {1.3f, 1.9f};
  p.sizeOverLife = {0.75f, 1.15f};
  p.startColor = withAlpha(kWhite, 0.5f);
  p.endColor = fadeOut(kBlush);
  p.palette = {kWhite, kPeach, kBlush};
  p.fadeIn = 0.4f;
}

// Tinted bubbles rising and slowing.
void bubbles(ParticleSystem& p) {
  p.particleShape = ParticleShape::Ring;
  p.rate = 6;
  p.lifetime = {1.8f, 2.8f};
  p.speed = {0.35f, 0.8f};
  p.spread = 70;
  p.emitShape = EmitShape::Circle;
  p.radius = 0.4f;
  p.gravity = {0, 0.25f};
  p.drag = 0.6f;
  p.size = {0.3f, 0.7f};
  p.sizeOverLife = {0.55f, 1.1f};
  p.startColor = kWhite;
  p.endColor = withAlpha(kWhite, 0.1f);
  p.palette = {kBlue, kAqua, kViolet, kPink};
  p.fadeIn = 0.12f;
  p.rotationSpeed = {-30, 30};
}

// Drops falling from a shower head, left behind in the world as the head moves.
void shower(ParticleSystem& p) {
  p.particleShape = ParticleShape::Drop;
  p.alignToVelocity = true;
  p.rate = 55;
  p.lifetime = {0.45f, 0.65f};
  p.speed = {4.5f, 6};
  p.direction = -90;
  p.spread = 16;
  p.emitShape = EmitShape::Box;
  p.boxSize = {0.9f, 0.05f};
  p.gravity = {0, -7};
  p.size = {0.18f, 0.26f};
  p.sizeOverLife = {1, 0.85f};
  p.startColor = {0.7f, 0.87f, 1, 0.9f};
  p.endColor = {0.85f, 0.95f, 1, 0};
  p.palette = {kWhite, {0.9f, 0.97f, 1, 1}};
  p.space = SimulationSpace::World;
}

// One burst of cream blobs thrown up and falling back.
void creamSplash(ParticleSystem& p) {
  p.particleShape = ParticleShape::Blob;
  p.rate = 0;
  p.bursts = {{0, 26}};
  p.duration = 0.5f;
  p.looping = false;
  p.lifetime = {0.6f, 1.0f};
  p.speed = {1.6f, 3.6f};
  p.spread = 200;
  p.emitShape = EmitShape::Circle;
  p.radius = 0.15f;
  p.gravity = {0, -7};
  p.drag = 1.4f;
  p.size = {0.2f, 0.45f};
  p.sizeOverLife = {1, 0.55f};
  p.startColor = kWhite;
  p.endColor = fadeOut(kWhite);
  p.palette = {kCream, kCream, kWhite, kBlush, {1.0f, 0.9f, 0.82f, 1}};
  p.startRotation = {0, 360};
  p.space = SimulationSpace::World;
}

// A narrow stream of warm dots shrinking as they rise.
void fireBeam(ParticleSystem& p) {
  p.particleShape = ParticleShape::Dot;
  p.rate = 80;
  p.lifetime = {0.35f, 0.55f};
  p.speed = {3.5f, 4.5f};
  p.spread = 7;
  p.emitShape = EmitShape::Circle;
  p.radius = 0.06f;
  p.size = {0.32f, 0.48f};
  p.sizeOverLife = {1, 0.25f};
  p.startColor = {1, 0.9f, 0.6f, 0.95f};
  p.endColor = {1, 0.52f, 0.64f, 0};
  p.palette = {kWhite, kGold};
}

// Slow white puffs swelling as they rise.
void steam(ParticleSystem& p) {
  p.particleShape = ParticleShape::Dot;
  p.rate = 4;
  p.lifetime = {2.2f, 3.2f};
  p.speed = {0.25f, 0.45f};
  p.spread = 35;
  p.emitShape = EmitShape::Circle;
  p.radius = 0.3f;
  p.gravity = {0.06f, 0.1f};
  p.drag = 0.3f;
  p.size = {0.7f, 1.0f};
  p.sizeOverLife = {0.5f, 1.9f};
  p.startColor = withAlpha(kWhite, 0.55f);
  p.endColor = fadeOut(kWhite);
  p.fadeIn = 0.3f;
}

// Little hearts floating up and swaying.
void hearts(ParticleSystem& p) {
  p.particleShape = ParticleShape::Heart;
  p.rate = 4;
  p.lifetime = {1.6f, 2.4f};
  p.speed = {0.5f, 0.9f};
  p.spread = 60;
  p.emitShape = EmitShape::Circle;
  p.radius = 0.5f;
  p.gravity = {0, 0.2f};
  p.drag = 0.4f;
  p.size = {0.3f, 0.5f};
  p.sizeOverLife = {0.7f, 1};
  p.startColor = kWhite;
  p.endColor = fadeOut(kWhite);
  p.palette = {kRose, kPink, kCoral, kViolet};
  p.fadeIn = 0.15f;
  p.startRotation = {-18, 18};
  p.rotationSpeed = {-25, 25};
}

}  // namespace

// One function per preset.
void presetValues(ParticlePreset preset, ParticleSystem& p) {
  switch (preset) {
    case ParticlePreset::None: return;
    case ParticlePreset::Sparkle: sparkle(p); return;
    case ParticlePreset::Dust: dust(p); return;
    case ParticlePreset::Glow: glow(p); return;
    case ParticlePreset::Bubbles: bubbles(p); return;
    case ParticlePreset::Shower: shower(p); return;
    case ParticlePreset::CreamSplash: creamSplash(p); return;
    case ParticlePreset::FireBeam: fireBeam(p); return;
    case ParticlePreset::Steam: steam(p); return;
    case ParticlePreset::Hearts: hearts(p); return;
  }
}

}  // namespace engine
