#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// One JSON line per event with its game time: {"t": <game seconds>, "ev": "<name>", ...}.
// Writes to a file when opened (--trace FILE) and keeps events in memory when recording (tests).
class Trace {
 public:
  static bool open(const std::string& path);
  static void close();
  static void event(std::string_view name, const nlohmann::json& fields);
  static void event(std::string_view name);
  static void startRecording();
  static void stopRecording();
  // The events recorded since startRecording (each a JSON object).
  static const std::vector<nlohmann::json>& recorded();
  static std::vector<nlohmann::json> recorded(std::string_view name);
};

}  // namespace engine
