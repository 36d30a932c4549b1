// Memory against what is shown: the bot plays level 4 alone, then the whole game round twice, each in
// a process of its own, drawing every tenth frame at 540 x 960 as a phone window would. Every drawn
// frame samples the process's resident memory and the bytes of the textures alive; the peak is put
// against the texture bytes at that moment, and the second round's peak against the first's; the
// process's own part of the peak (without the program's and libraries' pages) is printed beside it.
// The program runs from its build folder's bench/ directory (the game's data is one folder up).
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/game_app.h"
#include "engine/core/runtime.h"
#include "engine/render/display.h"
#include "engine/render/renderer.h"

extern char** environ;

namespace {

using namespace engine;
namespace fs = std::filesystem;

fs::path buildRoot() { return fs::canonical("/proc/self/exe").parent_path().parent_path(); }

// Resident memory of this process now, in bytes.
size_t residentBytes() {
  std::ifstream in("/proc/self/statm");
  size_t pages = 0, resident = 0;
  in >> pages >> resident;
  return resident * size_t(sysconf(_SC_PAGESIZE));
}

// The part of it that is the process's own (heap, stacks, anonymous maps), without the pages of
// the program and its libraries, which are shared with other processes and read back from disk.
size_t anonymousBytes() {
  std::ifstream in("/proc/self/status");
  std::string key;
  size_t kb = 0;
  while (in >> key)
    if (key == "RssAnon:" && in >> kb) return kb * 1024;
  return 0;
}

struct Peak {
  size_t resident = 0, textures = 0, anonymous = 0;
};

// One run of the game: from `scene` (empty: a fresh install's start) for `rounds` rounds of the bot.
int play(const std::string& scene, int rounds) {
  auto data = fs::temp_directory_path() / ("bloom_bench_memory_" + std::to_string(::getpid()));
  fs::remove_all(data);
  Peak peaks[2];
  for (int round = 0; round < rounds; ++round) {
    bloom::Options o;
    o.headless = true;
    o.autoplay = true;
    o.scene = scene;
    if (!scene.empty()) o.until = 145;  // the level and its finale
    o.dataDir = data.string();
    o.root = buildRoot().string();
    if (round > 0) fs::remove_all(data / "settings.json");  // the same round again, cache kept
    bloom::GameHost host(o);
    if (host.setUp() != 0) return 1;
    Display display(DisplayOptions{.headless = true, .width = 540, .height = 960});
    Renderer renderer(display, (buildRoot() / "assets/fonts/Quicksand-Bold.ttf").string());
    Runtime& rt = host.runtime();
    Peak& peak = peaks[round];
    size_t atStart = residentBytes();
    rt.addSystem(Phase::Draw, "bench-draw", [&] {
      if (rt.time().frameCount % 10 != 0) return;
      renderer.draw(rt);
      size_t now = residentBytes();
      if (now > peak.resident) peak = {now, renderer.textures().textureBytes(), anonymousBytes()};
    });
    host.loop();
    std::printf("%s round %d: resident at start %.1f MB; peak %.1f MB, textures alive then %.1f MB, ratio %.2f "
                "(%.2f counting only what came after the start)\n",
                scene.empty() ? "whole game" : scene.c_str(), round + 1, atStart / 1e6, peak.resident / 1e6, peak.textures / 1e6,
                double(peak.resident) / double(std::max<size_t>(1, peak.textures)),
                double(peak.resident - std::min(peak.resident, atStart)) / double(std::max<size_t>(1, peak.textures)));
    std::printf("  of the peak, the process's own memory (no program or library pages) %.1f MB, ratio %.2f\n", peak.anonymous / 1e6,
                double(peak.anonymous) / double(std::max<size_t>(1, peak.textures)));
  }
  if (rounds > 1)
    std::printf("growth from round 1 to round 2: %+.1f MB\n", (double(peaks[1].resident) - double(peaks[0].resident)) / 1e6);
  fs::remove_all(data);
  return 0;
}

// Runs this program again with one mode, so each measure has a process of its own.
int child(const char* mode) {
  std::string self = fs::canonical("/proc/self/exe").string();
  char* argv[] = {self.data(), const_cast<char*>(mode), nullptr};
  pid_t pid;
  if (posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv, environ) != 0) return 1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "level4") == 0) return play("Face4_Treatment", 1);
  if (argc > 1 && std::strcmp(argv[1], "rounds") == 0) return play("", 2);
  return child("level4") | child("rounds");
}
