#include "tools/synth/analysis.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <vector>

namespace synth {

namespace {

constexpr size_t fftSize = 4096;

// In-place iterative radix-2 FFT; the size must be a power of two.
void fft(std::vector<std::complex<double>>& a) {
  size_t n = a.size();
  for (size_t i = 1, j = 0; i < n; ++i) {
    size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(a[i], a[j]);
  }
  for (size_t len = 2; len <= n; len <<= 1) {
    double angle = -2.0 * std::numbers::pi / double(len);
    std::complex<double> step(std::cos(angle), std::sin(angle));
    for (size_t i = 0; i < n; i += len) {
      std::complex<double> w(1.0);
      for (size_t k = 0; k < len / 2; ++k) {
        std::complex<double> u = a[i + k], v = a[i + k + len / 2] * w;
        a[i + k] = u + v;
        a[i + k + len / 2] = u - v;
        w *= step;
      }
    }
  }
}

// The channels averaged into one, in [-1, 1].
std::vector<double> monoMix(const Pcm& pcm) {
  std::vector<double> mono(size_t(pcm.frames()), 0.0);
  for (size_t i = 0; i < mono.size(); ++i) {
    for (int c = 0; c < pcm.channels; ++c) mono[i] += pcm.samples[i * pcm.channels + c];
    mono[i] /= 32768.0 * pcm.channels;
  }
  return mono;
}

// A second-order IIR section, run over a whole signal (direct form I).
struct Biquad {
  double b0, b1, b2, a1, a2;

  void run(std::vector<double>& x) const {
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& v : x) {
      double y = b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
      x2 = x1;
      x1 = v;
      y2 = y1;
      y1 = y;
      v = y;
    }
  }
};

// A second-order high-pass at f0 with quality q (bilinear transform).
Biquad highPass(double f0, double q, double rate) {
  double k = std::tan(std::numbers::pi * f0 / rate);
  double a0 = 1 + k / q + k * k;
  return {1 / a0, -2 / a0, 1 / a0, 2 * (k * k - 1) / a0, (1 - k / q + k * k) / a0};
}

// The two stages of the K-weighting curve of loudness metering: a +4 dB shelf above about
// 1.7 kHz (the head's own boost) and a gentle high-pass under about 40 Hz.
void kWeight(std::vector<double>& x, double rate) {
  constexpr double shelfHz = 1681.974450955533, shelfDb = 3.999843853973347, shelfQ = 0.7071752369554196;
  double k = std::tan(std::numbers::pi * shelfHz / rate);
  double vh = std::pow(10.0, shelfDb / 20.0), vb = std::pow(vh, 0.4996667741545416);
  double a0 = 1 + k / shelfQ + k * k;
  Biquad shelf{(vh + vb * k / shelfQ + k * k) / a0, 2 * (k * k - vh) / a0, (vh - vb * k / shelfQ + k * k) / a0,
               2 * (k * k - 1) / a0, (1 - k / shelfQ + k * k) / a0};
  shelf.run(x);
  constexpr double lowHz = 38.13547087602444, lowQ = 0.5003270373238773;
  double kl = std::tan(std::numbers::pi * lowHz / rate);
  double al = 1 + kl / lowQ + kl * kl;
  Biquad low{1, -2, 1, 2 * (kl * kl - 1) / al, (1 - kl / lowQ + kl * kl) / al};
  low.run(x);
}

// Each channel on its own, K-weighted and squared, with the weight it carries in the sum: a
// mono sound plays on both speakers, so its one channel counts twice.
struct WeightedPower {
  std::vector<std::vector<double>> squares;
  double weight = 1;
  size_t frames = 0;
};

WeightedPower weightedPower(const std::vector<double>& interleaved, int channels, double rate) {
  WeightedPower p;
  p.frames = channels > 0 ? interleaved.size() / size_t(channels) : 0;
  p.weight = channels == 1 ? 2.0 : 1.0;
  for (int c = 0; c < channels; ++c) {
    std::vector<double> x(p.frames);
    for (size_t i = 0; i < p.frames; ++i) x[i] = interleaved[i * size_t(channels) + size_t(c)];
    kWeight(x, rate);
    for (double& v : x) v *= v;
    p.squares.push_back(std::move(x));
  }
  return p;
}

// Mean-square power to LUFS.
double lufs(double power) { return power > 0 ? -0.691 + 10.0 * std::log10(power) : -200.0; }

// Loudness of every window of n frames starting every hop frames; a loop's windows wrap round,
// a one-shot's run on into silence (and a one-shot shorter than a window gets one window).
std::vector<double> windowLoudness(const WeightedPower& p, size_t n, size_t hop, bool loop) {
  std::vector<double> out;
  if (p.frames == 0 || n == 0) return out;
  // Running sums over the channels' squares, so every window costs two look-ups.
  std::vector<double> prefix(p.frames + 1, 0.0);
  for (size_t i = 0; i < p.frames; ++i) {
    double sum = 0;
    for (const auto& ch : p.squares) sum += ch[i];
    prefix[i + 1] = prefix[i] + sum * p.weight;
  }
  auto span = [&](size_t from, size_t to) { return prefix[std::min(to, p.frames)] - prefix[std::min(from, p.frames)]; };
  size_t starts = loop ? p.frames : (p.frames > n ? p.frames - n + 1 : 1);
  for (size_t s = 0; s < starts; s += std::max<size_t>(hop, 1)) {
    double energy = span(s, s + n);
    if (loop && s + n > p.frames) energy += span(0, s + n - p.frames);
    out.push_back(lufs(energy / double(n)));
  }
  return out;
}

// Interleaved 16-bit samples as values in [-1, 1).
std::vector<double> toUnit(const Pcm& pcm) {
  std::vector<double> x(pcm.samples.size());
  for (size_t i = 0; i < x.size(); ++i) x[i] = pcm.samples[i] / 32768.0;
  return x;
}

}  // namespace

