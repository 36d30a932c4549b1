#include "engine/core/trace.h"

#include <cmath>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {
std::FILE* file = nullptr;
std::string filePath;
bool writeFailed = false;
bool recording = false;

// A trace that cannot be written is said once on the console (not through the log, whose errors
// are trace events themselves); the run's exit code reports it at the end.
void noteWriteFailure() {
  if (std::exchange(writeFailed, true)) return;
  std::fprintf(stderr, "[error] cannot write the trace file %s: %s\n", filePath.c_str(), std::strerror(errno));
}
std::vector<nlohmann::json> events;
}  // namespace

bool Trace::open(const std::string& path) {
  close();
  file = std::fopen(path.c_str(), "w");
  filePath = path;
  writeFailed = false;
  if (!file) Log::error("cannot open trace file " + path);
  return file != nullptr;
}

void Trace::close() {
  if (file && std::fclose(file) != 0) noteWriteFailure();
  file = nullptr;
}

bool Trace::failed() { return writeFailed; }

void Trace::event(std::string_view name) { event(name, nlohmann::json::object()); }

void Trace::event(std::string_view name, const nlohmann::json& fields) {
  if (!file && !recording) return;
  nlohmann::json line = nlohmann::json::object();
  double t = Runtime::exists() ? Runtime::current().time().time : 0.0;
  line["t"] = std::round(t * 1e6) / 1e6;
  line["ev"] = name;
  if (fields.is_object())
    for (auto& [k, v] : fields.items()) line[k] = v;
  if (recording) events.push_back(line);
  if (file) {
    // Any text a game event carries (a name from a damaged file) is written, bad bytes replaced.
    std::string s = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    s += '\n';
    if (std::fwrite(s.data(), 1, s.size(), file) != s.size() || std::fflush(file) != 0) noteWriteFailure();
  }
}

void Trace::step(std::string_view verb, const GameObject& target, const nlohmann::json& fields) {
  if (!file && !recording) return;
  nlohmann::json line = {{"verb", verb}, {"target", target.path()}};
  for (auto& [k, v] : fields.items()) line[k] = v;
  event("step", line);
}

void Trace::startRecording() {
  events.clear();
  recording = true;
}

void Trace::stopRecording() { recording = false; }

const std::vector<nlohmann::json>& Trace::recorded() { return events; }

std::vector<nlohmann::json> Trace::recorded(std::string_view name) {
  std::vector<nlohmann::json> out;
  for (auto& e : events)
    if (e["ev"] == name) out.push_back(e);
  return out;
}

}  // namespace engine
