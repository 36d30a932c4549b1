// The game's sound set: every description renders to a clean, quiet-edged sound of the stated
// length at its kind's loudness, that a phone speaker can play; the build wrote the same bytes;
// and the music is long, even, under the effects and seamless at its loop point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>

#include "tests/tools/synth/test_audio.h"
#include "tools/synth/analysis.h"
#include "tools/synth/description.h"
#include "tools/synth/render.h"
#include "tools/synth/wav.h"

namespace fs = std::filesystem;
using namespace synth_test;

namespace {

struct Rendered {
  synth::Sound sound;
  synth::Pcm pcm;
};

// Each description rendered once for all the tests that look at it.
const Rendered& rendered(const fs::path& file) {
  static std::map<fs::path, Rendered> cache;
  auto it = cache.find(file);
  if (it == cache.end()) {
    synth::Sound sound = synth::loadDescription(file);
    it = cache.emplace(file, Rendered{sound, synth::quantise(synth::render(sound))}).first;
  }
  return it->second;
}

// True for the background music, which is long and may be stereo; everything else is an effect.
bool isMusic(const fs::path& file) { return file.stem().string().starts_with("music"); }

// The one music bed the game plays everywhere.
fs::path musicFile() { return sourceDir() / "assets" / "sounds" / "music_calm.sound"; }

std::string stemOf(const testing::TestParamInfo<fs::path>& info) { return info.param.stem().string(); }

class SoundSet : public testing::TestWithParam<fs::path> {};

TEST_P(SoundSet, RendersToTheLengthItsDescriptionStates) {
  const Rendered& r = rendered(GetParam());
  EXPECT_EQ(r.pcm.frames(), expectedFrames(GetParam()));
  EXPECT_EQ(r.pcm.sampleRate, 44100);
  if (isMusic(GetParam())) {
    EXPECT_TRUE(r.pcm.channels == 1 || r.pcm.channels == 2);
  } else {
    EXPECT_EQ(r.pcm.channels, 1) << "effects are mono";
    EXPECT_LE(r.pcm.frames(), long(at(2.5))) << "effects are short";
  }
}

TEST_P(SoundSet, IsAudibleUnclippedAndCentred) {
  const Rendered& r = rendered(GetParam());
  synth::Stats s = synth::measure(r.pcm);
  std::cout << synth::statsLine(GetParam().stem().string(), s) << "\n";
  EXPECT_GT(s.rmsDb, -40.0) << "too quiet to hear";
  EXPECT_LE(s.peakDb, synth::peakCeilingDb + 0.05) << "no headroom left under full scale";
  auto [lo, hi] = std::minmax_element(r.pcm.samples.begin(), r.pcm.samples.end());
  EXPECT_GT(*lo, -32767) << "a sample at full scale";
  EXPECT_LT(*hi, 32767) << "a sample at full scale";
  EXPECT_LT(s.dc, 0.005) << "DC offset";
}

// Every sound says what it is for, and is as loud as that kind is meant to be: within 3 LU of its
// target, which only the peak ceiling may hold it under.
TEST_P(SoundSet, IsAsLoudAsItsKindIsMeantToBe) {
  const Rendered& r = rendered(GetParam());
  ASSERT_NE(r.sound.kind, synth::Kind::None) << "a sound of the game needs a 'kind' line";
  double target = synth::loudnessTarget(r.sound.kind);
  if (r.sound.kind == synth::Kind::Music) {
    EXPECT_NEAR(synth::integratedLoudness(r.pcm), target, 0.5);
    return;
  }
  EXPECT_EQ(isMusic(GetParam()), false) << "only the music is of kind music";
  EXPECT_NEAR(synth::loudestLoudness(r.pcm, r.sound.loop), target, 3.0);
}

// A phone speaker plays little under 300 Hz: an effect that lives down there is thin or gone on a
// phone, so each keeps more than half its energy through a phone-like high-pass.
TEST_P(SoundSet, KeepsMostOfItsEnergyThroughAPhoneSpeaker) {
  if (isMusic(GetParam())) GTEST_SKIP() << "the music may keep a bass under the effects";
  EXPECT_GT(synth::phoneShare(rendered(GetParam()).pcm), 0.5);
}

// A one-shot has died away before its length runs out, so the end is the sound's own, not a cut
// under the last few milliseconds' fade: 20-30 ms before the end it is 40 dB under its loudest.
TEST_P(SoundSet, AOneShotFallsSilentBeforeItEnds) {
  const Rendered& r = rendered(GetParam());
  if (r.sound.loop) GTEST_SKIP() << "a loop has no end";
  std::vector<double> x = channel(r.pcm);
  size_t n = x.size(), w = at(0.01);
  double loudest = 0;
  for (size_t from = 0; from + w <= n; from += w) loudest = std::max(loudest, rms(x, from, from + w));
  EXPECT_LT(db(rms(x, n - 3 * w, n - 2 * w) / loudest), -40.0) << "still sounding when it is cut";
}

TEST_P(SoundSet, StartsAndEndsWithoutAClick) {
  const Rendered& r = rendered(GetParam());
  for (int c = 0; c < r.pcm.channels; ++c) {
    std::vector<double> x = channel(r.pcm, c);
    size_t n = x.size();
    if (!r.sound.loop) {
      EXPECT_LT(std::abs(x.front()), 0.002);
      EXPECT_LT(std::abs(x.back()), 0.002);
      EXPECT_LT(db(peak(x, 0, at(0.00025))), -20.0) << "starts with a click";
      EXPECT_LT(db(peak(x, n - at(0.00025), n)), -20.0) << "ends with a click";
      continue;
    }
    // A loop's wrap point must look like any other moment of it: no bigger step, no jump in level.
    double biggestStep = 0;
    for (size_t i = 1; i < n; ++i) biggestStep = std::max(biggestStep, std::abs(x[i] - x[i - 1]));
    EXPECT_LE(std::abs(x.front() - x.back()), biggestStep);
    double before = db(rms(x, n - at(0.01), n)), after = db(rms(x, 0, at(0.01)));
    if (std::max(before, after) > -40) {
      EXPECT_NEAR(before, after, 6.0) << "the level jumps at the loop point";
    }
  }
}

TEST_P(SoundSet, BuildWroteTheSameSoundAsAValidWav) {
  fs::path wav = buildDir() / "assets" / "sounds" / (GetParam().stem().string() + ".wav");
  ASSERT_TRUE(fs::exists(wav)) << wav << " was not built";
  std::ifstream in(wav, std::ios::binary);
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GE(bytes.size(), 44u);
  auto u32 = [&](size_t o) { return bytes[o] | bytes[o + 1] << 8 | bytes[o + 2] << 16 | std::uint32_t(bytes[o + 3]) << 24; };
  auto u16 = [&](size_t o) { return std::uint32_t(bytes[o] | bytes[o + 1] << 8); };
  auto tag = [&](size_t o) { return std::string(bytes.begin() + long(o), bytes.begin() + long(o) + 4); };
  long frames = expectedFrames(GetParam());
  std::uint32_t channels = isMusic(GetParam()) ? u16(22) : 1;
  EXPECT_EQ(tag(0), "RIFF");
  EXPECT_EQ(u32(4), bytes.size() - 8);
  EXPECT_EQ(tag(8), "WAVE");
  EXPECT_EQ(tag(12), "fmt ");
  EXPECT_EQ(u32(16), 16u);
  EXPECT_EQ(u16(20), 1u) << "PCM";
  EXPECT_EQ(u16(22), channels);
  EXPECT_EQ(u32(24), 44100u);
  EXPECT_EQ(u32(28), 44100u * channels * 2);
  EXPECT_EQ(u16(32), channels * 2);
  EXPECT_EQ(u16(34), 16u);
  EXPECT_EQ(tag(36), "data");
  EXPECT_EQ(u32(40), std::uint32_t(frames) * channels * 2);
  EXPECT_EQ(synth::decodeWav(bytes).frames(), frames);
  EXPECT_TRUE(bytes == synth::encodeWav(rendered(GetParam()).pcm)) << "the build's sound differs from this run's";
}

INSTANTIATE_TEST_SUITE_P(Descriptions, SoundSet, testing::ValuesIn(soundFiles()), stemOf);

// Two effects that are the same waveform (a copied description) would not tell actions apart.
TEST(SoundSetContents, NoTwoEffectsAreCopies) {
  std::vector<std::pair<std::string, std::vector<double>>> effects;
  for (const fs::path& f : soundFiles())
    if (!isMusic(f)) effects.emplace_back(f.stem().string(), channel(rendered(f).pcm));
  for (size_t a = 0; a < effects.size(); ++a)
    for (size_t b = a + 1; b < effects.size(); ++b) {
      const auto& x = effects[a].second;
      const auto& y = effects[b].second;
      size_t n = std::min(x.size(), y.size());
      double xy = 0, xx = 0, yy = 0;
      for (size_t i = 0; i < n; ++i) {
        xy += x[i] * y[i];
        xx += x[i] * x[i];
        yy += y[i] * y[i];
      }
      EXPECT_LT(std::abs(xy) / std::sqrt(xx * yy), 0.9) << effects[a].first << " and " << effects[b].first;
    }
}

TEST(Music, IsALongCalmSeamlessLoop) {
  const Rendered& r = rendered(musicFile());
  synth::Stats s = synth::measure(r.pcm);
  EXPECT_TRUE(r.sound.loop);
  EXPECT_GE(s.seconds, 180.0) << "a level of about 140 s would hear it more than once";
  EXPECT_LT(s.crestDb, 16.0) << "peaks stick out of the music";
  EXPECT_LT(s.highShare, 0.01) << "too much energy above 8 kHz";
  // Calm also means even: no two-second stretch much louder or quieter than the rest.
  std::vector<double> x = channel(r.pcm, 0);
  double loudest = -200, quietest = 0;
  for (size_t from = 0; from + at(2) <= x.size(); from += at(2)) {
    double level = db(rms(x, from, from + at(2)));
    loudest = std::max(loudest, level);
    quietest = std::min(quietest, level);
  }
  EXPECT_LT(loudest - quietest, 8.0);
  EXPECT_NEAR(loudest, s.rmsDb, 4.0);
}

// Heard as a player hears it, over three-second stretches: every one within 2.5 LU of the whole
// loop, the first bars as full as the rest (a start that thins out is heard on every restart),
// and no step where the end runs into the start.
TEST(Music, KeepsAnEvenLoudnessFromItsFirstBarAndAcrossItsSeam) {
  const Rendered& r = rendered(musicFile());
  double whole = synth::integratedLoudness(r.pcm);
  std::vector<double> stretch = synth::loudnessCurve(r.pcm, 3.0, 0.5, true);
  ASSERT_FALSE(stretch.empty());
  for (size_t i = 0; i < stretch.size(); ++i) EXPECT_NEAR(stretch[i], whole, 2.5) << "the stretch from " << i * 0.5 << " s";
  double bar = 4 * r.sound.beatSeconds();
  synth::Pcm opening = r.pcm;
  opening.samples.resize(size_t(std::lround(4 * bar * 44100)) * size_t(r.pcm.channels));
  EXPECT_NEAR(synth::integratedLoudness(opening), whole, 1.0) << "the first four bars";
  // The stretch ending at the seam against the one starting there.
  double after = stretch.front(), before = stretch[stretch.size() - 6];
  EXPECT_NEAR(after, before, 1.5) << "a loudness step at the loop point";
}

// The music is a bed under the effects: about 9 dB under the treatment sounds the player makes
// all the time, and dark where the effects are bright.
TEST(Music, SitsUnderTheEffectsAndOutOfTheirBand) {
  double treatment = 0;
  int count = 0;
  for (const fs::path& f : soundFiles())
    if (rendered(f).sound.kind == synth::Kind::Treatment) {
      treatment += synth::loudestLoudness(rendered(f).pcm, rendered(f).sound.loop);
      ++count;
    }
  ASSERT_GT(count, 0);
  treatment /= count;
  const Rendered& music = rendered(musicFile());
  double under = treatment - synth::integratedLoudness(music.pcm);
  EXPECT_GE(under, 8.0);
  EXPECT_LE(under, 10.0);
  EXPECT_LT(synth::energyShareAbove(music.pcm, 2500), 0.03) << "the music fills the effects' band";
}

}  // namespace
