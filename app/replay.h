#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input/event_system.h"

namespace bloom {

// --record: writes every pointer action the game handles, one JSON line each with the frame it
// was handled in. --replay: feeds such a file back, each action in its frame, so a headless run
// with the same step gives the same game.
class InputRecorder {
 public:
  bool open(const std::string& path);
  void record(uint64_t frame, const engine::PointerAction& a);
  // Closes the file; false when a line or the close could not be written.
  bool close();
  bool failed() const { return failed_; }
  ~InputRecorder();

 private:
  std::FILE* file_ = nullptr;
  bool failed_ = false;
};

class InputReplay {
 public:
  struct Entry {
    uint64_t frame;
    engine::PointerAction action;
  };
  // Reads a recording; false with `error` naming the line and what was wrong.
  bool load(const std::string& path, std::string& error);
  // The same for a recording's text; `shown` names it in messages.
  bool loadText(std::string_view text, const std::string& shown, std::string& error);
  // Larger than hours of recorded play.
  static constexpr size_t kMaxFileBytes = 256u << 20;
  // Queues every action recorded for `frame` (call before the event system handles the frame).
  void feed(uint64_t frame, engine::EventSystem& es);
  bool finished() const { return next_ >= entries_.size(); }
  const std::vector<Entry>& entries() const { return entries_; }

 private:
  std::vector<Entry> entries_;
  size_t next_ = 0;
};

}  // namespace bloom
