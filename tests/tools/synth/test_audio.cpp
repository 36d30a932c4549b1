/*
 * Turns description text into samples and measures them, so that tests can state what a sound
 * should be in hertz, decibels and seconds. Text goes through parsing, rendering and quantising;
 * one channel is then taken out as fractions of full scale, and the measuring functions work on
 * index ranges of it. Those ranges are half open and cut to the end of the signal. Separately, it
 * finds the project's sound descriptions and works out their lengths without the synthesiser's
 * parser.
 */
#include "tests/tools/synth/test_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>
#include <stdexcept>

#include "tools/synth/description.h"
#include "tools/synth/render.h"

namespace synth_test {

namespace fs = std::filesystem;

fs::path sourceDir() {
  const char* dir = std::getenv("BLOOM_SOURCE_DIR");
  return dir ? fs::path(dir) : fs::path(BLOOM_SOURCE_DIR_DEFAULT);
}

fs::path buildDir() {
  const char* dir = std::getenv("BLOOM_BUILD_DIR");
  return dir ? fs::path(dir) : fs::path(BLOOM_BUILD_DIR_DEFAULT);
}

std::vector<fs::path> soundFiles() {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(sourceDir() / "assets" / "sounds"))
    if (entry.path().extension() == ".sound") files.push_back(entry.path());
  // Directory order is unspecified, so sorting gives the tests a stable order.
  std::sort(files.begin(), files.end());
  return files;
}

// A number with an optional unit stuck to it or following it, in seconds.
static double readTime(const std::vector<std::string>& words, double tempo, int meter) {
  std::string value = words.at(1);
  size_t n = 0;
  double v = std::stod(value, &n);
  std::string unit = value.substr(n);
  // "500ms" leaves its unit behind the number, while "2 bars" has it as the next word. With meter
  // 3 and tempo 120, the latter gives 2 * 3 * 60 / 120 = 3 s.
  if (unit.empty() && words.size() > 2) unit = words[2];
  if (unit.empty() || unit == "s") return v;
  if (unit == "ms") return v / 1000;
  if (unit == "beat" || unit == "beats") return v * 60 / tempo;
  if (unit == "bar" || unit == "bars") return v * meter * 60 / tempo;
  throw std::runtime_error("unknown unit " + unit);
}

long expectedFrames(const fs::path& description) {
  std::ifstream in(description);
  double tempo = 0;
  int meter = 4;
  std::vector<std::string> lengthWords;
  for (std::string line; std::getline(in, line);) {
    line = line.substr(0, line.find('#'));
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string s; words >> s;) w.push_back(s);
    if (w.size() < 2) continue;
    if (w[0] == "tempo") tempo = std::stod(w[1]);
    if (w[0] == "meter") meter = std::stoi(w[1]);
    if (w[0] == "length") lengthWords = w;
  }
  if (lengthWords.empty()) throw std::runtime_error(description.string() + " has no length line");
  // Converted only after the whole text is read, because tempo and meter may follow the length
  // line.
  return std::lround(readTime(lengthWords, tempo, meter) * synth::sampleRate);
}

synth::Pcm renderText(const std::string& text) {
  return synth::quantise(synth::render(synth::parseDescription(text, "fixture.sound")));
}

std::vector<double> channel(const synth::Pcm& pcm, int c) {
  std::vector<double> out(size_t(pcm.frames()));
  for (size_t i = 0; i < out.size(); ++i) out[i] = pcm.samples[i * pcm.channels + c] / 32768.0;
  return out;
}

size_t at(double seconds) { return size_t(std::lround(seconds * synth::sampleRate)); }

double rms(const std::vector<double>& x, size_t from, size_t to) {
  to = std::min(to, x.size());
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += x[i] * x[i];
  return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

double peak(const std::vector<double>& x, size_t from, size_t to) {
  to = std::min(to, x.size());
  double p = 0;
  for (size_t i = from; i < to; ++i) p = std::max(p, std::abs(x[i]));
  return p;
}

// Silence has no finite level, so -200 stands in for it and keeps comparisons working.
double db(double fraction) { return fraction > 0 ? 20 * std::log10(fraction) : -200.0; }

double estimatePitch(const std::vector<double>& x, size_t from, size_t to) {
  to = std::min(to, x.size());
  // At 44100 Hz these are lags of 11 and 551 samples. The score array holds one more, so the last
  // candidate still has a right-hand neighbour.
  int minLag = synth::sampleRate / 4000, maxLag = synth::sampleRate / 80;
  std::vector<double> score(size_t(maxLag + 2), 0.0);
  for (int lag = minLag; lag <= maxLag + 1; ++lag) {
    double s = 0, e = 0;
    for (size_t i = from; i + size_t(lag) < to; ++i) {
      s += x[i] * x[i + lag];
      e += x[i] * x[i] + x[i + lag] * x[i + lag];
    }
    // Dividing by the energy of both stretches gives 1 for a perfect repeat and keeps the shorter
    // overlap at long lags from lowering the score.
    score[size_t(lag)] = e > 0 ? 2 * s / e : 0;
  }
  // Skip the main lobe around lag 0, then take the first peak that nearly matches the best one;
  // later peaks are multiples of the period.
  int start = minLag;
  while (start < maxLag && score[start] > 0.5) ++start;
  double best = *std::max_element(score.begin() + start, score.end() - 1);
  int lag = start + 1;
  while (lag <= maxLag && !(score[lag] > 0.9 * best && score[lag] >= score[lag - 1] && score[lag] >= score[lag + 1])) ++lag;
  double a = score[lag - 1], b = score[lag], c = score[lag + 1];
  // Fits a parabola through the peak and its neighbours to find a fractional lag. A4 has a period
  // of 100.23 samples; a whole lag of 100 would read 441 Hz.
  double shift = (a - 2 * b + c) != 0 ? 0.5 * (a - c) / (a - 2 * b + c) : 0;
  return synth::sampleRate / (lag + shift);
}

double toneAmplitude(const std::vector<double>& x, size_t from, size_t to, double hz) {
  to = std::min(to, x.size());
  double w = 2 * std::numbers::pi * hz / synth::sampleRate;
  double coeff = 2 * std::cos(w), s1 = 0, s2 = 0, windowSum = 0;
  size_t n = to - from;
  for (size_t i = 0; i < n; ++i) {
    double win = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * double(i) / double(n));
    windowSum += win;
    double s = x[from + i] * win + coeff * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
  // Dividing by the window's sum undoes its attenuation, and the 2 restores a sine's full
  // amplitude. Rounding can push a tiny power below zero, which the square root could not take.
  return 2 * std::sqrt(std::max(power, 0.0)) / windowSum;
}

int risingCrossings(const std::vector<double>& x, size_t from, size_t to) {
  to = std::min(to, x.size());
  int n = 0;
  for (size_t i = from + 1; i < to; ++i)
    if (x[i - 1] < 0 && x[i] >= 0) ++n;
  return n;
}

}  // namespace synth_test
