// What the sound set costs the build: rendering the three-minute music bed, rendering every
// effect, and measuring the music's loudness (the renderer measures every sound it normalises).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "tools/synth/analysis.h"
#include "tools/synth/description.h"
#include "tools/synth/render.h"

namespace fs = std::filesystem;

namespace {

// BLOOM_SOURCE_DIR, when set, wins over the compiled-in default, so another source tree can be
// measured without a rebuild.
fs::path soundsDir() {
  const char* dir = std::getenv("BLOOM_SOURCE_DIR");
  return fs::path(dir ? dir : BLOOM_SOURCE_DIR_DEFAULT) / "assets" / "sounds";
}

// Takes the .sound files directly in the folder, without descending into subfolders and in no
// guaranteed order. A stem that starts with "music" is skipped, so music_calm.sound stays out.
std::vector<synth::Sound> effects() {
  std::vector<synth::Sound> out;
  for (const auto& e : fs::directory_iterator(soundsDir()))
    if (e.path().extension() == ".sound" && !e.path().stem().string().starts_with("music"))
      out.push_back(synth::loadDescription(e.path()));
  return out;
}

// The description is loaded before the loop, so the time covers rendering alone.
void BM_RenderMusicBed(benchmark::State& state) {
  synth::Sound music = synth::loadDescription(soundsDir() / "music_calm.sound");
  for (auto _ : state) benchmark::DoNotOptimize(synth::render(music));
  state.counters["seconds_of_music"] = music.length;
}
BENCHMARK(BM_RenderMusicBed)->Unit(benchmark::kMillisecond);

// One iteration renders the whole set, so the reported time is a total; divide it by the "effects"
// counter for the mean per effect.
void BM_RenderEveryEffect(benchmark::State& state) {
  std::vector<synth::Sound> all = effects();
  for (auto _ : state)
    for (const synth::Sound& s : all) benchmark::DoNotOptimize(synth::render(s));
  state.counters["effects"] = double(all.size());
}
BENCHMARK(BM_RenderEveryEffect)->Unit(benchmark::kMillisecond);

// The bed is rendered once, untimed, and each iteration measures those same samples.
void BM_MeasureMusicLoudness(benchmark::State& state) {
  synth::Audio music = synth::render(synth::loadDescription(soundsDir() / "music_calm.sound"));
  for (auto _ : state) benchmark::DoNotOptimize(synth::loudestLoudness(music.samples, music.channels, true));
}
BENCHMARK(BM_MeasureMusicLoudness)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
