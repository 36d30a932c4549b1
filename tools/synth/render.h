#pragma once

#include <filesystem>
#include <vector>

#include "tools/synth/description.h"

namespace synth {

// Every sound is normalised so its loudest sample sits here, leaving headroom for mixing.
inline constexpr double peakLevelDb = -3.0;

// Rendered sound: interleaved samples in [-1, 1].
struct Audio {
  int channels = 1;
  std::vector<double> samples;

  int frames() const { return channels > 0 ? int(samples.size()) / channels : 0; }
};

// Renders a description: voices mixed, room added, loop wrapped or edges faded, peak at -3 dBFS.
Audio render(const Sound& sound);

}  // namespace synth
