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
std::vector<std::thread> checks;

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
  checks.emplace_back([done = std::move(done), result] { done(result); });
}

void Analytics::joinChecks() {
  std::vector<std::thread> running;
  {
    std::lock_guard lock(mu);
    running.swap(checks);
  }
  for (auto& t : running) t.join();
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
