// The real program given bad files and unusable places on its command line: each run ends with
// the exit code and message it should, never hangs, and a damaged settings file never stops the
// game from starting.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "run_game.h"

namespace {

const std::string kBad = "\xef\xbf\xbd";  // U+FFFD, what a byte that is not UTF-8 becomes

struct BadRun {
  const char* what;
  std::function<void(const std::filesystem::path& data)> prepare;  // before the run
  std::vector<std::string> args;                                   // after --data-dir DATA
  int exitCode;
  const char* says;   // in the program's output
  const char* trace;  // in a line of its trace (nullptr: not checked)
};

void writeSettings(const std::filesystem::path& data, const std::string& text) {
  std::filesystem::create_directories(data);
  std::ofstream(data / "settings.json", std::ios::binary) << text;
}

std::vector<BadRun> badRuns(const std::filesystem::path& dir) {
  auto none = [](auto&) {};
  return {
      {"a trace that cannot be written", none, {"--trace", "/dev/full", "--until", "1"}, 1, "the trace /dev/full is incomplete", nullptr},
      {"a recording that cannot be written", none, {"--record", "/dev/full", "--autoplay", "--until", "9"}, 1,
       "the recording /dev/full is incomplete", nullptr},
      {"screenshots into a device", none, {"--screenshots", "/dev/full", "--until", "1"}, 2, "cannot write screenshots into /dev/full", nullptr},
      {"a replay that is a folder", none, {"--replay", dir.string(), "--until", "1"}, 2, "it is a folder", nullptr},
      {"a replay of an endless device", none, {"--replay", "/dev/zero", "--until", "1"}, 2, "it is a character device", nullptr},
      {"a scene name that is not UTF-8", none, {"--scene", "Main\xffMenu", "--until", "1"}, 1, "could not be loaded",
       "unknown scene 'Main\xef\xbf\xbdMenu'"},
      {"settings with a byte that is not UTF-8", [](auto& d) { writeSettings(d, "{\"Lvl_Comp\xff\": 3}"); }, {"--until", "1"}, 0,
       "is damaged", "is damaged: it is not valid JSON"},
      {"settings with a number beyond a double", [](auto& d) { writeSettings(d, "{\"Lvl_Comp\": 1e400}"); }, {"--until", "1"}, 0,
       "is damaged", "is damaged"},
      {"settings nested deep", [](auto& d) { writeSettings(d, "{\"a\": " + std::string(100000, '[') + std::string(100000, ']') + "}"); },
       {"--until", "1"}, 0, "is damaged", "is damaged"},
      {"settings that are a FIFO", [](auto& d) {
         std::filesystem::create_directories(d);
         ::mkfifo((d / "settings.json").c_str(), 0644);
       }, {"--until", "1"}, 0, "it is a FIFO", "it is a FIFO"},
  };
}

TEST(ShellBadInputs, EachBadRunEndsAsItShould) {
  auto dir = e2e::freshDir("shell_bad_inputs");
  int n = 0;
  for (auto& c : badRuns(dir)) {
    SCOPED_TRACE(c.what);
    auto runDir = dir / ("run" + std::to_string(n++));
    std::filesystem::create_directories(runDir);
    c.prepare(runDir / "data");
    std::vector<std::string> args = {"--data-dir", (runDir / "data").string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    auto run = e2e::runGame(runDir, args, 120);
    EXPECT_EQ(run.exitCode, c.exitCode) << run.log;
    EXPECT_NE(run.log.find(c.says), std::string::npos) << run.log;
    if (!c.trace) continue;
    bool found = false;
    for (auto& e : run.events("error")) found = found || e.value("message", "").find(c.trace) != std::string::npos;
    EXPECT_TRUE(found) << "no error event with \"" << c.trace << "\" in the trace";
  }
}

}  // namespace
