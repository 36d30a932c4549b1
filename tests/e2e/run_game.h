#pragma once
// Runs build/bloomspa as a child process, the way a player or scripts/play starts it, and reads
// back its trace.
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/temp_dir.h"

namespace e2e {

inline std::filesystem::path buildDir() {
  const char* d = std::getenv("BLOOM_BUILD_DIR");
  return d ? d : ".";
}

// An empty folder for one run's data and trace, removed when the test program ends.
inline std::filesystem::path freshDir(const std::string& name) { return bloomtest::runDir("e2e_" + name); }

struct Run {
  int exitCode = -1;
  std::vector<nlohmann::json> trace;
  std::string log;
  std::vector<nlohmann::json> events(const std::string& ev) const {
    std::vector<nlohmann::json> out;
    for (auto& e : trace)
      if (e["ev"] == ev) out.push_back(e);
    return out;
  }
};

// Runs the game with `args` (headless is added), writing its trace to `dir`/trace.jsonl.
inline Run runGame(const std::filesystem::path& dir, const std::vector<std::string>& args, int timeoutSeconds = 600) {
  std::string cmd = "timeout " + std::to_string(timeoutSeconds) + " " + (buildDir() / "bloomspa").string() + " --headless --trace " +
                    (dir / "trace.jsonl").string();
  for (auto& a : args) cmd += " '" + a + "'";
  cmd += " > " + (dir / "log.txt").string() + " 2>&1";
  Run r;
  int status = std::system(cmd.c_str());
  r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream t(dir / "trace.jsonl");
  std::string line;
  while (std::getline(t, line))
    if (!line.empty()) r.trace.push_back(nlohmann::json::parse(line));
  std::ifstream l(dir / "log.txt");
  r.log.assign(std::istreambuf_iterator<char>(l), {});
  return r;
}

}  // namespace e2e
