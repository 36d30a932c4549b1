#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "tools/synth/description.h"

namespace synth {

// Mixes two numbers into a well-spread seed, so every voice and copy gets its own stream.
std::uint64_t mixSeed(std::uint64_t a, std::uint64_t b);

// A small deterministic generator (splitmix64): the same seed gives the same sound on every build.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t nextBits();
  // Uniform in [0, 1).
  double uniform() { return double(nextBits() >> 11) * 0x1.0p-53; }
  // Uniform in [-1, 1).
  double bipolar() { return uniform() * 2.0 - 1.0; }

 private:
  std::uint64_t state_;
};

// One period of sine in 4096 steps plus a guard point, so lookups never wrap.
struct SineTable {
  static constexpr int size = 4096;
  std::array<double, size + 1> values;
  SineTable();
};
inline const SineTable sineTable;

// sin(2 pi phase) from the table, for phase in cycles (any sign).
inline double sineCycle(double phase) {
  double f = phase - double(static_cast<long long>(phase));
  double pos = (f < 0 ? f + 1.0 : f) * SineTable::size;
  int i = int(pos);
  double a = sineTable.values[i];
  return a + (sineTable.values[i + 1] - a) * (pos - i);
}

// The band-limiting correction for a unit step at phase 0 (polyBLEP); dt is the phase step.
double polyBlep(double t, double dt);

// One band-limited oscillator of a tone wave, run a block at a time.
class Oscillator {
 public:
  Oscillator(Wave wave, double startPhase);
  // Adds n samples to out; the frequency at sample i is base * ratio[i] Hz.
  void addTo(double* out, double base, const double* ratio, size_t n);
  // The same for a sine carrier phase-modulated by a sine at fmRatio times its frequency, whose
  // index starts at index and is multiplied by indexStep every sample.
  void addModulatedTo(double* out, double base, const double* ratio, size_t n, double fmRatio, double index,
                      double indexStep);

 private:
  Wave wave_;
  double phase_;
};

// A plucked string (Karplus-Strong): a noise-filled delay line that averages itself away.
class PluckString {
 public:
  PluckString(double lowestFreq, double startFreq, Random& random);
  double next(double freq);

 private:
  std::vector<double> line_;
  size_t write_ = 0;
  double last_ = 0;
};

// White, pink (Voss-McCartney rows) or brown (leaky integrated) noise, each at a similar loudness.
class Noise {
 public:
  Noise(Wave wave, std::uint64_t seed);
  // Adds n samples of noise to out.
  void addTo(double* out, size_t n);

 private:
  Wave wave_;
  Random random_;
  std::array<double, 12> rows_{};
  double rowSum_ = 0;
  std::uint32_t counter_ = 0;
  double brown_ = 0;
};

// A state-variable filter in trapezoidal form: stable and smooth while its cutoff sweeps.
class SvfFilter {
 public:
  SvfFilter(FilterKind kind, double q) : kind_(kind), k_(1.0 / q) {}
  void setCutoff(double hz);
  // Filters n samples in place.
  void process(double* buf, size_t n);

 private:
  FilterKind kind_;
  double k_;
  double a1_ = 0, a2_ = 0, a3_ = 0;
  double ic1_ = 0, ic2_ = 0;
};

// The envelope's level t seconds into a voice held for gate seconds.
double envelopeLevel(const Envelope& env, double t, double gate);

// The envelope sampled at every sample of an n-sample voice (exponential parts by running product).
std::vector<double> envelopeCurve(const Envelope& env, double gate, size_t n);

// How long a voice held for gate seconds sounds, its release or decay included.
double envelopeLength(const Envelope& env, double gate);

// A small room: four damped feedback combs into two all-passes.
class Reverb {
 public:
  Reverb(double size, int spread);
  // Mixes the room into n samples in place: (1 - mix) dry plus mix wet.
  void mixInto(double* buf, size_t n, double mix);

 private:
  struct Comb {
    std::vector<double> line;
    size_t pos = 0;
    double store = 0;
  };
  struct Allpass {
    std::vector<double> line;
    size_t pos = 0;
  };
  std::array<Comb, 4> combs_;
  std::array<Allpass, 2> allpasses_;
  double feedback_;
  double damp_;
};

// A feedback delay.
class Echo {
 public:
  Echo(double delaySeconds, double feedback);
  // Adds mix times the echoes to n samples in place.
  void mixInto(double* buf, size_t n, double mix);

 private:
  std::vector<double> line_;
  size_t pos_ = 0;
  double feedback_;
};

// Removes any DC offset with a 10 Hz one-pole high-pass.
class DcBlocker {
 public:
  // Filters n samples in place.
  void process(double* buf, size_t n);

 private:
  double x1_ = 0, y1_ = 0;
};

}  // namespace synth
