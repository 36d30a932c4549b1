#include "app/replay.h"

#include <fstream>
#include <nlohmann/json.hpp>

namespace bloom {

using engine::PointerAction;

namespace {
const char* kindName(PointerAction::Kind k) {
  switch (k) {
    case PointerAction::Down: return "down";
    case PointerAction::Move: return "move";
    case PointerAction::Up: return "up";
  }
  return "?";
}
}  // namespace

bool InputRecorder::open(const std::string& path) {
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

InputRecorder::~InputRecorder() {
  if (file_) std::fclose(file_);
}

void InputRecorder::record(uint64_t frame, const PointerAction& a) {
  if (!file_) return;
  nlohmann::json j = {{"frame", frame}, {"kind", kindName(a.kind)}, {"x", a.position.x}, {"y", a.position.y}, {"finger", a.finger}};
  std::string s = j.dump();
  std::fputs(s.c_str(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);
}

bool InputReplay::load(const std::string& path, std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read the replay file " + path;
    return false;
  }
  std::string line;
  int n = 0;
  uint64_t lastFrame = 0;
  while (std::getline(in, line)) {
    ++n;
    if (line.empty()) continue;
    auto where = path + ":" + std::to_string(n) + ": ";
    nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
      error = where + "not a JSON object";
      return false;
    }
    if (!j.contains("frame") || !j["frame"].is_number_unsigned() || !j.contains("kind") || !j["kind"].is_string() ||
        !j.contains("x") || !j["x"].is_number() || !j.contains("y") || !j["y"].is_number()) {
      error = where + "expected {\"frame\": N, \"kind\": \"down|move|up\", \"x\": X, \"y\": Y}";
      return false;
    }
    Entry e;
    e.frame = j["frame"].get<uint64_t>();
    if (e.frame < lastFrame) {
      error = where + "frames must not go backwards";
      return false;
    }
    lastFrame = e.frame;
    std::string k = j["kind"].get<std::string>();
    if (k == "down") e.action.kind = PointerAction::Down;
    else if (k == "move") e.action.kind = PointerAction::Move;
    else if (k == "up") e.action.kind = PointerAction::Up;
    else {
      error = where + "kind must be down, move or up, got '" + k + "'";
      return false;
    }
    e.action.position = {j["x"].get<float>(), j["y"].get<float>()};
    e.action.finger = j.value("finger", 0);
    entries_.push_back(e);
  }
  return true;
}

void InputReplay::feed(uint64_t frame, engine::EventSystem& es) {
  while (next_ < entries_.size() && entries_[next_].frame <= frame) es.push(entries_[next_++].action);
}

}  // namespace bloom
