#include "engine/core/log.h"

#include <nlohmann/json.hpp>

#include "engine/core/trace.h"

#include <cstdio>
#include <cstdlib>

namespace engine {

namespace {
LogLevel consoleLevel = LogLevel::Info;
LogCapture* capture = nullptr;
}  // namespace

const char* Log::name(LogLevel level) {
  switch (level) {
    case LogLevel::Debug: return "debug";
    case LogLevel::Info: return "info";
    case LogLevel::Warn: return "warn";
    case LogLevel::Error: return "error";
  }
  return "?";
}

void Log::write(LogLevel level, std::string_view text) {
  if (capture) capture->lines_.push_back({level, std::string(text)});
  bool quiet = capture && capture->quiet_;
  // Errors are also trace events, so a run's trace shows every configuration or runtime error.
  if (level == LogLevel::Error) Trace::event("error", {{"message", std::string(text)}});
  if (!quiet && level >= consoleLevel) std::fprintf(stderr, "[%s] %.*s\n", name(level), int(text.size()), text.data());
}

void Log::setConsoleLevel(LogLevel level) { consoleLevel = level; }

// A capture keeps the console quiet for expected warnings unless BLOOM_LOG_VERBOSE is set.
LogCapture::LogCapture() : previous_(capture), quiet_(std::getenv("BLOOM_LOG_VERBOSE") == nullptr) { capture = this; }
LogCapture::~LogCapture() { capture = previous_; }

bool LogCapture::contains(std::string_view fragment, LogLevel atLeast) const {
  for (auto& l : lines_)
    if (l.level >= atLeast && l.text.find(fragment) != std::string::npos) return true;
  return false;
}

size_t LogCapture::count(std::string_view fragment) const {
  size_t n = 0;
  for (auto& l : lines_)
    if (l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

}  // namespace engine
