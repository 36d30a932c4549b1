#include "engine/services/links.h"

#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace engine {

namespace {
bool dryRun = false;
std::string last;
}  // namespace

bool Links::isOpenable(const std::string& url) {
  for (const char* scheme : {"https://", "http://", "market://"})
    if (url.rfind(scheme, 0) == 0 && url.size() > std::string(scheme).size()) {
      for (char c : url)
        if (static_cast<unsigned char>(c) < 0x21 || c == '"' || c == '\'' || c == '`' || c == '\\') return false;
      return true;
    }
  return false;
}

bool Links::deviceCanOpen() {
#if defined(__linux__) && !defined(__ANDROID__)
  // SDL hands links to xdg-open and reports success even when there is none to run.
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  std::string dir;
  std::error_code ec;
  while (std::getline(dirs, dir, ':'))
    if (!dir.empty() && std::filesystem::is_regular_file(std::filesystem::path(dir) / "xdg-open", ec)) return true;
  return false;
#else
  return true;
#endif
}

bool Links::open(const std::string& url) {
  if (!isOpenable(url)) {
    Log::warn("link refused (only http, https and market links open): " + url);
    return false;
  }
  Trace::event("link", {{"url", url}});
  last = url;
  if (dryRun) return true;
  if (!deviceCanOpen()) {
    Log::warn("this device has no program that opens links: " + url);
    return false;
  }
#if SDL_VERSION_ATLEAST(2, 0, 14)
  if (SDL_OpenURL(url.c_str()) != 0) {
    Log::warn("could not open " + url + ": " + SDL_GetError());
    return false;
  }
  return true;
#else
  Log::warn("this SDL cannot open links: " + url);
  return false;
#endif
}

void Links::setDryRun(bool dry) { dryRun = dry; }
const std::string& Links::lastOpened() { return last; }

}  // namespace engine
