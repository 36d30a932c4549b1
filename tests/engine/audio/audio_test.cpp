#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <vector>

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "tests/support/temp_dir.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The tests that play sound need a device; SDL's silent one serves wherever no other is chosen.
const bool kSilentDevice = ::setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// Writes a mono 16-bit WAV of `seconds` of a quiet tone.
void writeWav(const fs::path& file, double seconds, int rate = 44100) {
  fs::create_directories(file.parent_path());
  int n = int(seconds * rate);
  std::vector<int16_t> samples(n, 1000);
  auto put32 = [](std::FILE* f, uint32_t v) { std::fwrite(&v, 4, 1, f); };
  auto put16 = [](std::FILE* f, uint16_t v) { std::fwrite(&v, 2, 1, f); };
  std::FILE* f = std::fopen(file.c_str(), "wb");
  std::fwrite("RIFF", 1, 4, f);
  put32(f, 36 + n * 2);
  std::fwrite("WAVEfmt ", 1, 8, f);
  put32(f, 16);
  put16(f, 1);
  put16(f, 1);
  put32(f, rate);
  put32(f, rate * 2);
  put16(f, 2);
  put16(f, 16);
  std::fwrite("data", 1, 4, f);
  put32(f, n * 2);
  std::fwrite(samples.data(), 2, n, f);
  std::fclose(f);
}

class AudioTest : public ::testing::Test {
 protected:
  void SetUp() override {
    writeWav(dir / "sounds" / "pop.wav", 0.25);
    Audio::setRoot(dir.string());
  }
  bloomtest::TempDir tmp{"audio_test"};
  fs::path dir = tmp.path();
};

TEST_F(AudioTest, ASourcePlaysForExactlyItsClipsLengthInGameTime) {
  Runtime rt;
  auto& src = rt.activeScene().create("S").addComponent<AudioSource>();
  src.clip = Audio::clip("sounds/pop");
  ASSERT_TRUE(src.clip);
  EXPECT_DOUBLE_EQ(src.clip->length(), 0.25);
  rt.advance(0.1);
  src.play();
  EXPECT_TRUE(src.isPlaying());
  rt.advance(0.2);
  EXPECT_TRUE(src.isPlaying());
  // 0.1 + 0.25 = 0.35: still playing just before, stopped from then on.
  rt.scheduler().at(Clock::Scaled, 0.35 - 1e-9, [&] { EXPECT_TRUE(src.isPlaying()); });
  rt.scheduler().at(Clock::Scaled, 0.35, [&] { EXPECT_FALSE(src.isPlaying()); });
  rt.advance(0.1);
  EXPECT_FALSE(src.isPlaying());
}

TEST_F(AudioTest, LoopingPlaysUntilStoppedAndDisablingStops) {
  Runtime rt;
  auto& obj = rt.activeScene().create("Music");
  auto& src = obj.addComponent<AudioSource>();
  src.clip = Audio::clip("sounds/pop");
  src.loop = true;
  src.play();
  rt.advance(5);
  EXPECT_TRUE(src.isPlaying());
  obj.setActive(false);
  EXPECT_FALSE(src.isPlaying());
}

// The channels the mixer is sounding now.
std::vector<int> soundingChannels() {
  std::vector<int> on;
  for (int c = 0; c < Mix_AllocateChannels(-1); ++c)
    if (Mix_Playing(c)) on.push_back(c);
  return on;
}

// Stopping a sound that is loud at that moment would click if it were cut on the spot: it fades
// out on its channel instead, while the game already counts the source as stopped and a new play
// takes a channel of its own. (The audio thread is held still, so the fade cannot finish while
// the test looks at it.)
TEST_F(AudioTest, StoppingFadesTheChannelOutInsteadOfCuttingIt) {
  writeWav(dir / "sounds" / "long.wav", 2.0);
  Runtime rt;
  if (!Audio::open(true)) GTEST_SKIP() << "no sound device, not even the dummy one";
  auto& src = rt.activeScene().create("S").addComponent<AudioSource>();
  src.clip = Audio::clip("sounds/long");
  SDL_LockAudio();
  src.play();
  std::vector<int> first = soundingChannels();
  ASSERT_EQ(first.size(), 1u);
  src.stop();
  EXPECT_FALSE(src.isPlaying()) << "the game counts it stopped at once";
  EXPECT_EQ(soundingChannels(), first) << "the sound is still fading on its channel";
  EXPECT_EQ(Mix_FadingChannel(first[0]), MIX_FADING_OUT);
  src.play();
  std::vector<int> both = soundingChannels();
  ASSERT_EQ(both.size(), 2u) << "the new play takes another channel";
  src.stop();
  for (int c : both) EXPECT_EQ(Mix_FadingChannel(c), MIX_FADING_OUT) << "channel " << c;
  SDL_UnlockAudio();
  Audio::close();
}

