#include "engine/fx/particle_system.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/render/sprite_renderer.h"

namespace engine {

// A number for both ends, or [min, max].
void FieldCodec<FloatRange>::load(FloatRange& v, const json& j, LoadContext&) {
  if (j.is_number()) {
    v = FloatRange(jsonNumber(j, "the value"));
    return;
  }
  if (!j.is_array() || j.size() != 2) throw FieldError("expected a number or [min, max], got " + shownValue(j));
  v = FloatRange(jsonNumber(j[0], "min"), jsonNumber(j[1], "max"));
  if (v.max < v.min) throw FieldError("[min, max] with max below min: " + shownValue(j));
}

// Every setting by its scene-data name.
void ParticleSystem::describe(FieldListBuilder<ParticleSystem>& b) {
  b.field("preset", &ParticleSystem::preset)
      .field("rate", &ParticleSystem::rate)
      .field("bursts", &ParticleSystem::bursts)
      .field("duration", &ParticleSystem::duration)
      .field("looping", &ParticleSystem::looping)
      .field("prewarm", &ParticleSystem::prewarm)
      .field("playOnAwake", &ParticleSystem::playOnAwake)
      .field("maxParticles", &ParticleSystem::maxParticles)
      .field("seed", &ParticleSystem::seed)
      .field("emitShape", &ParticleSystem::emitShape)
      .field("radius", &ParticleSystem::radius)
      .field("boxSize", &ParticleSystem::boxSize)
      .field("lifetime", &ParticleSystem::lifetime)
      .field("speed", &ParticleSystem::speed)
      .field("direction", &ParticleSystem::direction)
      .field("spread", &ParticleSystem::spread)
      .field("gravity", &ParticleSystem::gravity)
      .field("drag", &ParticleSystem::drag)
      .field("sprite", &ParticleSystem::sprite)
      .field("particleShape", &ParticleSystem::particleShape)
      .field("size", &ParticleSystem::size)
      .field("sizeOverLife", &ParticleSystem::sizeOverLife)
      .field("startColor", &ParticleSystem::startColor)
      .field("endColor", &ParticleSystem::endColor)
      .field("palette", &ParticleSystem::palette)
      .field("fadeIn", &ParticleSystem::fadeIn)
      .field("twinkle", &ParticleSystem::twinkle)
      .field("startRotation", &ParticleSystem::startRotation)
      .field("rotationSpeed", &ParticleSystem::rotationSpeed)
      .field("alignToVelocity", &ParticleSystem::alignToVelocity)
      .field("space", &ParticleSystem::space)
      .field("sortingOrder", &ParticleSystem::sortingOrder);
}

namespace {

// The game time now, or `fallback` outside a running game.
double gameNow(double fallback) { return Runtime::exists() ? Runtime::current().time().time : fallback; }

// SplitMix64: tiny, fast, and the same numbers on every platform (std distributions are not).
uint64_t nextRandom(uint64_t& state) {
  uint64_t z = (state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// A uniform number in [0, 1).
float unit(uint64_t& state) { return float(nextRandom(state) >> 40) * (1.0f / 16777216.0f); }

// Channel by channel.
Color multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }

// The fields as scene data describes them, for presets.
const std::vector<FieldInfo>& particleFields() {
  static const std::vector<FieldInfo> fields = [] {
    std::vector<FieldInfo> f;
    FieldListBuilder<ParticleSystem> b(f);
    ParticleSystem::describe(b);
    return f;
  }();
  return fields;
}

}  // namespace

// Compares each setting with a fresh system's as scene data would write it. Where the effect sits
// in a scene (when it plays, its seed, its draw order and budget) is never the preset's business.
void ParticleSystem::applyPreset(ParticlePreset p, bool keepChanged) {
  static const std::set<std::string, std::less<>> placement = {"preset", "playOnAwake", "seed", "sortingOrder",
                                                               "maxParticles"};
  ParticleSystem defaults;
  ParticleSystem target;
  presetValues(p, target);
  for (const FieldInfo& f : particleFields()) {
    if (placement.contains(f.name)) continue;
    void* mine = f.access(this);
    if (keepChanged && f.save(mine) != f.save(f.access(&defaults))) continue;
    f.copy(mine, f.access(&target), CloneMap{});
  }
  preset = p;
}

// Takes over a copied pool and applies the scene's preset to the defaults left.
void ParticleSystem::awake() {
  lastTime_ = gameNow(0);
  // A cloned effect arrives with a copy of the original's pool: take it over.
  for (auto& ch : gameObject().children())
    if (!ch->pendingDestroy() && ch->getComponent<ParticlePool>()) {
      if (pool_) {
        ch->destroy();
        continue;
      }
      pool_ = Ref<GameObject>(ch.get());
      for (auto& e : ch->children())
        if (auto* sr = e->getComponent<SpriteRenderer>()) {
          entries_.emplace_back(sr);
          Trace::QuietSteps quiet;
          e->setActive(false);
        }
    }
  if (preset != ParticlePreset::None) applyPreset(preset, true);
}

// Code that adds the component sets its fields after this runs, so the play waits for the first
// lateUpdate and is then dated back to this moment.
void ParticleSystem::onEnable() {
  lastTime_ = gameNow(lastTime_);
  pendingPlay_ = playOnAwake;
}

// A switched-off effect forgets its particles, so it never comes back showing stale ones.
void ParticleSystem::onDisable() {
  pendingPlay_ = false;
  emitting_ = false;
  particles_.clear();
  render();
}

// A removed component takes its pool with it.
void ParticleSystem::onDestroy() {
  if (GameObject* p = pool_.get()) p->destroy();
}

// After tweens: a pending play starts, the simulation catches up, the sprites follow.
void ParticleSystem::lateUpdate() {
  if (pendingPlay_) {
    pendingPlay_ = false;
    if (playOnAwake && !emitting_) begin();
  }
  sync();
  render();
}

// Simulates up to the current game time; the time a component spends switched off is skipped.
void ParticleSystem::sync() {
  double now = gameNow(lastTime_);
  double dt = now - lastTime_;
  lastTime_ = now;
  // A zero step still lets emissions due right now (a burst at 0 of a fresh play) appear.
  if (dt >= 0 && isActiveAndEnabled() && (dt > 0 || emitting_)) step(dt);
}

// Simulation time as of the current game time, between frames too.
double ParticleSystem::simNow() const {
  if (!isActiveAndEnabled()) return simTime_;
  return simTime_ + std::max(0.0, gameNow(lastTime_) - lastTime_);
}

// Catches up first, so emission starts at this very moment.
void ParticleSystem::play() {
  if (Trace::steps()) Trace::step("particles", gameObject(), {{"on", true}});
  pendingPlay_ = false;
  sync();
  if (!emitting_) begin();
}

// Starts a cycle at the current simulation time.
void ParticleSystem::begin() {
  if (seed != 0) seeded_ = false;  // a fixed seed replays the same particles every time
  seedOnce();
  emitting_ = true;
  emitStart_ = simTime_;
  rateBase_ = simTime_;
  rateCount_ = 0;
  rateInUse_ = rate;
  burstCycles_.assign(bursts.size(), 0);
  if (prewarm && looping) step(duration);
}

// From `seed`, or without one from a run-wide counter (different per system, same every run).
void ParticleSystem::seedOnce() {
  if (seeded_) return;
  static uint64_t counter = 0;
  rng_ = seed != 0 ? uint64_t(uint32_t(seed)) * 0x2545F4914F6CDD1Dull : ++counter * 0xD1B54A32D192ED03ull;
  seeded_ = true;
}

// Emissions due up to now still happen; none after.
void ParticleSystem::stop() {
  if (Trace::steps()) Trace::step("particles", gameObject(), {{"on", false}});
  pendingPlay_ = false;
  sync();
  emitting_ = false;
}

// The sprites go at once too.
void ParticleSystem::clear() {
  particles_.clear();
  render();
}

bool ParticleSystem::isEmitting() const {
  if (pendingPlay_ && playOnAwake) return true;
  if (!emitting_) return false;
  return looping || simNow() - emitStart_ < duration;
}

// Exact between frames: particles whose lives ended since the last step no longer count.
bool ParticleSystem::isPlaying() const {
  if (isEmitting()) return true;
  double now = simNow();
  for (auto& p : particles_)
    if (now - p.birth < p.lifetime) return true;
  return false;
}

// Catches up, then adds the particles at this moment.
void ParticleSystem::emit(int count) {
  sync();
  emitAt(simTime_, count);
}

// One step of any length is exact, as motion is worked out from age.
void ParticleSystem::simulate(double seconds) {
  if (seconds > 0) step(seconds);
  render();
}

// One stretch of simulation: emissions due in it (each at its own moment), then the ageing out.
void ParticleSystem::step(double dt) {
  double t1 = simTime_ + dt;
  if (emitting_) emitUntil(t1);
  simTime_ = t1;
  purgeDead(simTime_);
  if (emitting_ && !looping && simTime_ - emitStart_ >= duration) emitting_ = false;
}

// Rate emissions fall every 1/rate seconds from the start, bursts at their times in each cycle;
// a cycle covers [start, start + duration). Emission k is at base + k / rate, counted rather than
// summed, so rate x duration particles come out of a cycle, never one more from rounding.
void ParticleSystem::emitUntil(double t1) {
  const double end = looping ? std::numeric_limits<double>::infinity() : emitStart_ + duration;
  const double cycle = std::max(double(duration), 0.001);
  std::vector<Emission> due;
  if (rate != rateInUse_) {
    // A new rate counts on from the emission that was due next (from now, if none was).
    double next = rateInUse_ > 0 ? rateBase_ + double(rateCount_) / rateInUse_ : simTime_;
    rateBase_ = std::max(next, simTime_);
    rateCount_ = 0;
    rateInUse_ = rate;
  }
  if (rate > 0)
    for (double at; (at = rateBase_ + double(rateCount_) / rate) <= t1 && at < end && due.size() < 100000; ++rateCount_)
      due.push_back({at, 1});
  burstCycles_.resize(bursts.size(), 0);
  for (size_t i = 0; i < bursts.size(); ++i) {
    const ParticleBurst& b = bursts[i];
    if (b.time < 0 || b.time >= duration) continue;
    while (looping || burstCycles_[i] == 0) {
      double at = emitStart_ + burstCycles_[i] * cycle + b.time;
      if (at > t1 || at >= end) break;
      due.push_back({at, b.count});
      burstCycles_[i]++;
    }
  }
  std::stable_sort(due.begin(), due.end(), [](const Emission& a, const Emission& b) { return a.at < b.at; });
  for (auto& e : due) emitAt(e.at, e.count);
}

// New particles as of `at`; none beyond maxParticles alive at that moment.
void ParticleSystem::emitAt(double at, int count) {
  size_t cap = size_t(std::clamp(maxParticles, 0, 10000));
  for (int n = 0; n < count; ++n) {
    if (particles_.size() >= cap) purgeDead(at);
    if (particles_.size() >= cap) return;
    spawn(at);
  }
}

// Draws one particle's random start; always the same number of draws, so one seed gives one story.
void ParticleSystem::spawn(double at) {
  seedOnce();
  float r[10];
  for (float& v : r) v = unit(rng_);
  Particle p;
  p.birth = at;
  p.lifetime = std::max(lifetime.at(r[0]), 0.0001f);
  Vec2 local;
  if (emitShape == EmitShape::Circle) {
    float a = r[1] * 2 * kPi, d = radius * std::sqrt(r[2]);
    local = {std::cos(a) * d, std::sin(a) * d};
  } else if (emitShape == EmitShape::Box) {
    local = {(r[1] - 0.5f) * boxSize.x, (r[2] - 0.5f) * boxSize.y};
  }
  float angle = (direction + (r[3] - 0.5f) * spread) * kDegToRad;
  Vec2 vel = Vec2{std::cos(angle), std::sin(angle)} * speed.at(r[4]);
  if (space == SimulationSpace::World) {
    Affine2 m = transform().localToWorld();
    local = m.apply(local);
    float turn = m.rotationDeg() * kDegToRad;
    vel = {vel.x * std::cos(turn) - vel.y * std::sin(turn), vel.x * std::sin(turn) + vel.y * std::cos(turn)};
  }
  p.origin = local;
  p.velocity = vel;
  p.size = size.at(r[5]);
  p.rotation = startRotation.at(r[6]);
  p.rotationSpeed = rotationSpeed.at(r[7]);
  p.phase = r[8] * 2 * kPi;
  if (!palette.empty()) p.tint = palette[std::min(palette.size() - 1, size_t(r[9] * palette.size()))];
  particles_.push_back(p);
}

// Drops particles whose lives are over at `now`, keeping the order of the rest.
void ParticleSystem::purgeDead(double now) {
  std::erase_if(particles_, [now](const Particle& p) { return now - p.birth >= p.lifetime; });
}

// Closed-form motion under gravity and drag.
Vec2 ParticleSystem::motion(const Particle& p, float age, Vec2* velocity) const {
  if (drag <= 0) {
    if (velocity) *velocity = p.velocity + gravity * age;
    return p.origin + p.velocity * age + gravity * (0.5f * age * age);
  }
  float k = drag, e = std::exp(-k * age);
  Vec2 terminal = gravity / k;
  if (velocity) *velocity = (p.velocity - terminal) * e + terminal;
  return p.origin + (p.velocity - terminal) * ((1 - e) / k) + terminal * age;
}

// At the current simulation time.
Vec2 ParticleSystem::particlePosition(size_t i) const {
  const Particle& p = particles_.at(i);
  return motion(p, float(simTime_ - p.birth), nullptr);
}

GameObject* ParticleSystem::pool() const { return pool_.get(); }

// The pool's i-th sprite, made on first need.
SpriteRenderer& ParticleSystem::entry(size_t i) {
  if (!pool_) {
    entries_.clear();
    auto holder = std::make_unique<GameObject>("ParticlePool");
    holder->addComponent<ParticlePool>();
    pool_ = Ref<GameObject>(&gameObject().addChild(std::move(holder)));
  }
  while (entries_.size() <= i || !entries_[i]) {
    auto obj = std::make_unique<GameObject>("Particle");
    SpriteRenderer* sr = &obj->addComponent<SpriteRenderer>();
    pool_->addChild(std::move(obj));
    if (entries_.size() <= i)
      entries_.emplace_back(sr);
    else
      entries_[i] = Ref<SpriteRenderer>(sr);
  }
  return *entries_[i];
}

// Places one pool sprite per live particle (in emission order: newer ones on top); hides the rest.
void ParticleSystem::render() {
  Trace::QuietSteps quiet;  // one switch per particle would bury the routines' steps
  SpriteRef picture = sprite ? sprite : particleShapeSprite(particleShape);
  Vec2 ws = picture->worldSize();
  float extent = std::max({ws.x, ws.y, 1e-6f});
  bool world = space == SimulationSpace::World;
  Affine2 toLocal, emitter;
  Vec2 lossy{1, 1};
  if (world && !particles_.empty()) {
    emitter = transform().localToWorld();
    toLocal = emitter.inverse();
    lossy = emitter.scale();
    lossy = {std::max(std::abs(lossy.x), 1e-6f), std::max(std::abs(lossy.y), 1e-6f)};
  }
  for (size_t i = 0; i < particles_.size(); ++i) {
    const Particle& p = particles_[i];
    float age = float(simTime_ - p.birth);
    float u = std::clamp(age / p.lifetime, 0.0f, 1.0f);
    Vec2 vel;
    Vec2 pos = motion(p, age, &vel);
    float s = p.size * lerp(sizeOverLife.x, sizeOverLife.y, u) / extent;
    float rot = p.rotation + p.rotationSpeed * age;
    if (alignToVelocity && (vel.x != 0 || vel.y != 0)) rot += std::atan2(vel.y, vel.x) / kDegToRad + 90;
    Color c = multiply(p.tint, lerp(startColor, endColor, u));
    if (fadeIn > 0 && u < fadeIn) {
      float f = u / fadeIn;
      c.a *= f * f * (3 - 2 * f);
    }
    if (twinkle > 0) c.a *= 0.6f + 0.4f * std::cos(2 * kPi * twinkle * age + p.phase);

    SpriteRenderer& sr = entry(i);
    Transform& t = sr.transform();
    if (world) {
      pos = toLocal.apply(pos);
      rot -= emitter.rotationDeg();
      t.localScale = {s / lossy.x, s / lossy.y};
    } else {
      t.localScale = {s, s};
    }
    t.localPosition = {pos.x, pos.y, 0};
    t.localEulerAngles = {0, 0, rot};
    sr.sprite = picture;
    sr.color = c;
    sr.sortingOrder = sortingOrder;
    if (!sr.gameObject().activeSelf()) sr.gameObject().setActive(true);
  }
  for (size_t i = particles_.size(); i < entries_.size(); ++i)
    if (SpriteRenderer* sr = entries_[i].get())
      if (sr->gameObject().activeSelf()) sr->gameObject().setActive(false);
}

}  // namespace engine
