// bloom-synth: turns the sound descriptions in assets/sounds into WAV files.
#include <algorithm>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "tools/synth/analysis.h"
#include "tools/synth/description.h"
#include "tools/synth/render.h"
#include "tools/synth/wav.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* usage =
    "usage: bloom-synth [--stats] IN_DIR OUT_DIR        every IN_DIR/*.sound to OUT_DIR/<name>.wav\n"
    "       bloom-synth [--stats] FILE.sound OUT.wav    one sound (OUT may also be a folder)\n"
    "       bloom-synth --stats IN_DIR|FILE.sound       measure only, write nothing\n";

// The descriptions to render: one file, or every .sound in a folder, sorted by name.
std::vector<fs::path> descriptions(const fs::path& in) {
  if (!fs::is_directory(in)) return {in};
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(in))
    if (entry.is_regular_file() && entry.path().extension() == ".sound") files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  return files;
}

// Where a description's WAV goes: out itself for a one-file run naming a .wav, else out/<stem>.wav.
fs::path outputFor(const fs::path& description, const fs::path& out, bool single) {
  if (single && out.extension() == ".wav") return out;
  return out / (description.stem().string() + ".wav");
}

// Renders, writes and optionally measures every description; returns the exit code.
int run(bool stats, const fs::path& in, const fs::path* out) {
  std::vector<fs::path> files = descriptions(in);
  if (files.empty()) {
    std::cerr << "bloom-synth: no .sound descriptions in " << in.string() << "\n";
    return 1;
  }
  if (stats) std::cout << synth::statsHeader() << "\n";
  for (const fs::path& file : files) {
    synth::Sound sound = synth::loadDescription(file);
    synth::Pcm pcm = synth::quantise(synth::render(sound));
    if (out) synth::writeWav(outputFor(file, *out, files.size() == 1 && !fs::is_directory(in)), pcm);
    if (!stats) continue;
    synth::Stats s = synth::measure(pcm);
    // Loudness as the sound's kind is measured: a loop round its seam, the music over its whole loop.
    s.loudness = sound.kind == synth::Kind::Music ? synth::integratedLoudness(pcm) : synth::loudestLoudness(pcm, sound.loop);
    std::cout << synth::statsLine(file.stem().string(), s) << "\n";
  }
  return 0;
}

}  // namespace

// Reads the command line and reports any description error as file:line: message.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool stats = false;
  if (!args.empty() && args[0] == "--stats") {
    stats = true;
    args.erase(args.begin());
  }
  if (args.empty() || args.size() > 2 || (args.size() == 1 && !stats)) {
    std::cerr << usage;
    return 2;
  }
  try {
    fs::path in = args[0];
    if (!fs::exists(in)) {
      std::cerr << "bloom-synth: " << in.string() << " does not exist\n";
      return 1;
    }
    if (args.size() == 1) return run(stats, in, nullptr);
    fs::path out = args[1];
    return run(stats, in, &out);
  } catch (const synth::DescriptionError& e) {
    std::cerr << e.file() << ":" << e.line() << ": error: " << e.message() << "\n";
  } catch (const std::exception& e) {
    std::cerr << "bloom-synth: error: " << e.what() << "\n";
  }
  return 1;
}
