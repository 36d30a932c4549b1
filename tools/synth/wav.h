#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <vector>

#include "tools/synth/render.h"

namespace synth {

// 16-bit PCM audio, interleaved, as stored in a WAV file.
struct Pcm {
  int channels = 1;
  int sampleRate = synth::sampleRate;
  std::vector<std::int16_t> samples;

  int frames() const { return channels > 0 ? int(samples.size()) / channels : 0; }
};

// A WAV file that cannot be read, with the reason.
class WavError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Rounds rendered audio to 16-bit samples.
Pcm quantise(const Audio& audio);

// The bytes of a canonical 44-byte-header PCM WAV file.
std::vector<std::uint8_t> encodeWav(const Pcm& pcm);

// Reads a PCM WAV file's bytes, walking its chunks; throws WavError when they are not one.
Pcm decodeWav(const std::vector<std::uint8_t>& bytes);

// Writes a WAV file through a temporary name, so a failed run never leaves half a file.
void writeWav(const std::filesystem::path& path, const Pcm& pcm);

// Reads the WAV file at path.
Pcm readWav(const std::filesystem::path& path);

}  // namespace synth
