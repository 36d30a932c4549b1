#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/clone.h"
#include "engine/fx/particle_system.h"
#include "engine/render/sprite_renderer.h"
#include "fx_fixture.h"

using namespace engine;
using fxtest::FxTest;

namespace {

class ParticleTest : public FxTest {
 protected:
  // An emitter that does not start by itself, so each test says when it plays.
  ParticleSystem& emitter(const std::string& name = "Emitter") {
    auto& ps = object(name).addComponent<ParticleSystem>();
    ps.playOnAwake = false;
    ps.seed = 42;
    return ps;
  }
  // Active pool sprites under an emitter.
  static size_t shown(const ParticleSystem& ps) {
    size_t n = 0;
    if (GameObject* pool = ps.pool())
      for (auto& ch : pool->children()) n += ch->activeSelf() ? 1 : 0;
    return n;
  }
};

}  // namespace

TEST_F(ParticleTest, AliveNeverExceedsRateTimesLifetimePlusBurstsNorMaxParticles) {
  struct Case {
    float rate, lifeMin, lifeMax;
    std::vector<ParticleBurst> bursts;
    int maxParticles;
    size_t bound;  // ceil(rate x longest life) + every burst, or maxParticles when lower
  };
  // Lifetimes just short of a whole number of emission gaps keep the bound clear of ties.
  const Case cases[] = {
      {20, 0.5f, 1.49f, {}, 200, 30},
      {20, 0.5f, 1.49f, {{0.5f, 15}, {1.2f, 10}}, 200, 55},
      {60, 0.99f, 0.99f, {{0, 40}}, 200, 100},
      {60, 0.99f, 0.99f, {{0, 40}}, 12, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("rate " + std::to_string(c.rate) + ", max " + std::to_string(c.maxParticles));
    ParticleSystem& ps = emitter();
    ps.rate = c.rate;
    ps.lifetime = {c.lifeMin, c.lifeMax};
    ps.bursts = c.bursts;
    ps.duration = 2;
    ps.maxParticles = c.maxParticles;
    ps.play();
    size_t most = 0;
    for (int f = 0; f < 360; ++f) {
      rt.step(1.0 / 60);
      most = std::max(most, ps.particleCount());
      ASSERT_LE(ps.particleCount(), c.bound) << "at t = " << rt.time().time;
      ASSERT_EQ(shown(ps), ps.particleCount());
    }
    // The bound is reached or nearly so: emission is not simply starved.
    EXPECT_GE(most, c.bound / 2);
    ps.gameObject().destroy();
    rt.step(0);
  }
}

TEST_F(ParticleTest, ABurstEmitsItsCountAtItsMomentInEveryCycle) {
  ParticleSystem& ps = emitter();
  ps.rate = 0;
  ps.bursts = {{0.5f, 25}};
  ps.duration = 1;
  ps.lifetime = {3, 3};
  ps.play();
  rt.advance(0.45);
  EXPECT_EQ(ps.particleCount(), 0u);
  rt.advance(0.1);
  ASSERT_EQ(ps.particleCount(), 25u);
  EXPECT_DOUBLE_EQ(ps.particles().front().birth, 0.5);  // at its moment, not at the frame's
  rt.advance(1.0);
  EXPECT_EQ(ps.particleCount(), 50u);  // the second cycle's burst

  // Once: a system that does not loop bursts a single time and then ends.
  ParticleSystem& once = emitter("Once");
  once.rate = 0;
  once.bursts = {{0, 8}};
  once.duration = 0.5f;
  once.looping = false;
  once.lifetime = {0.5f, 0.5f};
  once.play();
  rt.step(0);
  EXPECT_EQ(once.particleCount(), 8u);  // a burst at 0 shows in the frame it was asked for
  rt.advance(2.0);
  EXPECT_EQ(once.particleCount(), 0u);
  EXPECT_FALSE(once.isPlaying());
}

TEST_F(ParticleTest, StopEndsEmissionAndTheEffectEndsAfterTheLongestLifetime) {
  ParticleSystem& ps = emitter();
  ps.rate = 30;
  ps.lifetime = {0.4f, 0.8f};
  ps.play();
  rt.advance(1.0);
  ps.stop();
  size_t atStop = ps.particleCount();
  EXPECT_GT(atStop, 10u);
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_TRUE(ps.isPlaying());
  rt.advance(0.5);
  EXPECT_LT(ps.particleCount(), atStop);  // no new ones, old ones leave
  rt.advance(0.3 + 1.0 / 60);
  EXPECT_EQ(ps.particleCount(), 0u);
  EXPECT_FALSE(ps.isPlaying());
  EXPECT_EQ(shown(ps), 0u);

  // Played again, it starts a new run.
  ps.play();
  rt.advance(0.5);
  EXPECT_TRUE(ps.isEmitting());
  EXPECT_GT(ps.particleCount(), 0u);
}

TEST_F(ParticleTest, AStoppedEffectEndsExactlyWhenItsLastParticleDies) {
  ParticleSystem& ps = emitter();
  ps.rate = 0;
  ps.lifetime = {0.75f, 0.75f};
  ps.play();
  rt.step(0.25);
  ps.emit(3);
  ps.stop();
  // Born at 0.25, gone at 1.0 — checked between frames from a scheduled event.
  bool before = false, after = true;
  rt.scheduler().after(Clock::Scaled, 0.74, [&] { before = ps.isPlaying(); });
  rt.scheduler().after(Clock::Scaled, 0.75, [&] { after = ps.isPlaying(); });
  rt.step(1.0);
  EXPECT_TRUE(before);
  EXPECT_FALSE(after);
}

TEST_F(ParticleTest, TheSameSeedGivesTheSameParticlesWhateverTheFrameRate) {
  auto setup = [](ParticleSystem& ps, int seed) {
    ps.seed = seed;
    ps.rate = 40;
    ps.lifetime = {0.5f, 1.5f};
    ps.speed = {1, 3};
    ps.spread = 120;
    ps.size = {0.1f, 0.4f};
    ps.emitShape = EmitShape::Circle;
    ps.gravity = {0, -2};
    ps.drag = 0.5f;
    ps.bursts = {{0.3f, 5}};
  };
  ParticleSystem& a = emitter("A");
  ParticleSystem& b = emitter("B");
  ParticleSystem& c = emitter("C");
  setup(a, 7);
  setup(b, 7);
  setup(c, 8);
  a.play();
  b.play();
  c.play();
  // A steps at 60 frames a second; B is simulated by hand in 37 uneven-looking steps over the same
  // time (which is chosen clear of an emission moment, so rounding cannot split them).
  b.setEnabled(false);
  rt.advance(1.51);
  b.setEnabled(true);
  b.play();
  for (int i = 0; i < 37; ++i) b.simulate(a.simulationTime() / 37);

  ASSERT_EQ(a.particleCount(), b.particleCount());
  ASSERT_GT(a.particleCount(), 20u);
  for (size_t i = 0; i < a.particleCount(); ++i) {
    EXPECT_NEAR(a.particles()[i].birth, b.particles()[i].birth, 1e-9);
    EXPECT_FLOAT_EQ(a.particles()[i].size, b.particles()[i].size);
    EXPECT_NEAR(a.particlePosition(i).x, b.particlePosition(i).x, 1e-4);
    EXPECT_NEAR(a.particlePosition(i).y, b.particlePosition(i).y, 1e-4);
  }
  bool differs = false;
  for (size_t i = 0; i < std::min(a.particleCount(), c.particleCount()); ++i)
    differs = differs || a.particles()[i].size != c.particles()[i].size;
  EXPECT_TRUE(differs);

  // A replay of a seeded system repeats its first run.
  std::vector<float> first;
  for (auto& p : a.particles()) first.push_back(p.size);
  a.stop();
  a.clear();
  a.play();
  rt.advance(1.51);
  ASSERT_EQ(a.particleCount(), first.size());
  for (size_t i = 0; i < first.size(); ++i) EXPECT_FLOAT_EQ(a.particles()[i].size, first[i]);
}

TEST_F(ParticleTest, ASystemThatDoesNotLoopEmitsRateTimesDurationAndEnds) {
  ParticleSystem& ps = emitter();
  ps.rate = 10;
  ps.duration = 1;
  ps.looping = false;
  ps.lifetime = {5, 5};
  ps.play();
  rt.advance(2.0);
  EXPECT_EQ(ps.particleCount(), 10u);
  EXPECT_FALSE(ps.isEmitting());
  EXPECT_TRUE(ps.isPlaying());
}

TEST_F(ParticleTest, WorldSpaceParticlesStayPutWhenTheEmitterMovesAndLocalOnesFollow) {
  ParticleSystem& world = emitter("World");
  ParticleSystem& local = emitter("Local");
  for (ParticleSystem* ps : {&world, &local}) {
    ps->rate = 0;
    ps->speed = {0, 0};
    ps->lifetime = {10, 10};
    ps->play();
  }
  world.space = SimulationSpace::World;
  world.gameObject().transform().localPosition = {1, 2, 0};
  local.gameObject().transform().localPosition = {1, 2, 0};
  world.emit(1);
  local.emit(1);
  rt.step(0.1);
  world.gameObject().transform().localPosition = {4, -1, 0};
  world.gameObject().transform().localEulerAngles.z = 30;
  local.gameObject().transform().localPosition = {4, -1, 0};
  rt.step(0.1);
  Vec3 w = world.pool()->child(0)->transform().position();
  Vec3 l = local.pool()->child(0)->transform().position();
  EXPECT_NEAR(w.x, 1, 1e-4);
  EXPECT_NEAR(w.y, 2, 1e-4);
  EXPECT_NEAR(l.x, 4, 1e-4);
  EXPECT_NEAR(l.y, -1, 1e-4);
}

TEST_F(ParticleTest, ParticlesAreDrawnAsPoolSpritesWithTheirColourSizeAndOrder) {
  ParticleSystem& ps = emitter();
  ps.rate = 0;
  ps.speed = {0, 0};
  ps.lifetime = {2, 2};
  ps.size = {0.5f, 0.5f};
  ps.sizeOverLife = {1, 0};
  ps.startColor = {1, 0.5f, 0.5f, 1};
  ps.endColor = {1, 0.5f, 0.5f, 0};
  ps.sortingOrder = 9;
  ps.particleShape = ParticleShape::Heart;
  ps.play();
  ps.emit(4);
  rt.step(0.5);  // a quarter of the life
  ASSERT_EQ(shown(ps), 4u);
  auto* sr = ps.pool()->child(0)->getComponent<SpriteRenderer>();
  ASSERT_TRUE(sr);
  EXPECT_EQ(sr->sprite, particleShapeSprite(ParticleShape::Heart));
  EXPECT_EQ(sr->sortingOrder, 9);
  EXPECT_FLOAT_EQ(sr->color.a, 0.75f);
  EXPECT_FLOAT_EQ(sr->color.g, 0.5f);
  EXPECT_NEAR(sr->bounds().width(), 0.375f, 1e-4);  // 0.5 across at 3/4 size

  // A copy of the emitter takes over its copied pool instead of growing a second one.
  GameObject& copy = instantiate(ps.gameObject());
  size_t pools = 0;
  for (auto& ch : copy.children()) pools += ch->getComponent<ParticlePool>() ? 1 : 0;
  EXPECT_EQ(pools, 1u);
  auto* copied = copy.getComponent<ParticleSystem>();
  ASSERT_TRUE(copied->pool());
  EXPECT_EQ(shown(*copied), 0u);
  copied->play();
  copied->emit(2);
  rt.step(0.1);
  EXPECT_EQ(shown(*copied), 2u);
  EXPECT_EQ(copied->pool()->childCount(), 4u);  // reused, not added to

  // Switching the effect off takes its particles away at once.
  ps.setEnabled(false);
  EXPECT_EQ(shown(ps), 0u);
  EXPECT_FALSE(ps.isPlaying());
}

TEST_F(ParticleTest, APresetFillsOnlyTheSettingsLeftAtTheirDefaults) {
  ParticleSystem& ps = emitter();
  ps.rate = 3;
  ps.applyPreset(ParticlePreset::Shower, true);
  EXPECT_FLOAT_EQ(ps.rate, 3);
  EXPECT_EQ(ps.particleShape, ParticleShape::Drop);
  EXPECT_EQ(ps.space, SimulationSpace::World);
  EXPECT_FALSE(ps.playOnAwake);  // changed by the test: kept
  EXPECT_EQ(ps.seed, 42);

  ps.applyPreset(ParticlePreset::CreamSplash);
  EXPECT_FLOAT_EQ(ps.rate, 0);
  ASSERT_EQ(ps.bursts.size(), 1u);
  EXPECT_FALSE(ps.looping);
  EXPECT_EQ(ps.preset, ParticlePreset::CreamSplash);

  // Every preset makes a visible effect within two seconds of playing.
  for (auto& [name, preset] : EnumNames<ParticlePreset>::values) {
    if (preset == ParticlePreset::None) continue;
    SCOPED_TRACE(name);
    ParticleSystem& p = emitter(name);
    p.applyPreset(preset);
    p.play();
    rt.advance(0.5);
    EXPECT_GT(p.particleCount(), 0u);
    EXPECT_GT(shown(p), 0u);
  }
}