double loudestLoudness(const std::vector<double>& interleaved, int channels, bool loop) {
  WeightedPower p = weightedPower(interleaved, channels, sampleRate);
  std::vector<double> curve = windowLoudness(p, size_t(0.4 * sampleRate), size_t(0.1 * sampleRate), loop);
  return curve.empty() ? -200.0 : *std::max_element(curve.begin(), curve.end());
}

double loudestLoudness(const Pcm& pcm, bool loop) { return loudestLoudness(toUnit(pcm), pcm.channels, loop); }

std::vector<double> loudnessCurve(const Pcm& pcm, double window, double step, bool loop) {
  WeightedPower p = weightedPower(toUnit(pcm), pcm.channels, pcm.sampleRate);
  return windowLoudness(p, size_t(window * pcm.sampleRate), size_t(step * pcm.sampleRate), loop);
}

double wholeLoudness(const std::vector<double>& interleaved, int channels) {
  WeightedPower p = weightedPower(interleaved, channels, sampleRate);
  std::vector<double> all = windowLoudness(p, p.frames, p.frames, false);
  return all.empty() ? -200.0 : all.front();
}

double integratedLoudness(const Pcm& pcm) { return wholeLoudness(toUnit(pcm), pcm.channels); }

double phoneShare(const Pcm& pcm) {
  std::vector<double> mono = monoMix(pcm), cut = mono;
  // Fourth-order Butterworth: two second-order sections with the Butterworth qualities.
  highPass(300, 0.5411961, pcm.sampleRate).run(cut);
  highPass(300, 1.3065630, pcm.sampleRate).run(cut);
  double before = 0, after = 0;
  for (size_t i = 0; i < mono.size(); ++i) {
    before += mono[i] * mono[i];
    after += cut[i] * cut[i];
  }
  return before > 0 ? after / before : 0.0;
}

double toDbfs(double magnitude) { return magnitude > 0 ? 20.0 * std::log10(magnitude / 32768.0) : -200.0; }

Stats measure(const Pcm& pcm) {
  Stats s;
  s.frames = pcm.frames();
  s.channels = pcm.channels;
  s.seconds = double(s.frames) / pcm.sampleRate;
  double peak = 0, squares = 0;
  std::vector<double> sums(size_t(pcm.channels), 0.0);
  for (size_t i = 0; i < pcm.samples.size(); ++i) {
    double x = pcm.samples[i];
    peak = std::max(peak, std::abs(x));
    squares += x * x;
    sums[i % pcm.channels] += x;
  }
  double rms = pcm.samples.empty() ? 0 : std::sqrt(squares / double(pcm.samples.size()));
  s.peakDb = toDbfs(peak);
  s.rmsDb = toDbfs(rms);
  s.crestDb = s.peakDb - s.rmsDb;
  for (double sum : sums) s.dc = std::max(s.dc, std::abs(sum) / std::max(1, s.frames) / 32768.0);
  s.highShare = energyShareAbove(pcm, 8000.0);
  s.loudness = loudestLoudness(pcm, false);
  s.phoneShare = phoneShare(pcm);
  return s;
}

double energyShareAbove(const Pcm& pcm, double hz) {
  std::vector<double> mono = monoMix(pcm);
  size_t cut = size_t(std::ceil(hz / pcm.sampleRate * fftSize));
  double total = 0, high = 0;
  std::vector<std::complex<double>> frame(fftSize);
  for (size_t start = 0; start < mono.size(); start += fftSize / 2) {
    for (size_t i = 0; i < fftSize; ++i) {
      double w = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * double(i) / fftSize);
      frame[i] = start + i < mono.size() ? mono[start + i] * w : 0.0;
    }
    fft(frame);
    for (size_t k = 1; k <= fftSize / 2; ++k) {
      double e = std::norm(frame[k]);
      total += e;
      if (k >= cut) high += e;
    }
  }
  return total > 0 ? high / total : 0.0;
}

std::string statsHeader() {
  return "sound              length(s)  ch  peak(dBFS)  rms(dBFS)  crest(dB)   dc(%)  >8kHz(%)  loud(LUFS)  phone(%)";
}

std::string statsLine(const std::string& name, const Stats& s) {
  char line[200];
  std::snprintf(line, sizeof line, "%-18s %9.3f  %2d  %10.2f  %9.2f  %9.2f  %6.3f  %8.3f  %10.2f  %8.1f", name.c_str(),
                s.seconds, s.channels, s.peakDb, s.rmsDb, s.crestDb, s.dc * 100.0, s.highShare * 100.0, s.loudness,
                s.phoneShare * 100.0);
  return line;
}

}  // namespace synth
