#include "engine/core/trace.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

namespace {
std::FILE* file = nullptr;
bool recording = false;
std::vector<nlohmann::json> events;
}  // namespace

bool Trace::open(const std::string& path) {
  close();
  file = std::fopen(path.c_str(), "w");
  if (!file) Log::error("cannot open trace file " + path);
  return file != nullptr;
}

void Trace::close() {
  if (file) std::fclose(file);
  file = nullptr;
}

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
    std::string s = line.dump();
    std::fputs(s.c_str(), file);
    std::fputc('\n', file);
    std::fflush(file);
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
