// The synthesiser's behaviour on small descriptions: pitch, sweeps, filters, envelopes, timing,
// loops, determinism; and the errors a broken description gives.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <unistd.h>

#include "tests/support/temp_dir.h"
#include "tests/tools/synth/test_audio.h"
#include "tools/synth/analysis.h"
#include "tools/synth/description.h"
#include "tools/synth/render.h"
#include "tools/synth/wav.h"

namespace fs = std::filesystem;
using namespace synth_test;

namespace {

// Half a semitone or less is "in tune" for these checks.
double semitonesBetween(double a, double b) { return 12 * std::log2(a / b); }

// A name the parser must refuse carries 0 Hz here. "C" and "C#" lack an octave, "a4" is lower
// case, "H4" is no note letter, "A10" is out of range and "E4x" has a stray tail.
TEST(NoteNames, FollowEqualTemperamentFromA440) {
  struct Case {
    const char* name;
    double hz;
  } cases[] = {{"A4", 440.0}, {"A5", 880.0}, {"C5", 523.2511}, {"F#3", 184.9972}, {"Bb2", 116.5409}, {"C0", 16.3516},
               {"B9", 15804.27}, {"H4", 0}, {"C", 0}, {"C#", 0}, {"A10", 0}, {"a4", 0}, {"E4x", 0}};
  // The tolerance scales with the expected pitch, about 0.0044 Hz at A4. For the refused names it
  // shrinks to zero, so those must return exactly 0.
  for (const Case& c : cases) EXPECT_NEAR(synth::noteFrequency(c.name), c.hz, c.hz * 1e-5) << c.name;
}

// The second argument of at() is the voice's length. With a sweep time of 0 the points spread over
// that length, so three points over 2 s fall at 0, 1 and 2 s.
TEST(Sweeps, PassThroughEvenlySpacedPointsOnTheirCurve) {
  synth::Sweep exp{{300, 1200, 300}, synth::Curve::Exponential, 0};
  synth::Sweep lin{{300, 1200, 300}, synth::Curve::Linear, 0};
  EXPECT_DOUBLE_EQ(exp.at(0, 2), 300);
  EXPECT_DOUBLE_EQ(exp.at(1, 2), 1200);
  EXPECT_DOUBLE_EQ(exp.at(2, 2), 300);
  // Half a second is midway through the first segment: sqrt(300 * 1200) = 600 on the exponential
  // curve, against (300 + 1200) / 2 = 750 on the linear one.
  EXPECT_NEAR(exp.at(0.5, 2), 600, 1e-9) << "halfway up an exponential sweep is the geometric mean";
  EXPECT_NEAR(lin.at(0.5, 2), 750, 1e-9);
  EXPECT_DOUBLE_EQ(lin.at(5, 2), 300) << "holds the last point after the sweep";
  // With a sweep time of 0.5 s, 0.25 s is halfway from 100 to 200. Spreading the points over the
  // 10 s voice instead would give 102.5.
  synth::Sweep timed{{100, 200}, synth::Curve::Linear, 0.5};
  EXPECT_DOUBLE_EQ(timed.at(0.25, 10), 150) << "'over' sets the sweep time, not the voice's length";
}

// Each wave has its own generator, so each is checked for pitch, including frequency modulation
// and detuned unison copies, which must stay centred on the written note.
TEST(Tones, PlayAtTheirPitchOnEveryWave) {
  struct Case {
    const char* voice;
    double hz;
  } cases[] = {{"voice sine\n freq A4", 440}, {"voice triangle\n freq 220", 220}, {"voice square\n freq C5", 523.25},
               {"voice saw\n freq 330 Hz", 330}, {"voice pluck\n freq A3", 220}, {"voice sine\n freq 300\n fm 1 2", 300},
               {"voice saw\n freq 110\n unison 3 8", 110}};
  for (const Case& c : cases) {
    std::vector<double> x = channel(renderText(std::string("length 0.5\n") + c.voice + "\n"));
    // Pitch is read from 50 ms on, past the onset. The 0.15 semitone limit is under 1% in
    // frequency, about 3.8 Hz at A4.
    EXPECT_NEAR(semitonesBetween(estimatePitch(x, at(0.05), at(0.2)), c.hz), 0.0, 0.15) << c.voice;
  }
}

TEST(Tones, SawAndSquareAreBandLimitedAndTriangleStopsBelowTheLimit) {
  // At 3520 Hz the harmonics above Nyquist of a naive saw or square fold back into the audible
  // band below 8 kHz at -21 dB or so; the band-limited waves must keep every such alias 50 dB down.
  const double f = 3520;
  for (const char* wave : {"saw", "square", "triangle"}) {
    bool oddOnly = std::string(wave) != "saw";
    std::vector<double> x = channel(renderText(std::string("length 1\nvoice ") + wave + "\n freq 3520\n"));
    double fundamental = toneAmplitude(x, at(0.1), at(0.9), f);
    int checked = 0;
    for (int k = 2; k < 60; ++k) {
      // Square and triangle have no even harmonics, so there is no alias to look for at those
      // numbers. Harmonics below 22050 Hz are real parts of the wave; at 3520 Hz the first one
      // above is k = 7.
      if ((oddOnly && k % 2 == 0) || k * f < 22050) continue;
      // Sampling folds a frequency into 0 to 22050 Hz. For k = 12, 42240 Hz lies above half the
      // rate and mirrors to 44100 - 42240 = 1860 Hz.
      double alias = std::fmod(k * f, 44100.0);
      if (alias > 22050) alias = 44100 - alias;
      double nearestHarmonic = std::round(alias / f) * f;
      // An alias within 30 Hz of a true harmonic cannot be told apart from it, so measuring there
      // would report the wave's own energy as folding.
      if (alias > 8000 || alias < 100 || std::abs(alias - nearestHarmonic) < 30) continue;
      ++checked;
      EXPECT_LT(db(toneAmplitude(x, at(0.1), at(0.9), alias) / fundamental), -50.0) << wave << " harmonic " << k << " folds to " << alias;
    }
    // Without this the test could pass by skipping all its candidates, for instance after a change
    // of the frequency or the band limits.
    EXPECT_GT(checked, 5) << wave;
  }
}

TEST(Tones, ChordPlaysEachNoteAndNothingBetween) {
  std::vector<double> x = channel(renderText("length 0.5\nvoice sine\n chord C5 G5\n"));
  EXPECT_GT(toneAmplitude(x, at(0.1), at(0.4), 523.25), 0.2);
  EXPECT_GT(toneAmplitude(x, at(0.1), at(0.4), 783.99), 0.2);
  // 659.26 Hz is E5, which lies between the two notes and was not asked for. Its limit is a
  // hundredth of what each real note must reach.
  EXPECT_LT(toneAmplitude(x, at(0.1), at(0.4), 659.26), 0.002);
}

TEST(Sweeps, ExponentialAndLinearSweepsSpendTheirTimeDifferently) {
  // 200 to 2000 Hz over a second: the second half holds sqrt(10) times the first half's cycles on an
  // exponential curve, and 1550 / 650 times on a linear one.
  struct Case {
    const char* curve;
    double ratio;
  } cases[] = {{"exp", std::sqrt(10.0)}, {"lin", 1550.0 / 650.0}};
  for (const Case& c : cases) {
    std::vector<double> x = channel(renderText(std::string("length 1\nvoice sine\n freq 200 -> 2000 ") + c.curve + "\n dur 1\n"));
    // Rising crossings count cycles. The linear sweep averages 650 Hz in its first half and 1550
    // Hz in its second, so about 325 cycles against 775; the exponential one passes 632 Hz at the
    // midpoint, giving about 188 against 594.
    double first = risingCrossings(x, 0, at(0.5)), second = risingCrossings(x, at(0.5), at(1.0));
    EXPECT_NEAR(second / first, c.ratio, 0.05 * c.ratio) << c.curve;
  }
}

// White noise spreads its energy evenly over frequency, so unfiltered it holds (22050 - 4000) /
// 22050 = 0.82 above 4 kHz. The filtered cases are judged against that; the sweeping low-pass must
// land between fully closed and fully open.
TEST(Filters, ShapeTheSpectrumOfWhiteNoise) {
  struct Case {
    const char* filter;
    double from, to;  // the band that must hold the share
    double least, most;
  } cases[] = {{"", 4000, 22050, 0.75, 0.9},
               {"filter lowpass 1000", 4000, 22050, 0, 0.02},
               {"filter highpass 6000", 4000, 22050, 0.95, 1},
               {"filter bandpass 2000 q 4", 1500, 2700, 0.5, 1},
               {"filter lowpass 200 -> 8000 lin", 4000, 22050, 0.2, 0.7}};
  for (const Case& c : cases) {
    synth::Pcm pcm = renderText(std::string("length 1\nvoice white\n ") + c.filter + "\n");
    // The share inside a band is the share above its lower edge less the share above its upper
    // one. With 22050 as the upper edge, half the sample rate, the second term has next to nothing
    // left to take away.
    double share = synth::energyShareAbove(pcm, c.from) - synth::energyShareAbove(pcm, c.to);
    EXPECT_GE(share, c.least) << c.filter;
    EXPECT_LE(share, c.most) << c.filter;
  }
}

// This checks the measuring function on plain tones built by hand, without the renderer, since the
// filter test relies on its figures.
TEST(Analysis, EnergyAboveACutoffSeparatesLowAndHighTones) {
  for (double hz : {1000.0, 12000.0}) {
    synth::Pcm pcm;
    for (int i = 0; i < 44100; ++i) pcm.samples.push_back(std::int16_t(16000 * std::sin(2 * std::numbers::pi * hz * i / 44100)));
    double share = synth::energyShareAbove(pcm, 8000);
    EXPECT_NEAR(share, hz < 8000 ? 0.0 : 1.0, 0.001) << hz;
  }
}

// A sine of `seconds` at `dbfs` peak inside `total` seconds of silence, on the channels asked for.
synth::Pcm sineBurst(double hz, double dbfs, double seconds, double total, int channels, bool rightToo = true) {
  synth::Pcm pcm;
  pcm.channels = channels;
  // The level is a peak, not an RMS: -20 dBFS gives an amplitude of 3276.7.
  double amp = 32767 * std::pow(10.0, dbfs / 20);
  for (int i = 0; i < int(total * 44100); ++i) {
    double v = i < int(seconds * 44100) ? amp * std::sin(2 * std::numbers::pi * hz * i / 44100) : 0;
    pcm.samples.push_back(std::int16_t(std::lround(v)));
    // Stereo samples are interleaved, so a silent right side still needs its zero; leaving it out
    // would shift the left samples into both channels.
    if (channels == 2) pcm.samples.push_back(std::int16_t(rightToo ? std::lround(v) : 0));
  }
  return pcm;
}

// Loudness is read the way a meter reads it: a 1 kHz tone on both speakers reads its own peak
// level, a tone on one speaker 3 dB less, and a burst shorter than the 400 ms window is spread
// over it. A mono sound counts as played on both speakers.
TEST(Analysis, LoudnessReadsKnownTonesLikeAMeter) {
  struct Case {
    const char* what;
    synth::Pcm pcm;
    double lufs;
  } cases[] = {
      {"mono 1 kHz at -20 dBFS", sineBurst(997, -20, 1, 1, 1), -20.0},
      {"mono 1 kHz at -6 dBFS", sineBurst(997, -6, 1, 1, 1), -6.0},
      {"stereo 1 kHz at -20 dBFS on both", sineBurst(997, -20, 1, 1, 2), -20.0},
      {"stereo 1 kHz at -20 dBFS on the left only", sineBurst(997, -20, 1, 1, 2, false), -23.01},
      {"100 ms of -20 dBFS in a second", sineBurst(997, -20, 0.1, 1, 1), -26.02},
      {"200 ms of -20 dBFS, the whole sound", sineBurst(997, -20, 0.2, 0.2, 1), -23.01},
  };
  // One speaker carries half the power of two, hence -3.01 dB. A 100 ms burst fills a quarter of
  // the window, hence -6.02 dB. The 200 ms sound is shorter than the window yet still reads 3.01
  // dB down, so the window must not shrink to fit it.
  for (const Case& c : cases) EXPECT_NEAR(synth::loudestLoudness(c.pcm, false), c.lufs, 0.15) << c.what;
  // The whole-sound measure spreads the same burst over the whole second.
  EXPECT_NEAR(synth::integratedLoudness(sineBurst(997, -20, 0.1, 1, 1)), -30.0, 0.15);
}

// A loop's windows wrap round its end: a burst split across the seam reads as one burst.
TEST(Analysis, ALoopsLoudnessIsMeasuredAcrossItsSeam) {
  synth::Pcm pcm = sineBurst(997, -20, 0.4, 2, 1);
  // The rotation moves the burst's first 0.2 s to the end of the sound and leaves its second 0.2 s
  // at the start. It counts samples, which equal frames only because the sound is mono.
  std::rotate(pcm.samples.begin(), pcm.samples.begin() + 0.2 * 44100, pcm.samples.end());
  EXPECT_NEAR(synth::loudestLoudness(pcm, true), -20.0, 0.15) << "the burst is whole across the seam";
  // Each half fills half of a 400 ms window and so reads about -23.01, just under this limit.
  EXPECT_LT(synth::loudestLoudness(pcm, false), -22.5) << "cut in two halves when not a loop";
  // A window starts every 0.1 s of the 2 s loop, which makes 20. The last three, from 1.7 s on,
  // run past the end and are complete only because they wrap.
  std::vector<double> curve = synth::loudnessCurve(pcm, 0.4, 0.1, true);
  EXPECT_EQ(curve.size(), 20u);
}

// The phone's high-pass keeps what is well above 300 Hz, halves the energy at 300 Hz (a
// Butterworth is 3 dB down at its corner), keeps under a twentieth at 200 Hz (fourth order: 24 dB
// an octave) and all but removes a bass note.
TEST(Analysis, APhoneSpeakerKeepsTheMidsAndDropsTheBass) {
  struct Case {
    double hz, least, most;
  } cases[] = {{100, 0, 0.001}, {200, 0.033, 0.043}, {300, 0.45, 0.55}, {1000, 0.98, 1}, {4000, 0.99, 1}};
  for (const Case& c : cases) {
    // A fourth-order Butterworth high-pass keeps 1 / (1 + (300 / f)^8) of a tone's energy: 0.0375
    // at 200 Hz, 0.5 at 300 Hz and 0.00015 at 100 Hz. The limits in the table bracket these
    // values.
    double share = synth::phoneShare(sineBurst(c.hz, -6, 1, 1, 1));
    EXPECT_GE(share, c.least) << c.hz << " Hz";
    EXPECT_LE(share, c.most) << c.hz << " Hz";
  }
}

// A sound of a kind is brought to its kind's loudness whatever its voices' gains say; a sound so
// spiky that its target would clip it stops at the ceiling instead.
TEST(Loudness, AKindSetsTheLoudnessAndTheCeilingHoldsThePeak) {
  struct Case {
    const char* kind;
    const char* voice;
    // The target is read from the synthesiser, so retuning a kind's loudness does not break this
    // test.
    double lufs;
  } cases[] = {{"ui", "voice sine\n freq 1000\n gain -30dB\n", synth::loudnessTarget(synth::Kind::Ui)},
               {"treatment", "voice pink\n filter bandpass 1200\n", synth::loudnessTarget(synth::Kind::Treatment)},
               {"reward", "voice sine\n freq 880\n gain 0.05\n", synth::loudnessTarget(synth::Kind::Reward)}};
  for (const Case& c : cases) {
    // The voices' own gains are far apart, from -30 dB to none given, so a matching result shows
    // that the kind overrides them.
    synth::Pcm pcm = renderText(std::string("length 1\nkind ") + c.kind + "\n" + c.voice);
    EXPECT_NEAR(synth::loudestLoudness(pcm, false), c.lufs, 0.1) << c.kind;
  }
  // A 1 ms tick in a second of silence would need +20 dB over its peak to reach its target.
  synth::Pcm tick = renderText("length 1\nkind reward\nvoice sine\n freq 2000\n dur 1ms\n");
  EXPECT_NEAR(synth::measure(tick).peakDb, synth::peakCeilingDb, 0.05);
  // Being at the ceiling is not enough, as the target might have been met there too. Landing more
  // than 3 dB short shows that the ceiling decided the level.
  EXPECT_LT(synth::loudestLoudness(tick, false), synth::loudnessTarget(synth::Kind::Reward) - 3);
  // The music is set by its whole length, not its loudest moment.
  synth::Pcm music = renderText("length 4\nkind music\nvoice sine\n freq 440\n dur 1\n");
  // The tone fills one second of four, so the whole-length figure lies about 6 dB below the
  // loudest window. Using the wrong one of the two measures would miss this tolerance by far.
  EXPECT_NEAR(synth::integratedLoudness(music), synth::loudnessTarget(synth::Kind::Music), 0.1);
}

// The release is added after the voice's duration: it starts at 0.5 s and lasts 0.1 s, so 0.525 s
// is a quarter of the way through it and 0.575 s three quarters.
TEST(Envelopes, AdsrHoldsItsSustainLevelAndEndsAfterItsRelease) {
  std::vector<double> x = channel(renderText("length 1\nvoice sine\n freq 1000\n dur 0.5\n env adsr 50ms 50ms 0.25 0.1\n"));
  // The peak window straddles 50 ms, where attack meets decay. Averaging round the peak reads
  // slightly below it, which the 0.5 dB tolerance allows for.
  double top = rms(x, at(0.045), at(0.055)), held = rms(x, at(0.2), at(0.4));
  EXPECT_NEAR(db(held / top), db(0.25), 0.5);
  // The release falls smoothly as (1 - r)^2: a quarter of the way down it is at -5 dB, at
  // three quarters -24 dB, never a step.
  EXPECT_NEAR(db(rms(x, at(0.524), at(0.526)) / held), db(0.5625), 1.0);
  // The squared curve gives (1 - 0.75)^2 = 0.0625 of the sustain level here, about -24 dB. The
  // tolerance is wider because the level changes faster, relative to itself, near the end.
  EXPECT_NEAR(db(rms(x, at(0.574), at(0.576)) / held), db(0.0625), 1.5);
  EXPECT_LT(db(rms(x, at(0.62), at(0.99))), -80.0) << "silent after the release";
}

TEST(Envelopes, ExpFallsSixtyDecibelsOverItsDecayTime) {
  std::vector<double> x = channel(renderText("length 1\nvoice sine\n freq 1000\n env exp 1ms 0.5\n"));
  // Sixty decibels over 0.5 s is 120 dB a second, so two windows 0.2 s apart must differ by 24 dB.
  // Comparing two points of the decay cancels the overall level.
  EXPECT_NEAR(db(rms(x, at(0.29), at(0.31)) / rms(x, at(0.09), at(0.11))), -24.0, 1.0);
  EXPECT_LT(db(rms(x, at(0.55), at(0.99))), -80.0);
}

TEST(Modulation, TremoloDipsTheLevelAndVibratoBendsThePitch) {
  std::vector<double> t = channel(renderText("length 1\nvoice sine\n freq 1000\n tremolo 2 1\n"));
  // A 2 Hz tremolo at full depth is at its lowest after half a period, 0.25 s, and back at full
  // level at 0.5 s.
  EXPECT_LT(db(rms(t, at(0.245), at(0.255)) / rms(t, at(0.49), at(0.51))), -30.0);
  std::vector<double> v = channel(renderText("length 1\nvoice sine\n freq 440\n vibrato 1 1\n"));
  // One vibrato cycle a second peaks at 0.25 s and bottoms at 0.75 s, where the pitch is nearly
  // still. One semitone each way makes the two semitones expected between them.
  double high = estimatePitch(v, at(0.22), at(0.28)), low = estimatePitch(v, at(0.72), at(0.78));
  EXPECT_NEAR(semitonesBetween(high, low), 2.0, 0.3);
}

TEST(Timing, NotesFollowTheTempoAndRestsAreSilent) {
  // At 120 beats a minute a beat lasts 0.5 s: C5 from 0, the rest from 0.5 and E5 from 1.0 s. The
  // short release keeps C5 from ringing into the window where the rest is measured.
  std::vector<double> x = channel(renderText("length 1.5\ntempo 120\nvoice sine\n notes C5:1 r:1 E5:1\n env adsr 5ms 0 1 5ms\n"));
  EXPECT_NEAR(semitonesBetween(estimatePitch(x, at(0.1), at(0.3)), 523.25), 0.0, 0.1);
  EXPECT_LT(db(rms(x, at(0.53), at(0.98))), -60.0);
  EXPECT_NEAR(semitonesBetween(estimatePitch(x, at(1.1), at(1.3)), 659.26), 0.0, 0.1);
}

TEST(Timing, RepeatsStartAtTheirOffsets) {
  std::vector<double> x = channel(renderText("length 1\nvoice sine\n freq 600\n at 0.2\n dur 0.1\n repeat 3 every 0.25\n"));
  // The comparison is exact, so the output must be digital silence before the first start, with no
  // dither or noise floor.
  EXPECT_EQ(peak(x, 0, at(0.199)), 0.0);
  for (double start : {0.2, 0.45, 0.7}) {
    EXPECT_GT(db(rms(x, at(start + 0.01), at(start + 0.09))), -10.0) << start;
    // This window opens 30 ms after a 0.1 s note ends and closes 10 ms before the next start,
    // which is 0.25 s after the last.
    EXPECT_LT(db(rms(x, at(start + 0.13), at(start + 0.24))), -50.0) << start;
  }
}

TEST(Timing, HeaderTimesMayUseBarsBeforeTheTempoLine) {
  // The length line comes before the meter and tempo it depends on, so bars can be turned into
  // time only once the header has been read: 2 bars of 3 beats at 0.5 s make 3 s.
  synth::Sound s = synth::parseDescription("length 2 bars\nmeter 3\ntempo 120\nvoice sine\n freq 440\n", "x.sound");
  EXPECT_EQ(s.frames, 3 * 44100);
}

TEST(Loops, TailsWrapToTheStartInsteadOfBeingCut) {
  const char* voice = "voice sine\n freq 500\n at 0.8\n dur 0.4\n";
  std::vector<double> looped = channel(renderText(std::string("length 1\nloop\n") + voice));
  std::vector<double> cut = channel(renderText(std::string("length 1\n") + voice));
  // The voice runs from 0.8 to 1.2 s, so its last 0.2 s lands at the start of the one-second loop.
  EXPECT_GT(db(rms(looped, at(0.01), at(0.19))), -10.0);
  // Without the loop line the same overhang must be dropped, leaving nothing at all before the
  // voice starts.
  EXPECT_EQ(peak(cut, 0, at(0.79)), 0.0);
}

TEST(Room, ReverbAndEchoRingOnAfterTheVoiceEnds) {
  // With its 5 ms release the blip is over shortly after 0.1 s, so whatever is heard in the later
  // windows comes from the room effects.
  const char* blip = "voice sine\n freq 800\n dur 0.1\n env adsr 2ms 0 1 5ms\n";
  std::vector<double> dry = channel(renderText(std::string("length 1\n") + blip));
  std::vector<double> wet = channel(renderText(std::string("length 1\nreverb 0.5 0.3\n") + blip));
  std::vector<double> echo = channel(renderText(std::string("length 1\necho 0.3 0.5 0.5\n") + blip));
  EXPECT_LT(db(rms(dry, at(0.3), at(0.5))), -90.0);
  EXPECT_GT(db(rms(wet, at(0.3), at(0.5))), -70.0);
  // The first echo value is the delay: a copy of the 0.1 s blip starts at 0.3 s, and the window
  // stays inside it.
  EXPECT_GT(db(rms(echo, at(0.31), at(0.39))), -20.0) << "first echo";
  EXPECT_LT(db(rms(echo, at(0.15), at(0.28))), -60.0) << "nothing between the blip and its echo";
}

TEST(Mixing, PanPlacesAVoiceAndGainsAreRelative) {
  synth::Pcm left = renderText("length 0.5\nchannels 2\nvoice sine\n freq 440\n pan -1\n");
  EXPECT_GT(peak(channel(left, 0), 0, left.frames()), 0.5);
  // A voice panned hard left must leave the right channel at exact zero, not merely quiet.
  EXPECT_EQ(peak(channel(left, 1), 0, left.frames()), 0.0);
  // Every sound is normalised, so only the balance between voices changes with their gains.
  const char* two = "length 0.5\nvoice sine\n freq 440\n gain %s\nvoice sine\n freq 1320\n gain -12dB\n";
  // The text is used as a format with one gain to fill in. It is under 80 characters, so 200 bytes
  // leave room for either value.
  char loud[200], quiet[200];
  std::snprintf(loud, sizeof loud, two, "1");
  std::snprintf(quiet, sizeof quiet, two, "0.25");
  std::vector<double> a = channel(renderText(loud)), b = channel(renderText(quiet));
  double balanceA = toneAmplitude(a, at(0.1), at(0.4), 1320) / toneAmplitude(a, at(0.1), at(0.4), 440);
  double balanceB = toneAmplitude(b, at(0.1), at(0.4), 1320) / toneAmplitude(b, at(0.1), at(0.4), 440);
  EXPECT_NEAR(db(balanceA), -12.0, 0.3);
  // A gain of 0.25 is -12.04 dB, so the two voices end up level even though the first voice's gain
  // changed and the second's did not.
  EXPECT_NEAR(db(balanceB), 0.0, 0.3);
  // This description names no kind, so its level is set by peak and not by loudness.
  EXPECT_NEAR(db(peak(a, 0, a.size())), synth::peakLevelDb, 0.05);
}

TEST(Determinism, TheSeedAloneDecidesTheRandomness) {
  // Returning the 16-bit samples makes the comparisons below exact: one differing sample counts as
  // a difference.
  auto render = [](const char* voice, int seed) {
    return renderText("length 0.3\nseed " + std::to_string(seed) + "\n" + voice).samples;
  };
  for (const char* voice : {"voice pink\n", "voice sine\n freq 300\n env exp 1ms 20ms\n scatter 4 over 0.2\n",
                            "voice saw\n freq 300\n unison 3 10\n", "voice pluck\n freq 300\n"}) {
    EXPECT_EQ(render(voice, 1), render(voice, 1)) << voice;
    // Each of these voices draws on the seed in its own way: noise, scattered grains, unison
    // voices and the pluck. One that ignored it would give equal samples here.
    EXPECT_NE(render(voice, 1), render(voice, 2)) << voice;
  }
  const char* plain = "voice sine\n freq 300\n";
  EXPECT_EQ(render(plain, 1), render(plain, 2)) << "a voice without randomness ignores the seed";
}

TEST(Wav, EncodesAndDecodesAndRefusesBrokenFiles) {
  synth::Pcm pcm;
  pcm.channels = 2;
  // Three stereo frames, 12 bytes of data, including both ends of the 16-bit range, where a slip
  // in sign or byte order would show.
  pcm.samples = {0, 1, -1, 32767, -32768, 1234};
  std::vector<std::uint8_t> good = synth::encodeWav(pcm);
  EXPECT_EQ(synth::decodeWav(good).samples, pcm.samples);
  struct Case {
    const char* what;
    // Offsets are into the plain 44-byte WAV header: 20 is the format tag, 34 the bits per sample
    // and 40 the low byte of the data size. If the encoder wrote extra chunks before the data,
    // these would point elsewhere.
    size_t offset;
    std::uint8_t value;
    size_t cut;
    const char* message;
  } cases[] = {{"not RIFF", 0, 'X', 0, "not a RIFF WAVE"},
               {"8-bit", 34, 8, 0, "not 16-bit"},
               {"compressed", 20, 3, 0, "not PCM"},
               {"truncated", 0, 'R', 4, "RIFF size"},
               {"partial frame", 40, 10, 0, "partial frame"},
               {"data past the end", 41, 1, 0, "past the end"}};
  for (const Case& c : cases) {
    std::vector<std::uint8_t> bad = good;
    // The truncated case writes back the 'R' already there, so only its cut matters. A data size
    // of 10 is no multiple of the 4-byte frame, and a 1 at offset 41 adds 256 to the size, far
    // more than the 12 bytes present.
    bad[c.offset] = c.value;
    bad.resize(bad.size() - c.cut);
    try {
      synth::decodeWav(bad);
      ADD_FAILURE() << c.what << " was accepted";
    } catch (const synth::WavError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
}

struct BrokenDescription {
  const char* text;
  // Lines count from 1. A fault that shows only once a voice is complete, such as a missing pitch,
  // is reported on the line that opens the voice, and a missing length on the last line.
  int line;
  // Only a fragment of the message, so wording around it may change without touching the table.
  const char* message;
};

TEST(Errors, EachBrokenDescriptionNamesItsFileLineAndWhatWasExpected) {
  const BrokenDescription cases[] = {
      {"length 0.5\nvoice sine\n  frq 440\n", 3, "unknown keyword 'frq'; expected one of: at, chord"},
      {"length 0.5\nvoice sine\n  freq H5\n", 3, "a note name like C5 or F#3, got 'H5'"},
      {"length abc\nvoice sine\n freq 440\n", 1, "expected the sound's length (a time such as"},
      {"# no length\nvoice sine\n freq 440\n", 3, "ends without a 'length' line"},
      {"length 1\n freq 440\n", 2, "'freq' belongs to a voice"},
      {"length 1\nvoice sine\n notes C5:1\n", 3, "need a 'tempo' line"},
      {"length 1\ntempo 120\nvoice sine\n notes C5:1 D5:1 E5:1 | F5:1\n", 4, "bar check '|' falls 3 beats into a bar of 4"},
      {"length 1\ntempo 120\nvoice sine\n notes C5:x\n", 4, "a length in beats"},
      {"length 1\ntempo 120\nvoice sine\n notes C5+Q2:1\n", 4, "got 'Q2'"},
      {"length 1\nvoice kazoo\n", 2, "unknown wave 'kazoo'"},
      {"length 1\nvoice sine\n freq 440\n env adsr 0.01 0.1 0.5\n", 4, "'env' expects the release time but the line ends"},
      {"length 1\nvoice sine\n freq 440\n freq 880\n", 4, "'freq' is given twice (first on line 3)"},
      {"length 1\nvoice sine\n freq 30000\n", 3, "between 20 Hz and"},
      {"length 1\nvoice pink\n freq 440\n", 3, "a pink voice has no pitch"},
      {"length 1\nvoice sine\n freq 440\n pan 0.5\n", 4, "needs 'channels 2'"},
      {"length 1\nvoice sine\n freq 440\n gain loud\n", 4, "expected the gain"},
      {"length 1\nvoice sine\n at 2\n freq 440\n", 2, "starts at 2 s, after the sound ends"},
      {"length 1\nvoice sine\n freq 440\nlength 2\n", 4, "'length' belongs before the first voice"},
      {"length 1\nvoice sine\n freq 440\n filter lowpass 800 q\n", 4, "'filter' expects the filter's q"},
      {"length 1\nvoice saw\n", 2, "a saw voice needs a pitch"},
      {"length 2 bars\nvoice sine\n freq 440\n", 1, "in bars needs a 'tempo' line"},
      {"length 1\nvoice sine\n freq 440 loud\n", 3, "unexpected 'loud'"},
      {"length 1\nvoice sine\n freq 440\n repeat 3\n", 2, "needs 'every TIME'"},
      {"length 1\nvoice saw\n freq 440\n fm 2 1\n", 4, "'fm' works on sine voices only"},
      {"length 1\nvoice sine\n freq 440\n env adsr 0 0.1 0.5 0.1\n", 4, "the attack time must be between 0.0005 s"},
      {"length 1\nvoice sine\n freq 440\n chord C4 E4\n", 4, "'chord' and 'freq' both give this voice's pitch"},
      {"length 1\nvoice sine\n freq 440\n at 3 parsecs\n", 4, "unexpected 'parsecs'"},
      {"length 1\nvoice sine\n freq 440\n dur 5 fortnights\n", 4, "unexpected 'fortnights'"},
      {"length 1\nvoice sine\n freq 440\n at 3xyz\n", 4, "unknown unit 'xyz'"},
      {"length 1\nchannels 3\nvoice sine\n freq 440\n", 2, "channel count (1 or 2) must be between 1 and 2"},
      {"length 1\n", 1, "has no voices"},
      {"length 1\nkind loud\nvoice sine\n freq 440\n", 2, "unknown kind 'loud'; expected ui, treatment, reward or music"},
  };
  for (const BrokenDescription& c : cases) {
    try {
      synth::parseDescription(c.text, "bad.sound");
      // Reached only when the parser did not throw; the text is printed because the cases have no
      // names.
      ADD_FAILURE() << "accepted:\n" << c.text;
    } catch (const synth::DescriptionError& e) {
      std::string what = e.what();
      EXPECT_EQ(e.line(), c.line) << what;
      // Searching backwards from position 0 can match only at the start, so this demands the file
      // and line as a prefix. It is checked apart from line() because the two could disagree.
      EXPECT_EQ(what.rfind("bad.sound:" + std::to_string(c.line) + ": ", 0), 0u) << what;
      EXPECT_NE(what.find(c.message), std::string::npos) << "expected \"" << c.message << "\" in: " << what;
    }
  }
}

// Runs the tool as the build does and returns its exit status, with its error output in err.
int runTool(const std::string& args, std::string& err) {
  // The process id keeps test processes running at the same time from overwriting each other's
  // error output.
  fs::path errFile = fs::temp_directory_path() / ("bloom_synth_err_" + std::to_string(getpid()));
  // The caller must quote its own paths, as args goes to the shell unchanged. Compare the result
  // with zero only: on POSIX it is a wait status, not the plain exit code.
  int status = std::system((std::string("\"") + BLOOM_SYNTH_EXE + "\" " + args + " 2> \"" + errFile.string() + "\"").c_str());
  std::ifstream in(errFile);
  std::stringstream text;
  text << in.rdbuf();
  err = text.str();
  fs::remove(errFile);
  return status;
}

TEST(Errors, TheToolFailsTheBuildWithTheFileAndLine) {
  bloomtest::TempDir dir("synth_test");
  std::ofstream(dir / "bad.sound") << "# a broken one\nlength 0.2\nvoice sine\n  freq 440\n  env adsr 0.01 0.1\n";
  std::ofstream(dir / "good.sound") << "length 0.2\nvoice sine\n  freq 440\n";
  std::string err;
  EXPECT_NE(runTool("\"" + (dir / "bad.sound").string() + "\" \"" + (dir / "bad.wav").string() + "\"", err), 0);
  EXPECT_NE(err.find("bad.sound:5: error: 'env' expects the sustain level"), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(dir / "bad.wav"));
  // The second argument names a folder that does not exist yet; the tool has to create it and name
  // the result after the description.
  EXPECT_EQ(runTool("\"" + (dir / "good.sound").string() + "\" \"" + (dir / "out").string() + "\"", err), 0) << err;
  // 0.2 s at 44100 samples a second is 8820 frames.
  EXPECT_EQ(synth::readWav(dir / "out" / "good.wav").frames(), 8820);
}

}  // namespace
