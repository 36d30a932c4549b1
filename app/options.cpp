/*
 * Turns the command line into an Options value, or into an error message. The arguments are walked
 * once from left to right: an option that takes a value consumes the argument after it, and the
 * strict number helpers accept a text only if the whole of it has the expected form. Options that
 * exclude or need each other are compared after the walk, so their order on the command line does
 * not matter. Fields that no argument touches keep their defaults. A caller must look at the error
 * before using the options, which can be half filled when parsing stopped early.
 */
#include "app/options.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace bloom {

namespace {

// The longest run --until may ask for (about four months of game time) and the smallest step.
constexpr double kMaxUntil = 1e7;
constexpr double kMinStep = 1e-4;

// Plain decimal only: "7.5", "20", "1e-3". strtod alone would also read "0x10" as 16, "inf" and
// "nan", and stop silently at trailing text.
bool isDecimal(const std::string& s) {
  // Digits before and after the point share one count, so "5." and ".5" pass while "." and "-" do
  // not.
  size_t i = 0, digits = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
  while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // An exponent needs digits of its own: "1e" and "1e+" are refused, where strtod would read the
    // 1 and stop.
    size_t exp = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i, ++exp;
    if (exp == 0) return false;
  }
  // Trailing text leaves i short of the end: "7.5s" stops at 3 of 4 characters.
  return i == s.size();
}

bool parseNumber(const std::string& s, double& out) {
  if (!isDecimal(s)) return false;
  out = std::strtod(s.c_str(), nullptr);
  // Well-formed text can still overflow: "1e999" makes strtod return infinity.
  return std::isfinite(out);
}

// A whole number written with digits only, at most `max`.
bool parseWhole(const std::string& s, uint64_t max, uint64_t& out) {
  // Nineteen digits stay below 10^19, which fits in 64 bits, so strtoull cannot overflow before
  // the comparison with max. Leading zeros count towards the nineteen.
  if (s.empty() || s.size() > 19 || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  out = std::strtoull(s.c_str(), nullptr, 10);
  return out <= max;
}

bool parseSize(const std::string& s, int& w, int& h) {
  size_t x = s.find('x');
  if (x == std::string::npos) return false;
  uint64_t a = 0, b = 0;
  // "540x960" splits at index 3 into "540" and "960". A second x stays in the right-hand part and
  // fails the digits-only test there, as does an empty side.
  if (!parseWhole(s.substr(0, x), 8192, a) || !parseWhole(s.substr(x + 1), 8192, b)) return false;
  if (a < 64 || b < 64) return false;
  // Written only after both sides have passed, so a refused size leaves the caller's width and
  // height as they were.
  w = int(a);
  h = int(b);
  return true;
}

}  // namespace

std::string usage() {
  return R"(usage: bloomspa [options]

  --headless            no window and no sound device; fixed time step, as fast as the machine allows
  --autoplay            a bot plays the game with the same pointer events a finger sends
  --data-dir DIR        the player's data folder (stored settings, analytics, cache)
  --trace FILE          write one JSON line per game event
  --trace-steps         the trace also records each step the game takes: sounds played and stopped,
                        tweens started, objects switched, sprites swapped, clips played, contacts
  --until SECONDS       stop after this much game time
  --screenshots DIR     write a PNG of the screen at every scene load (and the bot's steps)
  --scene NAME          start at this scene instead of the splash (development)
  --ads on|off          off: advert calls are still made and traced, but nothing is shown
  --size WxH            window or headless screen size in pixels (default 540x960)
  --step SECONDS        headless time step (default 1/60)
  --fullscreen          open full screen
  --record FILE         write the pointer events of this run
  --replay FILE         play back pointer events written by --record
  --seed N              seed for the bot's choices
  --help                show this help
)";
}

ParseResult parseOptions(const std::vector<std::string>& args) {
  ParseResult r;
  Options& o = r.options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) -> bool {
      // A next argument that begins with two dashes counts as another option, so "--trace
      // --headless" reports a missing value. A single dash passes, which lets "--until -5" reach
      // the range check and its clearer message.
      if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
        r.error = a + " needs a value";
        return false;
      }
      // An empty file or folder name would quietly mean "none" (or the real player folder).
      if (args[i + 1].empty()) {
        r.error = a + " needs a value, got an empty one";
        return false;
      }
      // Moving i here, through the captured reference, makes the loop skip the value instead of
      // reading it as an option.
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") o.headless = true;
    else if (a == "--autoplay") o.autoplay = true;
    else if (a == "--fullscreen") o.fullscreen = true;
    else if (a == "--help" || a == "-h") o.help = true;
    else if (a == "--trace-steps") o.traceSteps = true;
    else if (a == "--data-dir") { if (!value(o.dataDir)) return r; }
    else if (a == "--trace") { if (!value(o.tracePath)) return r; }
    else if (a == "--screenshots") { if (!value(o.screenshotDir)) return r; }
    else if (a == "--scene") { if (!value(o.scene)) return r; }
    else if (a == "--record") { if (!value(o.recordPath)) return r; }
    else if (a == "--replay") { if (!value(o.replayPath)) return r; }
    else if (a == "--until") {
      if (!value(v)) return r;
      double d;
      // parseNumber must stay first: it leaves d unset for text that is not decimal, and the short
      // circuit keeps d from being read then.
      if (!parseNumber(v, d) || d < 0 || d > kMaxUntil) {
        r.error = "--until takes a number of seconds from 0 to " + std::to_string(int(kMaxUntil)) + ", got '" + v + "'";
        return r;
      }
      o.until = d;
    } else if (a == "--step") {
      if (!value(v)) return r;
      double d;
      // A step too small to move the game's clock would never reach --until.
      if (!parseNumber(v, d) || d < kMinStep || d > 1) {
        r.error = "--step takes seconds from 0.0001 to 1, got '" + v + "'";
        return r;
      }
      o.step = d;
    } else if (a == "--ads") {
      if (!value(v)) return r;
      if (v == "on") o.ads = true;
      else if (v == "off") o.ads = false;
      else {
        r.error = "--ads takes on or off, got '" + v + "'";
        return r;
      }
    } else if (a == "--size") {
      if (!value(v)) return r;
      if (!parseSize(v, o.width, o.height)) {
        r.error = "--size takes WIDTHxHEIGHT in pixels (64 to 8192), got '" + v + "'";
        return r;
      }
    } else if (a == "--seed") {
      if (!value(v)) return r;
      uint64_t n = 0;
      // The limit is the largest 32-bit unsigned value, so the narrowing to unsigned below loses
      // nothing.
      if (!parseWhole(v, 4294967295u, n)) {
        r.error = "--seed takes a whole number from 0 to 4294967295, got '" + v + "'";
        return r;
      }
      o.seed = unsigned(n);
    } else {
      r.error = "unknown option '" + a + "'";
      return r;
    }
  }
  // The chain keeps one message: with --record, --replay and --autoplay together, only the first
  // pair is named.
  if (!o.recordPath.empty() && !o.replayPath.empty()) r.error = "--record and --replay cannot be used together";
  else if (o.autoplay && !o.replayPath.empty()) r.error = "--autoplay and --replay cannot be used together";
  else if (o.traceSteps && o.tracePath.empty()) r.error = "--trace-steps needs --trace FILE";
  return r;
}

}  // namespace bloom
