#include "tools/synth/render.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "tools/synth/analysis.h"
#include "tools/synth/dsp.h"

namespace synth {

namespace {

// One sounding of a voice: a note, a repeat or a scattered copy.
struct Event {
  double start = 0;
  double gate = 0;
  std::vector<double> freqs;  // empty for noise
  double pitch = 1;           // transposition factor
  double gain = 1;
  double pan = 0;
  std::uint64_t seed = 0;
};

// Semitones to a frequency factor.
double semitones(double s) { return std::exp2(s / 12.0); }

// Decibels to a gain factor.
double decibels(double db) { return std::pow(10.0, db / 20.0); }

// How long a voice without notes is held: its dur, its decay, or until the sound ends.
double voiceGate(const Sound& s, const Voice& v) {
  if (v.dur >= 0) return v.dur;
  if (v.env.kind == EnvelopeKind::Exp) return v.env.attack + v.env.decay;
  if (s.loop) return s.length - v.at;
  return std::max(0.001, s.length - v.at - v.env.release);
}

// The voice's own soundings before repeats and scattering: one per note, or one in all.
std::vector<Event> baseEvents(const Sound& s, const Voice& v) {
  std::vector<Event> events;
  if (!v.notes.empty()) {
    double spb = s.beatSeconds();
    for (const Note& n : v.notes)
      events.push_back({v.at + n.beat * spb, n.beats * spb * v.gate, n.freqs, 1.0, n.velocity, v.pan, 0});
    return events;
  }
  Event e{v.at, voiceGate(s, v), {}, 1.0, 1.0, v.pan, 0};
  if (!v.chord.empty()) e.freqs = v.chord;
  else if (!v.freq.points.empty()) e.freqs = {v.freq.points[0]};
  events.push_back(e);
  return events;
}

// Repeats every event count times, stepping time, pitch and gain.
std::vector<Event> repeatEvents(const Sound& s, const Voice& v, const std::vector<Event>& base) {
  const Repeat& r = v.repeat;
  double period = r.every >= 0 ? r.every : v.notes.empty() ? base.front().gate : v.patternBeats * s.beatSeconds();
  std::vector<Event> out;
  for (int k = 0; k < r.count; ++k)
    for (Event e : base) {
      e.start += k * period;
      e.pitch *= semitones(k * r.pitch);
      e.gain *= decibels(k * r.gainDb);
      out.push_back(e);
    }
  return out;
}

// Replaces every event with copies at seeded random times, pitches, gains and pans.
std::vector<Event> scatterEvents(const Sound& s, const Voice& v, size_t voiceIndex, const std::vector<Event>& in) {
  const Scatter& sc = v.scatter;
  if (sc.count <= 0) return in;
  Random rng(mixSeed(s.seed, 1000 + voiceIndex));
  std::vector<Event> out;
  for (const Event& base : in)
    for (int c = 0; c < sc.count; ++c) {
      Event e = base;
      e.start += rng.uniform() * sc.over;
      e.pitch *= semitones(rng.bipolar() * sc.pitch);
      e.gain *= decibels(-rng.uniform() * sc.gainDb);
      e.pan = std::clamp(e.pan + rng.bipolar() * sc.pan, -1.0, 1.0);
      out.push_back(e);
    }
  return out;
}

// Every sounding of a voice, each with its own noise seed.
std::vector<Event> voiceEvents(const Sound& s, const Voice& v, size_t voiceIndex) {
  std::vector<Event> events = scatterEvents(s, v, voiceIndex, repeatEvents(s, v, baseEvents(s, v)));
  for (size_t i = 0; i < events.size(); ++i) events[i].seed = mixSeed(mixSeed(s.seed, voiceIndex), i);
  return events;
}

// The pitch factor over an event: the voice's sweep, its vibrato and the event's transposition.
std::vector<double> pitchCurve(const Voice& v, const Event& e, size_t n) {
  std::vector<double> ratio(n, e.pitch);
  bool sweeps = v.freq.moves();
  if (!sweeps && v.vibratoDepth <= 0) return ratio;
  for (size_t i = 0; i < n; ++i) {
    double t = double(i) / sampleRate;
    if (sweeps) ratio[i] *= v.freq.at(t, e.gate) / v.freq.points[0];
    if (v.vibratoDepth > 0) ratio[i] *= semitones(v.vibratoDepth * sineCycle(v.vibratoRate * t));
  }
  return ratio;
}

// Sums the event's oscillators (every chord note times every unison copy) into buf.
void addTones(const Voice& v, const Event& e, std::vector<double>& buf) {
  std::vector<double> ratio = pitchCurve(v, e, buf.size());
  double lowest = *std::min_element(ratio.begin(), ratio.end());
  Random rng(e.seed);
  int copies = int(e.freqs.size()) * v.unison;
  bool randomPhase = copies > 1;
  // The modulation index falls by a running product: -60 dB after fmDecay seconds.
  double indexStep = v.fmDecay > 0 ? std::pow(10.0, -3.0 / (v.fmDecay * sampleRate)) : 1.0;
  for (double f : e.freqs)
    for (int u = 0; u < v.unison; ++u) {
      double cents = v.unison > 1 ? v.unisonCents * (2.0 * u / (v.unison - 1) - 1.0) : 0.0;
      double base = f * std::exp2(cents / 1200.0);
      double phase = randomPhase ? rng.uniform() : 0.0;
      if (v.wave == Wave::Pluck) {
        PluckString string(base * lowest, base * ratio[0], rng);
        for (size_t i = 0; i < buf.size(); ++i) buf[i] += string.next(std::min(base * ratio[i], maxFrequency));
      } else if (v.fmIndex > 0) {
        Oscillator(v.wave, phase).addModulatedTo(buf.data(), base, ratio.data(), buf.size(), v.fmRatio,
                                                 v.fmIndex / (2.0 * std::numbers::pi), indexStep);
      } else {
        Oscillator(v.wave, phase).addTo(buf.data(), base, ratio.data(), buf.size());
      }
    }
  double scale = 1.0 / std::sqrt(double(std::max(copies, 1)));
  for (double& x : buf) x *= scale;
}

// Fills buf with the event's noise.
void addNoise(const Voice& v, const Event& e, std::vector<double>& buf) { Noise(v.wave, e.seed).addTo(buf.data(), buf.size()); }

// Runs buf through the voice's filters; sweeping cutoffs are refreshed every 8 samples.
void applyFilters(const Voice& v, const Event& e, std::vector<double>& buf) {
  constexpr size_t chunk = 8;
  for (const Filter& f : v.filters) {
    SvfFilter filter(f.kind, f.q);
    filter.setCutoff(f.cutoff.points[0] * e.pitch);
    if (!f.cutoff.moves()) {
      filter.process(buf.data(), buf.size());
      continue;
    }
    for (size_t i = 0; i < buf.size(); i += chunk) {
      filter.setCutoff(f.cutoff.at(double(i) / sampleRate, e.gate) * e.pitch);
      filter.process(buf.data() + i, std::min(chunk, buf.size() - i));
    }
  }
}

// Shapes buf by the envelope, the tremolo and the gains.
void applyLevel(const Voice& v, const Event& e, std::vector<double>& buf) {
  std::vector<double> env = envelopeCurve(v.env, e.gate, buf.size());
  double gain = v.gain * e.gain;
  double* out = buf.data();
  const double* level = env.data();
  for (size_t i = 0; i < buf.size(); ++i) out[i] *= level[i] * gain;
  if (v.tremoloDepth <= 0) return;
  for (size_t i = 0; i < buf.size(); ++i)
    out[i] *= 1.0 - v.tremoloDepth * (0.5 - 0.5 * sineCycle(v.tremoloRate * double(i) / sampleRate + 0.25));
}

// Adds buf into the mix at the event's start: wrapped round in a loop, cut at the end otherwise.
void mixInto(const Sound& s, const Event& e, const std::vector<double>& buf, Audio& mix) {
  long start = std::lround(e.start * sampleRate);
  double gains[2] = {1.0, 1.0};
  if (mix.channels == 2) {
    double angle = (e.pan + 1.0) * std::numbers::pi / 4.0;
    gains[0] = std::cos(angle);
    gains[1] = std::sin(angle);
  }
  long frames = mix.frames();
  long at = s.loop ? start % frames : start;
  double* out = mix.samples.data();
  const int channels = mix.channels;
  for (size_t i = 0; i < buf.size(); ++i, ++at) {
    if (at >= frames) {
      if (!s.loop) break;
      at = 0;
    }
    for (int c = 0; c < channels; ++c) out[at * channels + c] += buf[i] * gains[c];
  }
}

// Renders one event of a voice into the mix.
void renderEvent(const Sound& s, const Voice& v, const Event& e, Audio& mix) {
  long start = std::lround(e.start * sampleRate);
  if (!s.loop && start >= mix.frames()) return;
  size_t n = size_t(std::ceil(envelopeLength(v.env, e.gate) * sampleRate)) + 1;
  if (!s.loop) n = std::min(n, size_t(mix.frames() - start));
  std::vector<double> buf(n, 0.0);
  if (v.isNoise()) addNoise(v, e, buf);
  else addTones(v, e, buf);
  applyFilters(v, e, buf);
  applyLevel(v, e, buf);
  mixInto(s, e, buf, mix);
}

// Echo, room and DC removal on one channel's samples.
struct MasterChain {
  const Sound& sound;
  Reverb reverb;
  Echo echo;
  DcBlocker dc;

