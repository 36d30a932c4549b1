#include "engine/services/analytics.h"

#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"

namespace engine {

namespace {
std::mutex mu;
std::string outputPath;
DependencyStatus checkResult = DependencyStatus::Available;
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
// A browser build without threads answers the check from the game loop, after the frame that asked.
std::vector<std::function<void()>> checks;
void startCheck(std::function<void()> fn) { checks.push_back(std::move(fn)); }
void finish(std::vector<std::function<void()>>& done) { for (auto& fn : done) fn(); }
#else
std::vector<std::thread> checks;
void startCheck(std::function<void()> fn) { checks.emplace_back(std::move(fn)); }
void finish(std::vector<std::thread>& running) { for (auto& t : running) t.join(); }
#endif

void write(const nlohmann::json& line) {
  std::lock_guard lock(mu);
  if (outputPath.empty()) return;
  std::FILE* f = std::fopen(outputPath.c_str(), "a");
  if (!f) {
    Log::warn("analytics: cannot append to " + outputPath);
    return;
  }
  std::string s = line.dump();
  std::fputs(s.c_str(), f);
  std::fputc('\n', f);
  std::fclose(f);
}
}  // namespace

const char* dependencyStatusName(DependencyStatus s) {
  switch (s) {
    case DependencyStatus::Available: return "Available";
    case DependencyStatus::UnavailableDisabled: return "UnavailableDisabled";
    case DependencyStatus::UnavailableMissing: return "UnavailableMissing";
    case DependencyStatus::UnavailableOther: return "UnavailableOther";
  }
  return "?";
}

void Analytics::setOutputFile(const std::string& path) {
  std::lock_guard lock(mu);
  outputPath = path;
}

void Analytics::setCheckResult(DependencyStatus s) {
  std::lock_guard lock(mu);
  checkResult = s;
}

void Analytics::checkDependencies(std::function<void(DependencyStatus)> done) {
  DependencyStatus result;
  {
    std::lock_guard lock(mu);
    result = checkResult;
  }
  std::lock_guard lock(mu);
  startCheck([done = std::move(done), result] { done(result); });
}

void Analytics::joinChecks() {
  decltype(checks) running;
  {
    std::lock_guard lock(mu);
    running.swap(checks);
  }
  finish(running);
}

void Analytics::logEvent(const std::string& name, const std::string& parameter, const std::string& value) {
  Trace::event("analytics", {{"name", name}, {"parameter", parameter}, {"value", value}});
  double t = Runtime::exists() ? Runtime::current().time().time : 0.0;
  write({{"t", t}, {"event", name}, {"params", {{parameter, value}}}});
}

void Analytics::logEvent(const std::string& name) {
  Trace::event("analytics", {{"name", name}});
  double t = Runtime::exists() ? Runtime::current().time().time : 0.0;
  write({{"t", t}, {"event", name}});
}

}  // namespace engine
