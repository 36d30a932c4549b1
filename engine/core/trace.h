#pragma once
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class GameObject;

// One JSON line per event with its game time: {"t": <game seconds>, "ev": "<name>", ...}.
// Writes to a file when opened (--trace FILE) and keeps events in memory when recording (tests).
class Trace {
 public:
  static bool open(const std::string& path);
  static void close();
  // Whether a line (or the closing flush) of the file opened last could not be written.
  static bool failed();
  static void event(std::string_view name, const nlohmann::json& fields);
  static void event(std::string_view name);
  static void startRecording();
  static void stopRecording();
  // The events recorded since startRecording (each a JSON object).
  static const std::vector<nlohmann::json>& recorded();
  static std::vector<nlohmann::json> recorded(std::string_view name);

  // Step lines (--trace-steps): what routines do to the scene, one "step" event each with a verb
  // ("sound", "tween", "switch", ...) and the object's path as "target". Off by default; the hooks
  // test steps() first, so an untraced run builds no line and no string.
  static bool steps() { return steps_; }
  static void setSteps(bool on) { steps_ = on; }
  static void step(std::string_view verb, const GameObject& target, const nlohmann::json& fields);
  // Keeps a system's own bookkeeping (a particle pool's sprites) out of the step lines while alive.
  class QuietSteps {
   public:
    QuietSteps() : was_(steps_) { steps_ = false; }
    ~QuietSteps() { steps_ = was_; }
    QuietSteps(const QuietSteps&) = delete;
    QuietSteps& operator=(const QuietSteps&) = delete;

   private:
    bool was_;
  };

 private:
  static inline bool steps_ = false;
};

}  // namespace engine
