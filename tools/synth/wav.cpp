/*
 * Turns floating-point audio into 16-bit samples and carries those to and from WAV bytes and
 * files. On the way out, quantise makes a Pcm, which writeWav passes through encodeWav before
 * touching the disk; on the way in, readWav loads the whole file and decodeWav checks and unpacks
 * it. Integers are built and split byte by byte, so the result does not depend on the host's byte
 * order.
 */
#include "tools/synth/wav.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace synth {

namespace {

// Appends a little-endian integer of the given byte width.
void put(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(std::uint8_t(value >> (8 * i)));
}

// Appends a four-letter chunk tag.
void putTag(std::vector<std::uint8_t>& out, const char* tag) {
  for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(tag[i]));
}

// Reads a little-endian integer of the given byte width at offset.
std::uint32_t get(const std::vector<std::uint8_t>& in, size_t offset, int bytes) {
  // There is no bounds check here: the caller must already know that offset + bytes lies within
  // the input.
  std::uint32_t v = 0;
  for (int i = 0; i < bytes; ++i) v |= std::uint32_t(in[offset + i]) << (8 * i);
  return v;
}

// True when the four bytes at offset spell tag.
bool isTag(const std::vector<std::uint8_t>& in, size_t offset, const char* tag) {
  return std::memcmp(in.data() + offset, tag, 4) == 0;
}

}  // namespace

Pcm quantise(const Audio& audio) {
  Pcm pcm;
  pcm.channels = audio.channels;
  pcm.samples.reserve(audio.samples.size());
  // Clamping first keeps the product within 16 bits. The scale is symmetric, so -1.0 gives -32767
  // and -32768 is never produced; 0.5 gives 16383.5, which rounds away from zero to 16384.
  for (double x : audio.samples) pcm.samples.push_back(std::int16_t(std::lround(std::clamp(x, -1.0, 1.0) * 32767.0)));
  return pcm;
}

std::vector<std::uint8_t> encodeWav(const Pcm& pcm) {
  std::uint32_t dataBytes = std::uint32_t(pcm.samples.size() * 2);
  std::vector<std::uint8_t> out;
  out.reserve(44 + dataBytes);
  putTag(out, "RIFF");
  // The RIFF size leaves out its own tag and size field, 8 of the 44 header bytes. For 100 stereo
  // frames, dataBytes is 400, this field is 436 and the file is 444 bytes.
  put(out, 36 + dataBytes, 4);
  putTag(out, "WAVE");
  putTag(out, "fmt ");
  put(out, 16, 4);
  put(out, 1, 2);  // PCM
  put(out, std::uint32_t(pcm.channels), 2);
  put(out, std::uint32_t(pcm.sampleRate), 4);
  put(out, std::uint32_t(pcm.sampleRate * pcm.channels * 2), 4);
  put(out, std::uint32_t(pcm.channels * 2), 2);
  put(out, 16, 2);
  putTag(out, "data");
  put(out, dataBytes, 4);
  out.resize(44 + dataBytes);
  std::uint8_t* data = out.data() + 44;
  for (std::int16_t s : pcm.samples) {
    *data++ = std::uint8_t(std::uint16_t(s) & 0xff);
    *data++ = std::uint8_t(std::uint16_t(s) >> 8);
  }
  return out;
}

Pcm decodeWav(const std::vector<std::uint8_t>& in) {
  // The length test must come first, since the tag checks read up to byte 12.
  if (in.size() < 12 || !isTag(in, 0, "RIFF") || !isTag(in, 8, "WAVE")) throw WavError("not a RIFF WAVE file");
  if (get(in, 4, 4) + 8 != in.size()) throw WavError("the RIFF size does not match the file size");
  Pcm pcm;
  bool haveFormat = false;
  size_t pos = 12;
  while (pos + 8 <= in.size()) {
    std::uint32_t size = get(in, pos + 4, 4);
    size_t body = pos + 8;
    // Keeps every later read of the chunk's body inside the input.
    if (body + size > in.size()) throw WavError("a chunk runs past the end of the file");
    if (isTag(in, pos, "fmt ")) {
      // The fields read below end at body + 16.
      if (size < 16) throw WavError("the fmt chunk is too short");
      if (get(in, body, 2) != 1) throw WavError("not PCM");
      pcm.channels = int(get(in, body + 2, 2));
      pcm.sampleRate = int(get(in, body + 4, 4));
      int bits = int(get(in, body + 14, 2));
      if (bits != 16) throw WavError("not 16-bit (" + std::to_string(bits) + " bits)");
      if (pcm.channels < 1 || pcm.channels > 2) throw WavError("unsupported channel count");
      if (get(in, body + 12, 2) != std::uint32_t(pcm.channels * 2) ||
          get(in, body + 8, 4) != std::uint32_t(pcm.sampleRate * pcm.channels * 2))
        throw WavError("block align or byte rate disagree with the format");
      haveFormat = true;
    } else if (isTag(in, pos, "data")) {
      if (!haveFormat) throw WavError("the data chunk comes before the fmt chunk");
      // An accepted fmt chunk guarantees one or two channels, so the divisor is 2 or 4, never
      // zero.
      if (size % (pcm.channels * 2) != 0) throw WavError("the data chunk holds a partial frame");
      pcm.samples.resize(size / 2);
      for (size_t i = 0; i < pcm.samples.size(); ++i) pcm.samples[i] = std::int16_t(get(in, body + 2 * i, 2));
      return pcm;
    }
    // Other chunks are skipped. Bodies are padded to an even length, so a size of 5 advances by 6.
    pos = body + size + (size & 1);
  }
  throw WavError(haveFormat ? "no data chunk" : "no fmt chunk");
}

void writeWav(const std::filesystem::path& path, const Pcm& pcm) {
  if (path.has_parent_path()) std::filesystem::create_directories(path.parent_path());
  std::filesystem::path temp = path;
  temp += ".part";
  std::vector<std::uint8_t> bytes = encodeWav(pcm);
  {
    // The inner scope closes the stream before the rename. A write error seen here throws first,
    // leaving any earlier file at path untouched.
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + temp.string());
  }
  std::filesystem::rename(temp, path);
}

Pcm readWav(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw WavError("cannot open " + path.string());
  // The extra parentheses stop this from being parsed as a function declaration.
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return decodeWav(bytes);
}

}  // namespace synth