// Music streams from its file rather than taking a channel with the whole track decoded; it
// pauses with the game and fades when stopped, like any other sound.
TEST_F(AudioTest, MusicStreamsBesideTheChannelsAndFadesWhenStopped) {
  writeWav(dir / "sounds" / "tune.wav", 2.0);
  Runtime rt;
  if (!Audio::open(true)) GTEST_SKIP() << "no sound device, not even the dummy one";
  auto& src = rt.activeScene().create("Music").addComponent<AudioSource>();
  src.clip = Audio::clip("sounds/tune");
  src.music = true;
  src.loop = true;
  SDL_LockAudio();
  src.play();
  EXPECT_TRUE(Mix_PlayingMusic());
  EXPECT_TRUE(soundingChannels().empty()) << "no effect channel is taken";
  Audio::setPaused(true);
  EXPECT_TRUE(Mix_PausedMusic());
  Audio::setPaused(false);
  EXPECT_FALSE(Mix_PausedMusic());
  src.play();  // again from the start: halted and restarted, never waiting on a fade
  EXPECT_EQ(Mix_FadingMusic(), MIX_NO_FADING);
  src.stop();
  EXPECT_FALSE(src.isPlaying());
  EXPECT_EQ(Mix_FadingMusic(), MIX_FADING_OUT);
  SDL_UnlockAudio();
  Audio::close();
}

TEST_F(AudioTest, MissingOrEscapingPathsAreErrors) {
  Runtime rt;
  LogCapture log;
  EXPECT_EQ(Audio::clip("sounds/none"), nullptr);
  EXPECT_TRUE(log.contains("no sound 'sounds/none'"));
  for (const char* bad : {"../secret", "/etc/passwd", "sounds/../../x", "a\\b"}) {
    log.clear();
    EXPECT_EQ(Audio::clip(bad), nullptr) << bad;
    EXPECT_TRUE(log.contains("leaves the assets folder")) << bad;
  }
}

// Sounds are confined like sprites: by where the file really is, not by the text of its path.
TEST_F(AudioTest, LinksOutOfTheAssetsFolderAreRefused) {
  Runtime rt;
  bloomtest::TempDir away{"audio_away"};
  writeWav(away.path() / "secret.wav", 0.1);
  writeWav(away.path() / "more" / "tune.wav", 0.1);
  struct LinkCase {
    const char* path;  // the clip path asked for
    std::function<void()> make;
    const char* says;  // nullptr: the clip loads
  };
  std::vector<LinkCase> cases = {
      {"sounds/leak", [&] { fs::create_symlink(away.path() / "secret.wav", dir / "sounds" / "leak.wav"); }, "leads out of the assets folder"},
      {"far/tune", [&] { fs::create_symlink(away.path() / "more", dir / "far"); }, "leads out of the assets folder"},
      {"sounds/alias", [&] { fs::create_symlink("pop.wav", dir / "sounds" / "alias.wav"); }, nullptr},
      {"sounds/pipe", [&] { ASSERT_EQ(::mkfifo((dir / "sounds" / "pipe.wav").c_str(), 0644), 0); }, "no sound 'sounds/pipe'"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.path);
    c.make();
    LogCapture log;
    AudioClipRef clip = Audio::clip(c.path);
    if (!c.says) {
      EXPECT_NE(clip, nullptr);
      EXPECT_TRUE(log.lines().empty());
      continue;
    }
    EXPECT_EQ(clip, nullptr);
    EXPECT_TRUE(log.contains(c.says)) << (log.lines().empty() ? "" : log.lines()[0].text);
  }
}

TEST_F(AudioTest, WavLengthReadsTheDataChunk) {
  writeWav(dir / "sounds" / "long.wav", 1.5, 44100);
  EXPECT_DOUBLE_EQ(Audio::wavLength((dir / "sounds" / "long.wav").string()), 1.5);
  std::FILE* f = std::fopen((dir / "junk.wav").c_str(), "wb");
  std::fputs("not a wav", f);
  std::fclose(f);
  EXPECT_LT(Audio::wavLength((dir / "junk.wav").string()), 0);
}

}  // namespace
