#pragma once

#include <string>
#include <vector>

#include "tools/synth/wav.h"

namespace synth {

// What a sound measures like, for listening by numbers.
struct Stats {
  double seconds = 0;
  int frames = 0;
  int channels = 0;
  double peakDb = -200;  // dBFS of the loudest sample
  double rmsDb = -200;   // dBFS of the whole sound's RMS
  double crestDb = 0;    // peak over RMS
  double dc = 0;         // largest channel mean, as a share of full scale
  double highShare = 0;  // share of the energy above 8 kHz
  double loudness = -200;  // LUFS of the loudest 400 ms, K-weighted (see loudestLoudness)
  double phoneShare = 0;   // share of the energy a phone speaker's high-pass lets through
};

// Loudness of the loudest 400 ms of a sound, in LUFS: K-weighted mean square over 400 ms windows
// stepped by 100 ms, channels summed. A mono sound counts on both speakers, as the mixer plays it,
// so mono effects and stereo music compare as heard. A sound shorter than a window is measured
// over the window, its silence included, so a short tick reads quieter than a held tone. A loop's
// windows wrap round its end, so the seam is measured like any other moment.
double loudestLoudness(const std::vector<double>& interleaved, int channels, bool loop);
double loudestLoudness(const Pcm& pcm, bool loop);

// The loudness of every window start, stepped by `step` seconds over windows of `window` seconds
// (wrapping round for a loop), in LUFS: the curve that shows a quiet bar or a step at a seam.
std::vector<double> loudnessCurve(const Pcm& pcm, double window, double step, bool loop);

// The loudness of a whole sound in LUFS (one window over all of it).
double wholeLoudness(const std::vector<double>& interleaved, int channels);
double integratedLoudness(const Pcm& pcm);

// The share of a sound's energy left after a phone speaker's high-pass (fourth-order, 300 Hz):
// near 1 for a bright tick, under a half for a sound that a phone leaves thin or mute.
double phoneShare(const Pcm& pcm);

// The level of a sample magnitude (full scale 32768) in dBFS.
double toDbfs(double magnitude);

// Measures peak, RMS, DC and the high-frequency share of a sound.
Stats measure(const Pcm& pcm);

// The share of the sound's energy above hz (0..1), from windowed FFT frames of the channel mix.
double energyShareAbove(const Pcm& pcm, double hz);

// One line of the stats table: name, length, channels, peak, RMS, crest, DC, energy above 8 kHz.
std::string statsLine(const std::string& name, const Stats& s);

// The header of the stats table.
std::string statsHeader();

}  // namespace synth
