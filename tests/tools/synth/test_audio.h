#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/synth/wav.h"

namespace synth_test {

// The repository and the build folder, from the test environment (or the configured defaults).
std::filesystem::path sourceDir();
std::filesystem::path buildDir();

// Every sound description in assets/sounds, sorted.
std::vector<std::filesystem::path> soundFiles();

// The length a description asks for, in samples, read here on its own from its length, tempo
// and meter lines so it checks the synthesiser's reading rather than repeating it.
long expectedFrames(const std::filesystem::path& description);

// Parses and renders a description given as text.
synth::Pcm renderText(const std::string& text);

// One channel as values in [-1, 1).
std::vector<double> channel(const synth::Pcm& pcm, int c = 0);

// Seconds to a sample index.
size_t at(double seconds);

// RMS and peak of x[from, to), as fractions of full scale.
double rms(const std::vector<double>& x, size_t from, size_t to);
double peak(const std::vector<double>& x, size_t from, size_t to);

// A fraction of full scale in dB.
double db(double fraction);

// The fundamental of x[from, to) in Hz, by autocorrelation between 80 Hz and 4 kHz.
double estimatePitch(const std::vector<double>& x, size_t from, size_t to);

// The amplitude of the component at hz in x[from, to) (Goertzel, Hann window), as a fraction of full scale.
double toneAmplitude(const std::vector<double>& x, size_t from, size_t to, double hz);

// Rising zero crossings in x[from, to).
int risingCrossings(const std::vector<double>& x, size_t from, size_t to);

}  // namespace synth_test
