#pragma once

#include <string>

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
};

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
