#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/fx/particle_presets.h"
#include "engine/fx/particle_shapes.h"

namespace engine {

class SpriteRenderer;

// A value picked at random between min and max for each particle. Scene data writes a number
// (both ends) or [min, max].
struct FloatRange {
  float min = 0, max = 0;
  constexpr FloatRange() = default;
  constexpr FloatRange(float v) : min(v), max(v) {}
  constexpr FloatRange(float lo, float hi) : min(lo), max(hi) {}
  // The value at u in 0..1.
  float at(float u) const { return min + (max - min) * u; }
  bool operator==(const FloatRange&) const = default;
};

template <>
struct FieldCodec<FloatRange> {
  static const char* typeName() { return "number or [min, max]"; }
  static void load(FloatRange& v, const json& j, LoadContext& ctx);
  static json save(const FloatRange& v) { return json::array({v.min, v.max}); }
  static void copy(FloatRange& d, const FloatRange& s, const CloneMap&) { d = s; }
};

// `count` particles at once, `time` seconds into each cycle (times in 0..duration).
struct ParticleBurst {
  float time = 0;
  int count = 10;
  static void describe(FieldListBuilder<ParticleBurst>& b) { b.field("time", &ParticleBurst::time).field("count", &ParticleBurst::count); }
};

// Where new particles appear, in the emitter's local frame.
enum class EmitShape { Point, Circle, Box };
template <>
struct EnumNames<EmitShape> {
  static constexpr std::pair<const char*, EmitShape> values[] = {
      {"Point", EmitShape::Point}, {"Circle", EmitShape::Circle}, {"Box", EmitShape::Box}};
};

// Local: particles move with the emitter. World: once out, they stay where they were emitted.
enum class SimulationSpace { Local, World };
template <>
struct EnumNames<SimulationSpace> {
  static constexpr std::pair<const char*, SimulationSpace> values[] = {
      {"Local", SimulationSpace::Local}, {"World", SimulationSpace::World}};
};

// One live particle. Its motion is worked out from its age in closed form, so the picture at a
// moment does not depend on how the frames fell.
struct Particle {
  double birth = 0;  // simulation time it was emitted
  float lifetime = 1;
  Vec2 origin;       // where it appeared (simulation space)
  Vec2 velocity;     // its start velocity
  float size = 1;
  float rotation = 0;
  float rotationSpeed = 0;
  float phase = 0;   // twinkle phase
  Color tint;        // its palette colour
};

// A particle effect on game time: emission by rate and bursts over a duration (looping or once),
// random lifetimes, speeds, directions, sizes and rotations from a seeded generator (the same
// seed gives the same particles), gravity and drag, size and colour over life. Particles are
// drawn by a pool of child objects with SpriteRenderers under a child named "ParticlePool", so
// they sort with the world's sprites by sortingOrder and hierarchy order.
class ParticleSystem : public Component {
 public:
  ParticlePreset preset = ParticlePreset::None;  // fills in the settings left at their defaults

  // Emission.
  float rate = 10;  // particles per second
  std::vector<ParticleBurst> bursts;
  float duration = 2;  // one cycle, seconds
  bool looping = true;
  bool prewarm = false;  // a looping system starts as if it had already run one cycle
  bool playOnAwake = true;  // plays whenever switched on (from the next lateUpdate, dated back)
  int maxParticles = 200;
  int seed = 0;  // 0: a different sequence per system

  // Where and how particles start.
  EmitShape emitShape = EmitShape::Point;
  float radius = 0.5f;   // Circle
  Vec2 boxSize{1, 1};    // Box
  FloatRange lifetime{1, 1};
  FloatRange speed{1, 1};     // world units per second
  float direction = 90;       // degrees, 90 = up, turned with the emitter
  float spread = 30;          // degrees across the cone (360: every way)
  Vec2 gravity{0, 0};         // world units per second squared
  float drag = 0;             // per second: velocity falls by e^-drag each second

  // Looks.
  SpriteRef sprite;  // without one, the built-in particleShape
  ParticleShape particleShape = ParticleShape::Dot;
  FloatRange size{0.2f, 0.2f};        // world units across
  Vec2 sizeOverLife{1, 1};            // size multiplier at birth and at death
  Color startColor;                   // colour over life, from start to end (alpha included)
  Color endColor;
  std::vector<Color> palette;         // each particle also takes one of these at random
  float fadeIn = 0;                   // part of the life (0..1) spent fading in
  float twinkle = 0;                  // alpha flickers this many times a second
  FloatRange startRotation{0, 0};     // degrees
  FloatRange rotationSpeed{0, 0};     // degrees per second
  bool alignToVelocity = false;       // turns each particle to face where it flies
  SimulationSpace space = SimulationSpace::Local;
  int sortingOrder = 0;

  // Starts emitting (does nothing while already emitting); live particles carry on.
  void play();
  // Stops emitting; live particles finish their lives.
  void stop();
  // Removes every live particle at once.
  void clear();
  // Emitting, or particles still alive.
  bool isPlaying() const;
  bool isEmitting() const;
  // Emits `count` particles now.
  void emit(int count);
  // Runs the simulation forward by `seconds` at once (previews, tools) and updates the picture.
  void simulate(double seconds);

  size_t particleCount() const { return particles_.size(); }
  const std::vector<Particle>& particles() const { return particles_; }
  // Where particle i is now, in simulation space.
  Vec2 particlePosition(size_t i) const;
  // Seconds simulated since the system was made.
  double simulationTime() const { return simTime_; }
  // The child that holds the particle sprites (nullptr before the first particle).
  GameObject* pool() const;

  // Sets the preset's values: every setting but playOnAwake, seed, sortingOrder and maxParticles,
  // or with keepChanged only those still at their defaults (scene data that names a preset and
  // some settings of its own; a setting given at its default value then takes the preset's).
  void applyPreset(ParticlePreset p, bool keepChanged = false);
  void emitOp(int count) { emit(count); }

  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void lateUpdate() override;
  void onDestroy() override;

  static void describe(FieldListBuilder<ParticleSystem>& b);

 private:
  struct Emission {
    double at;
    int count;
  };
  void sync();
  void begin();
  void seedOnce();
  void step(double dt);
  void emitUntil(double t1);
  void emitAt(double at, int count);
  void spawn(double at);
  void purgeDead(double now);
  void render();
  SpriteRenderer& entry(size_t i);
  double simNow() const;
  Vec2 motion(const Particle& p, float age, Vec2* velocity) const;

  std::vector<Particle> particles_;
  uint64_t rng_ = 0;
  bool seeded_ = false;
  double simTime_ = 0;
  double emitStart_ = 0;
  double rateBase_ = 0;   // when the current rate started counting
  int64_t rateCount_ = 0;  // rate emissions made since then
  float rateInUse_ = 0;
  std::vector<int> burstCycles_;
  bool emitting_ = false;
  bool pendingPlay_ = false;  // switched on with playOnAwake; plays at the next lateUpdate
  double lastTime_ = 0;
  Ref<GameObject> pool_;
  std::vector<Ref<SpriteRenderer>> entries_;
};

// Marks the child that holds a particle system's sprites, so a cloned effect takes over its copy.
class ParticlePool : public Component {};

}  // namespace engine