  MasterChain(const Sound& s, int c)
      : sound(s), reverb(s.reverbSize, c * 23), echo(s.echoDelay > 0 ? s.echoDelay : 0.1, s.echoFeedback) {}

  // Processes a block in place.
  void process(std::vector<double>& x) {
    if (sound.echoMix > 0) echo.mixInto(x.data(), x.size(), sound.echoMix);
    if (sound.reverbMix > 0) reverb.mixInto(x.data(), x.size(), sound.reverbMix);
    dc.process(x.data(), x.size());
  }
};

// Runs the master chain per channel. A loop first runs it over its own last seconds, so the tails
// at its end ring on into its start and the wrap point is seamless.
void applyMaster(const Sound& s, Audio& mix) {
  constexpr long warmSeconds = 6;
  long frames = mix.frames();
  for (int c = 0; c < mix.channels; ++c) {
    MasterChain chain(s, c);
    std::vector<double> x(static_cast<size_t>(frames));
    for (long i = 0; i < frames; ++i) x[i] = mix.samples[size_t(i) * mix.channels + c];
    if (s.loop) {
      std::vector<double> warm(static_cast<size_t>(warmSeconds * sampleRate));
      long offset = frames - long(warm.size()) % frames;
      for (size_t k = 0; k < warm.size(); ++k) warm[k] = x[(offset + long(k)) % frames];
      chain.process(warm);
    }
    chain.process(x);
    for (long i = 0; i < frames; ++i) mix.samples[size_t(i) * mix.channels + c] = x[i];
  }
}

// Raised-cosine fades at both ends, so a one-shot starts and stops without a click.
void applyFades(const Sound& s, Audio& mix) {
  int n = std::max(1, int(std::lround(s.fade * sampleRate)));
  int frames = mix.frames();
  for (int i = 0; i < n && i < frames; ++i) {
    double g = 0.5 - 0.5 * std::cos(std::numbers::pi * i / n);
    for (int c = 0; c < mix.channels; ++c) {
      mix.samples[size_t(i) * mix.channels + c] *= g;
      mix.samples[size_t(frames - 1 - i) * mix.channels + c] *= g;
    }
  }
}

// Scales the mix to its kind's loudness, its peak kept under the ceiling; a sound of no kind
// has its peak put at the standard level.
void normalise(const Sound& s, Audio& mix) {
  double peak = 0;
  for (double x : mix.samples) peak = std::max(peak, std::abs(x));
  if (peak < 1e-9) throw std::runtime_error(s.file + ": the sound renders to silence; check its voices' times and gains");
  double scale = decibels(peakLevelDb) / peak;
  if (s.kind != Kind::None) {
    double loudness = s.kind == Kind::Music ? wholeLoudness(mix.samples, mix.channels)
                                            : loudestLoudness(mix.samples, mix.channels, s.loop);
    scale = std::min(decibels(loudnessTarget(s.kind) - loudness), decibels(peakCeilingDb) / peak);
  }
  for (double& x : mix.samples) x *= scale;
}

}  // namespace

double loudnessTarget(Kind kind) {
  switch (kind) {
    case Kind::Ui: return -20.0;
    case Kind::Treatment: return -17.0;
    case Kind::Reward: return -15.0;
    case Kind::Music: return -26.0;
    case Kind::None: break;
  }
  return 0.0;
}

Audio render(const Sound& sound) {
  Audio mix;
  mix.channels = sound.channels;
  mix.samples.assign(size_t(sound.frames) * sound.channels, 0.0);
  for (size_t vi = 0; vi < sound.voices.size(); ++vi) {
    const Voice& v = sound.voices[vi];
    for (const Event& e : voiceEvents(sound, v, vi)) renderEvent(sound, v, e, mix);
  }
  applyMaster(sound, mix);
  if (!sound.loop) applyFades(sound, mix);
  normalise(sound, mix);
  return mix;
}

}  // namespace synth
