#include "tools/synth/dsp.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>

namespace synth {

namespace {

// Wraps a phase into [0, 1); a cast, since floor is a library call on baseline x86-64.
double wrap(double phase) {
  double f = phase - double(static_cast<long long>(phase));
  return f < 0 ? f + 1.0 : f;
}

// Smoothstep: a curve from 0 to 1 that starts and ends flat.
double smooth(double x) { return x * x * (3.0 - 2.0 * x); }

// A triangle from its odd harmonics below the band limit (a "soft" triangle); the harmonics come
// from one table lookup by the recurrence sin((k+2)x) = 2 cos(2x) sin(kx) - sin((k-2)x).
double softTriangle(double phase, double freq) {
  static constexpr double weights[8] = {1.0, -1.0 / 9, 1.0 / 25, -1.0 / 49, 1.0 / 81, -1.0 / 121, 1.0 / 169, -1.0 / 225};
  double s = sineCycle(phase);
  double twoCos2 = 2.0 * (1.0 - 2.0 * s * s);
  double previous = -s, current = s, sum = 0;
  for (int h = 0; h < 8 && (2 * h + 1) * freq < maxFrequency; ++h) {
    sum += weights[h] * current;
    double following = twoCos2 * current - previous;
    previous = current;
    current = following;
  }
  return sum * 8.0 / (std::numbers::pi * std::numbers::pi);
}

}  // namespace

std::uint64_t mixSeed(std::uint64_t a, std::uint64_t b) {
  Random r(a * 0x9E3779B97F4A7C15ull + b);
  r.nextBits();
  return r.nextBits();
}

std::uint64_t Random::nextBits() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Fills the table once, at start-up.
SineTable::SineTable() {
  for (int i = 0; i <= size; ++i) values[i] = std::sin(2.0 * std::numbers::pi * i / size);
}

double polyBlep(double t, double dt) {
  if (t < dt) {
    t /= dt;
    return t + t - t * t - 1.0;
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return t * t + t + t + 1.0;
  }
  return 0.0;
}

Oscillator::Oscillator(Wave wave, double startPhase) : wave_(wave), phase_(wrap(startPhase)) {}

namespace {

// One sample of a wave at phase p with phase step dt; saw and square get polyBLEP edges.
template <Wave W>
inline double waveSample(double p, double dt, double freq) {
  if constexpr (W == Wave::Sine) return sineCycle(p);
  if constexpr (W == Wave::Triangle) return softTriangle(p, freq);
  if constexpr (W == Wave::Saw) return 2.0 * p - 1.0 - polyBlep(p, dt);
  if constexpr (W == Wave::Square) {
    double q = p + 0.5 >= 1.0 ? p - 0.5 : p + 0.5;
    return (p < 0.5 ? 1.0 : -1.0) + polyBlep(p, dt) - polyBlep(q, dt);
  }
  return 0.0;
}

// The oscillator's loop for one wave, so the wave choice is made once per block.
template <Wave W>
double runWave(double phase, double* out, double base, const double* ratio, size_t n) {
  constexpr double perSample = 1.0 / sampleRate;
  for (size_t i = 0; i < n; ++i) {
    double freq = std::min(base * ratio[i], maxFrequency);
    double dt = freq * perSample;
    out[i] += waveSample<W>(phase, dt, freq);
    phase += dt;
    if (phase >= 1.0) phase -= 1.0;
  }
  return phase;
}

}  // namespace

void Oscillator::addTo(double* out, double base, const double* ratio, size_t n) {
  switch (wave_) {
    case Wave::Sine: phase_ = runWave<Wave::Sine>(phase_, out, base, ratio, n); break;
    case Wave::Triangle: phase_ = runWave<Wave::Triangle>(phase_, out, base, ratio, n); break;
    case Wave::Saw: phase_ = runWave<Wave::Saw>(phase_, out, base, ratio, n); break;
    case Wave::Square: phase_ = runWave<Wave::Square>(phase_, out, base, ratio, n); break;
    default: break;
  }
}

void Oscillator::addModulatedTo(double* out, double base, const double* ratio, size_t n, double fmRatio, double index,
                                double indexStep) {
  constexpr double perSample = 1.0 / sampleRate;
  double modPhase = 0;
  for (size_t i = 0; i < n; ++i, index *= indexStep) {
    double freq = std::min(base * ratio[i], maxFrequency);
    double modFreq = std::min(freq * fmRatio, maxFrequency);
    out[i] += sineCycle(phase_ + index * sineCycle(modPhase));
    phase_ += freq * perSample;
    if (phase_ >= 1.0) phase_ -= 1.0;
    modPhase += modFreq * perSample;
    if (modPhase >= 1.0) modPhase -= 1.0;
  }
}

// Fills the string with softened, zero-mean noise, the mellow start of a pluck.
PluckString::PluckString(double lowestFreq, double startFreq, Random& random) {
  line_.assign(size_t(sampleRate / std::max(lowestFreq, 20.0)) + 4, 0.0);
  size_t period = std::max<size_t>(2, size_t(sampleRate / startFreq));
  std::vector<double> burst(period);
  for (double& b : burst) b = random.bipolar();
  for (int pass = 0; pass < 2; ++pass)
    for (size_t i = 1; i < period; ++i) burst[i] = 0.5 * (burst[i] + burst[i - 1]);
  double mean = 0;
  for (double b : burst) mean += b;
  mean /= double(period);
  for (size_t i = 0; i < period; ++i) line_[(line_.size() - period + i) % line_.size()] = (burst[i] - mean) * 1.6;
}

// Reads the string one period back (interpolated) and feeds back its two-point average.
double PluckString::next(double freq) {
  double delay = std::clamp(double(sampleRate) / freq - 0.5, 2.0, double(line_.size() - 2));
  double readPos = double(write_) - delay;
  while (readPos < 0) readPos += double(line_.size());
  size_t i = size_t(readPos);
  double f = readPos - double(i);
  double a = line_[i % line_.size()], b = line_[(i + 1) % line_.size()];
  double out = a + (b - a) * f;
  line_[write_] = 0.996 * 0.5 * (out + last_);
  last_ = out;
  write_ = (write_ + 1) % line_.size();
  return out;
}

// Starts the pink rows from random values, so pink noise has no quiet start.
Noise::Noise(Wave wave, std::uint64_t seed) : wave_(wave), random_(seed) {
  for (double& r : rows_) {
    r = random_.bipolar();
    rowSum_ += r;
  }
}

// Noise samples; pink refreshes one row per sample, the row chosen by the counter's lowest set bit.
void Noise::addTo(double* out, size_t n) {
  constexpr double pinkScale = 2.2 / 13.0;
  for (size_t i = 0; i < n; ++i) {
    double white = random_.bipolar();
    if (wave_ == Wave::Pink) {
      int row = std::countr_zero(++counter_);
      if (row < int(rows_.size())) {
        double fresh = random_.bipolar();
        rowSum_ += fresh - rows_[row];
        rows_[row] = fresh;
      }
      out[i] += (rowSum_ + white) * pinkScale;
    } else if (wave_ == Wave::Brown) {
      brown_ = (brown_ + 0.02 * white) * 0.997;
      out[i] += brown_ * 3.0;
    } else {
      out[i] += white;
    }
  }
}

// Recomputes the coefficients; the cutoff is kept below the band limit.
void SvfFilter::setCutoff(double hz) {
  double g = std::tan(std::numbers::pi * std::clamp(hz, 10.0, maxFrequency) / sampleRate);
  a1_ = 1.0 / (1.0 + g * (g + k_));
  a2_ = g * a1_;
  a3_ = g * a2_;
}

// Filters a block; the band-pass is scaled to unity gain at its centre.
void SvfFilter::process(double* buf, size_t n) {
  double ic1 = ic1_, ic2 = ic2_;
  for (size_t i = 0; i < n; ++i) {
    double x = buf[i];
    double v3 = x - ic2;
    double v1 = a1_ * ic1 + a2_ * v3;
    double v2 = ic2 + a2_ * ic1 + a3_ * v3;
    ic1 = 2.0 * v1 - ic1;
    ic2 = 2.0 * v2 - ic2;
    buf[i] = kind_ == FilterKind::LowPass ? v2 : kind_ == FilterKind::HighPass ? x - k_ * v1 - v2 : k_ * v1;
  }
  ic1_ = ic1;
  ic2_ = ic2;
}

// The held part of an ADSR: attack up, decay down to the sustain level, then hold.
static double adsrHeld(const Envelope& e, double t) {
  if (t < e.attack) return smooth(t / e.attack);
  if (t < e.attack + e.decay) return e.sustain + (1.0 - e.sustain) * (1.0 - smooth((t - e.attack) / e.decay));
  return e.sustain;
}

double envelopeLevel(const Envelope& e, double t, double gate) {
  if (t < 0) return 0;
  if (e.kind == EnvelopeKind::Exp) {
    if (t < e.attack) return smooth(t / e.attack);
    double u = (t - e.attack) / e.decay;
    if (u >= 1.0) return 0;
    return (std::pow(10.0, -3.0 * u) - 0.001) / 0.999;
  }
  if (t < gate) return adsrHeld(e, t);
  double r = (t - gate) / e.release;
  if (r >= 1.0) return 0;
  return adsrHeld(e, gate) * (1.0 - r) * (1.0 - r);
}

std::vector<double> envelopeCurve(const Envelope& e, double gate, size_t n) {
  std::vector<double> curve(n, 0.0);
  size_t i = 0;
  if (e.kind == EnvelopeKind::Exp) {
    size_t attackEnd = std::min(n, size_t(std::ceil(e.attack * sampleRate)));
    for (; i < attackEnd; ++i) curve[i] = envelopeLevel(e, double(i) / sampleRate, gate);
    double g = std::pow(10.0, -3.0 * (double(i) / sampleRate - e.attack) / e.decay);
    double step = std::pow(10.0, -3.0 / (e.decay * sampleRate));
    for (; i < n && g > 0.001; ++i, g *= step) curve[i] = (g - 0.001) / 0.999;
    return curve;
  }
  for (; i < n; ++i) curve[i] = envelopeLevel(e, double(i) / sampleRate, gate);
  return curve;
}

double envelopeLength(const Envelope& e, double gate) {
  return e.kind == EnvelopeKind::Exp ? e.attack + e.decay : gate + e.release;
}

// Comb and all-pass lengths are mutually prime so their echoes do not line up into a buzz.
Reverb::Reverb(double size, int spread) : feedback_(0.70 + 0.25 * size), damp_(0.35) {
  static const std::array<int, 4> combLengths = {1031, 1171, 1303, 1433};
  static const std::array<int, 2> allpassLengths = {389, 127};
  double scale = 0.6 + 0.6 * size;
  for (size_t i = 0; i < combs_.size(); ++i) combs_[i].line.assign(size_t(combLengths[i] * scale) + spread, 0.0);
  for (size_t i = 0; i < allpasses_.size(); ++i) allpasses_[i].line.assign(size_t(allpassLengths[i]) + spread, 0.0);
}

// Runs the block through the combs side by side, then through the all-passes in turn.
void Reverb::mixInto(double* buf, size_t n, double mix) {
  std::vector<double> wet(n, 0.0);
  for (Comb& c : combs_) {
    double* line = c.line.data();
    size_t size = c.line.size(), pos = c.pos;
    double store = c.store;
    for (size_t i = 0; i < n; ++i) {
      double out = line[pos];
      store = out * (1.0 - damp_) + store * damp_;
      line[pos] = buf[i] + store * feedback_;
      if (++pos == size) pos = 0;
      wet[i] += 0.25 * out;
    }
    c.pos = pos;
    c.store = store;
  }
  for (Allpass& a : allpasses_) {
    double* line = a.line.data();
    size_t size = a.line.size(), pos = a.pos;
    for (size_t i = 0; i < n; ++i) {
      double out = line[pos] - 0.5 * wet[i];
      line[pos] = wet[i] + 0.5 * out;
      if (++pos == size) pos = 0;
      wet[i] = out;
    }
    a.pos = pos;
  }
  for (size_t i = 0; i < n; ++i) buf[i] = buf[i] * (1.0 - mix) + wet[i] * mix;
}

Echo::Echo(double delaySeconds, double feedback)
    : line_(std::max<size_t>(1, size_t(std::lround(delaySeconds * sampleRate))), 0.0), feedback_(feedback) {}

void Echo::mixInto(double* buf, size_t n, double mix) {
  double* line = line_.data();
  size_t size = line_.size(), pos = pos_;
  for (size_t i = 0; i < n; ++i) {
    double delayed = line[pos];
    line[pos] = buf[i] + delayed * feedback_;
    if (++pos == size) pos = 0;
    buf[i] += mix * delayed;
  }
  pos_ = pos;
}

void DcBlocker::process(double* buf, size_t n) {
  constexpr double r = 1.0 - 2.0 * std::numbers::pi * 10.0 / sampleRate;
  double x1 = x1_, y1 = y1_;
  for (size_t i = 0; i < n; ++i) {
    double y = buf[i] - x1 + r * y1;
    x1 = buf[i];
    y1 = y;
    buf[i] = y;
  }
  x1_ = x1;
  y1_ = y1;
}

}  // namespace synth
