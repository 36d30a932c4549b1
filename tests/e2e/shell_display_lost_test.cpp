// The real program in a real X window whose X server goes away while it runs (a desktop session
// ending, a phone's surface lost): the game must end cleanly with the player's data and the trace
// whole, never abort.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "run_game.h"

namespace {

bool haveXvfb() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

// Starts a program with the given environment additions; returns its pid.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, const std::filesystem::path& log) {
  pid_t pid = fork();
  if (pid == 0) {
    for (auto& e : env) putenv(const_cast<char*>(e.c_str()));
    std::FILE* out = std::freopen(log.c_str(), "w", stdout);
    if (out) dup2(fileno(stdout), 2);
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

// Waits for a child up to `seconds`; returns its wait status, or -1 if it is still running.
int waitFor(pid_t pid, double seconds) {
  auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  int status = 0;
  while (std::chrono::steady_clock::now() < end) {
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return -1;
}

std::vector<nlohmann::json> readTrace(const std::filesystem::path& file) {
  std::vector<nlohmann::json> lines;
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line))
    if (!line.empty()) lines.push_back(nlohmann::json::parse(line, nullptr, false));
  return lines;
}

bool traceHas(const std::vector<nlohmann::json>& trace, const std::string& ev, const std::string& scene) {
  for (auto& e : trace)
    if (e.is_object() && e.value("ev", "") == ev && e.value("scene", "") == scene) return true;
  return false;
}

TEST(ShellDisplayLost, TheGameEndsCleanlyWithItsDataSavedWhenTheXServerGoesAway) {
  if (!haveXvfb()) GTEST_SKIP() << "Xvfb is not installed";
  auto dir = e2e::freshDir("display_lost");
  std::string display = ":" + std::to_string(200 + getpid() % 300);
  pid_t x = spawn({"Xvfb", display, "-screen", "0", "540x960x24", "-nolisten", "tcp"}, {}, dir / "xvfb.log");
  std::this_thread::sleep_for(std::chrono::seconds(1));

  // Leaks of a process that leaves on purpose without its destructors are not this test's concern.
  pid_t game = spawn({(e2e::buildDir() / "bloomspa").string(), "--data-dir", (dir / "data").string(), "--trace",
                      (dir / "trace.jsonl").string(), "--ads", "off"},
                     {"DISPLAY=" + display, "SDL_VIDEODRIVER=x11", "SDL_AUDIODRIVER=dummy", "ASAN_OPTIONS=detect_leaks=0"},
                     dir / "game.log");
  // The splash has seeded the progress and the menu is up: the game is well under way.
  bool reachedMenu = false;
  for (int i = 0; i < 600 && !reachedMenu; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    reachedMenu = traceHas(readTrace(dir / "trace.jsonl"), "scene_load", "MainMenu");
    if (waitpid(game, nullptr, WNOHANG) == game) break;
  }
  kill(x, SIGTERM);
  waitpid(x, nullptr, 0);
  int status = waitFor(game, 60);
  if (status == -1) {
    kill(game, SIGKILL);
    waitpid(game, nullptr, 0);
  }
  std::ifstream logFile(dir / "game.log");
  std::string log((std::istreambuf_iterator<char>(logFile)), {});
  ASSERT_TRUE(reachedMenu) << "the game never reached the menu in a window; log:\n" << log;
  ASSERT_NE(status, -1) << "the game did not end after its display went away; log:\n" << log;
  EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status) << "; log:\n" << log;
  EXPECT_EQ(log.find("terminate called"), std::string::npos) << log;

  auto trace = readTrace(dir / "trace.jsonl");
  ASSERT_FALSE(trace.empty());
  for (auto& e : trace) EXPECT_TRUE(e.is_object()) << "a trace line is cut off";
  EXPECT_EQ(trace.back().value("ev", ""), "ended_early");
  std::ifstream settings(dir / "data" / "settings.json");
  auto s = nlohmann::json::parse(settings, nullptr, false);
  ASSERT_TRUE(s.is_object());
  EXPECT_EQ(s.value("Lvl_Comp", 0), 1);
  std::filesystem::remove_all(dir);
}

}  // namespace
