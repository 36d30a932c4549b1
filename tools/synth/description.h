#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace synth {

inline constexpr int sampleRate = 44100;
// Nothing is allowed closer to Nyquist than this, so oscillators and filters stay clean.
inline constexpr double maxFrequency = 0.45 * sampleRate;

enum class Wave { Sine, Triangle, Square, Saw, Pluck, White, Pink, Brown };
enum class Curve { Exponential, Linear };
enum class FilterKind { LowPass, HighPass, BandPass };
enum class EnvelopeKind { Adsr, Exp };
// What a sound is for, which sets how loud it is made (see loudnessTarget in render.h). A sound
// of no kind is only peak-normalised.
enum class Kind { None, Ui, Treatment, Reward, Music };

// A value that moves through evenly spaced points; a single point stays put.
struct Sweep {
  std::vector<double> points;
  Curve curve = Curve::Exponential;
  double over = 0;  // seconds the whole move takes; 0 means the voice's held length

  // The value t seconds into a voice whose held length is span seconds.
  double at(double t, double span) const;
  bool moves() const { return points.size() > 1; }
};

// Adsr: attack, decay, sustain level, release after the gate. Exp: attack, then -60 dB after decay.
struct Envelope {
  EnvelopeKind kind = EnvelopeKind::Adsr;
  double attack = 0.003;
  double decay = 0;
  double sustain = 1;
  double release = 0.003;
};

struct Filter {
  FilterKind kind = FilterKind::LowPass;
  Sweep cutoff;
  double q = 0.707;
};

struct Note {
  double beat = 0;            // start within the voice's pattern
  double beats = 1;           // length
  std::vector<double> freqs;  // several for a chord
  double velocity = 1;
};

struct Repeat {
  int count = 1;
  double every = -1;  // seconds; negative means the pattern length (notes) or the gate
  double pitch = 0;   // semitones added per repeat
  double gainDb = 0;  // dB added per repeat
};

struct Scatter {
  int count = 0;
  double over = 0;    // copies start at random times in [at, at + over]
  double pitch = 0;   // random transposition within +-pitch semitones
  double gainDb = 0;  // random attenuation within 0..gainDb dB
  double pan = 0;     // random pan within +-pan
};

struct Voice {
  int line = 0;
  Wave wave = Wave::Sine;
  double at = 0;
  double dur = -1;  // gate in seconds; negative until given
  double gain = 1;
  double pan = 0;
  Sweep freq;  // no points when the voice plays a chord or notes
  std::vector<double> chord;
  std::vector<Note> notes;
  double patternBeats = 0;
  double gate = 1;  // share of each note's length that is held
  Envelope env;
  std::vector<Filter> filters;
  double vibratoRate = 0, vibratoDepth = 0;  // Hz, semitones
  double tremoloRate = 0, tremoloDepth = 0;  // Hz, 0..1
  int unison = 1;
  double unisonCents = 0;
  double fmRatio = 0, fmIndex = 0, fmDecay = 0;
  Repeat repeat;
  Scatter scatter;

  // True for the noise waves, which have no pitch.
  bool isNoise() const { return wave == Wave::White || wave == Wave::Pink || wave == Wave::Brown; }
};

struct Sound {
  std::string file;
  double length = 0;  // seconds
  int frames = 0;     // length in samples, rounded to the nearest
  int channels = 1;
  std::uint64_t seed = 1;
  double tempo = 0;  // beats per minute; 0 until given
  int meter = 4;     // beats per bar
  bool loop = false;
  Kind kind = Kind::None;
  double fade = 0.005;
  double reverbSize = 0, reverbMix = 0;
  double echoDelay = 0, echoFeedback = 0, echoMix = 0;
  std::vector<Voice> voices;

  // Seconds per beat at the sound's tempo.
  double beatSeconds() const { return 60.0 / tempo; }
};

// A mistake in a description, with where it is: what() reads "file:line: message".
class DescriptionError : public std::runtime_error {
 public:
  DescriptionError(const std::string& file, int line, const std::string& message);
  const std::string& file() const { return file_; }
  int line() const { return line_; }
  const std::string& message() const { return message_; }

 private:
  std::string file_;
  int line_;
  std::string message_;
};

// Reads a description; file names the source in error messages.
Sound parseDescription(std::string_view text, const std::string& file);

// Reads the description stored at path.
Sound loadDescription(const std::filesystem::path& path);

// The frequency of a note name such as "A4", "C#5" or "Bb3"; 0 when it is not one.
double noteFrequency(std::string_view name);

}  // namespace synth
