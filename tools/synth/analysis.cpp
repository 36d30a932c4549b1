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

}  // namespace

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
  return "sound              length(s)  ch  peak(dBFS)  rms(dBFS)  crest(dB)   dc(%)  >8kHz(%)";
}

std::string statsLine(const std::string& name, const Stats& s) {
  char line[160];
  std::snprintf(line, sizeof line, "%-18s %9.3f  %2d  %10.2f  %9.2f  %9.2f  %6.3f  %8.3f", name.c_str(), s.seconds,
                s.channels, s.peakDb, s.rmsDb, s.crestDb, s.dc * 100.0, s.highShare * 100.0);
  return line;
}

}  // namespace synth
