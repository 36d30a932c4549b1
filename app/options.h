#pragma once
#include <optional>
#include <string>
#include <vector>

namespace bloom {

// The command line of build/bloomspa.
struct Options {
  bool headless = false;
  bool autoplay = false;
  bool fullscreen = false;
  bool help = false;
  bool ads = true;
  bool traceSteps = false;  // the trace also tells each routine step (sounds, tweens, switches ...)
  std::string dataDir;
  std::string tracePath;
  std::string screenshotDir;
  std::string scene;  // start here instead of the splash (development)
  std::string recordPath;
  std::string replayPath;
  std::optional<double> until;  // stop after this much game time
  double step = 1.0 / 60.0;     // headless fixed step
  int width = 540, height = 960;
  unsigned seed = 1;
  std::string root;  // where scenes/, config/ and assets/ are; empty: next to the executable (tests set it)
};

struct ParseResult {
  Options options;
  std::string error;  // empty when the command line was good
};

ParseResult parseOptions(const std::vector<std::string>& args);
std::string usage();

}  // namespace bloom
