#pragma once

#include <filesystem>
#include <vector>

#include "tools/synth/description.h"

namespace synth {

// A sound of no kind is normalised so its loudest sample sits here, leaving headroom for mixing.
inline constexpr double peakLevelDb = -3.0;

// No sample of a sound of a kind goes above this, whatever its loudness target asks: a sound
// that would have to is left quieter than its target, which the sound-set tests report.
inline constexpr double peakCeilingDb = -1.0;

// How loud a sound of each kind is made, in LUFS: an effect by its loudest 400 ms
// (loudestLoudness), the music by the whole loop (a three-minute bed's loudest moment is a
// passing swell; what plays under the effects is its average). The player's hands make the
// treatment sounds, the middle of the mix; the interface sits a few dB under them, so a tap
// never outshouts the work; rewards stand a little above, so a finished step is heard over
// anything still ringing; the music sits 9 dB under the treatment sounds, a bed, not a voice.
double loudnessTarget(Kind kind);

// Rendered sound: interleaved samples in [-1, 1].
struct Audio {
  int channels = 1;
  std::vector<double> samples;

  int frames() const { return channels > 0 ? int(samples.size()) / channels : 0; }
};

// Renders a description: voices mixed, room added, loop wrapped or edges faded, then brought to
// its kind's loudness target (or, without a kind, its peak to -3 dBFS).
Audio render(const Sound& sound);

}  // namespace synth
