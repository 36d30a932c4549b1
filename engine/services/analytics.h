#pragma once
#include <functional>
#include <string>

namespace engine {

// Result of the analytics service's dependency check.
enum class DependencyStatus { Available, UnavailableDisabled, UnavailableMissing, UnavailableOther };
const char* dependencyStatusName(DependencyStatus s);

// The analytics service: an asynchronous dependency check, then named events with one text
// parameter. The offline backend writes one JSON line per event to analytics.jsonl in the player's
// data folder. The check completes on a worker thread, as a real service's callback does.
class Analytics {
 public:
  // Where events go; empty: nowhere (events are still traced).
  static void setOutputFile(const std::string& path);
  // Makes the next dependency checks report `s` (tests use it to exercise the failure path).
  static void setCheckResult(DependencyStatus s);
  // Starts the check; `done` is called on a worker thread with the result.
  static void checkDependencies(std::function<void(DependencyStatus)> done);
  // Waits for checks still running (shutdown and tests).
  static void joinChecks();
  static void logEvent(const std::string& name, const std::string& parameter, const std::string& value);
  static void logEvent(const std::string& name);
};

}  // namespace engine
