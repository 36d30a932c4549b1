/*
 * Routes log messages through one function, which first repairs the bytes, then hands the text to
 * the installed capture, adds errors to the trace and prints to stderr. Two globals steer this:
 * the lowest level the console shows, and the capture created last. Captures nest by remembering
 * the one they replaced, so they must be destroyed in reverse order of creation.
 */
#include "engine/core/log.h"

#include <nlohmann/json.hpp>

#include "engine/core/trace.h"

#include <cstdint>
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

std::string validUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  const auto* p = reinterpret_cast<const unsigned char*>(text.data());
  size_t n = text.size();
  for (size_t i = 0; i < n;) {
    unsigned char c = p[i];
    // The top bits of the lead byte give the sequence length; 0 marks a byte that cannot start a
    // character, such as a stray continuation byte.
    size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
    bool ok = len > 0 && i + len <= n;
    for (size_t k = 1; ok && k < len; ++k) ok = (p[i + k] & 0xc0) == 0x80;
    if (ok && len > 1) {
      // No overlong forms, no surrogates, nothing past U+10FFFF.
      uint32_t cp = c & (0xff >> (len + 1));
      // The bytes e2 82 ac start with cp = 0x2, which grows to 0x82 and then 0x20ac; that is at
      // least 0x800, so three bytes is the shortest form.
      for (size_t k = 1; k < len; ++k) cp = (cp << 6) | (p[i + k] & 0x3f);
      static const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
      ok = cp >= least[len] && cp <= 0x10ffff && (cp < 0xd800 || cp > 0xdfff);
    }
    if (ok) {
      out.append(text.substr(i, len));
      i += len;
    } else {
      out += "\xef\xbf\xbd";
      // Skips one byte, not the claimed length, so a good character right after a broken lead byte
      // is kept.
      ++i;
    }
  }
  return out;
}

void Log::write(LogLevel level, std::string_view raw) {
  std::string checked = validUtf8(raw);
  std::string_view text = checked;
  // Stored before the console level is looked at, so a capture also sees debug lines that are not
  // printed.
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
