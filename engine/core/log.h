#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warn, Error };

// The engine's debug log. Lines go to stderr (at Info and above unless told otherwise) and to any
// capture that tests install.
class Log {
 public:
  struct Line {
    LogLevel level;
    std::string text;
  };
  static void write(LogLevel level, std::string_view text);
  static void debug(std::string_view t) { write(LogLevel::Debug, t); }
  static void info(std::string_view t) { write(LogLevel::Info, t); }
  static void warn(std::string_view t) { write(LogLevel::Warn, t); }
  static void error(std::string_view t) { write(LogLevel::Error, t); }
  static void setConsoleLevel(LogLevel level);
  static const char* name(LogLevel level);
};

// `text` with every byte that is not part of valid UTF-8 replaced by U+FFFD, so that a message
// quoting a damaged file can still be printed, captured and written into the JSON trace.
std::string validUtf8(std::string_view text);

// Records every log line while it lives; tests use it to check what was reported.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<Log::Line>& lines() const { return lines_; }
  bool contains(std::string_view fragment, LogLevel atLeast = LogLevel::Debug) const;
  size_t count(std::string_view fragment) const;
  void clear() { lines_.clear(); }

 private:
  friend class Log;
  std::vector<Log::Line> lines_;
  LogCapture* previous_;
  bool quiet_;
};

}  // namespace engine
