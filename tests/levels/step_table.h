#pragma once
// Step tables: a level routine, started by its operation name as the scene's callback lists start
// it, is checked row by row against the steps the step trace records. A row is
// {time after the call, verb, target path, value}; the value is written as the trace reads:
//
//   sound, sound_stop   the clip                       "sounds/whoosh"
//   tween               [Component.]property, end value, duration, ease[, id]
//                                                      "position (0 -14.86 0) 0.3 Linear"
//                                                      "SpriteRenderer.alpha 0 1.55 OutQuad"
//   switch, particles   on or off                      "off"
//   enable              the component, on or off      "MakeupTool on"
//   sprite              the component and sprite path  "SpriteRenderer Obj/RedSpot_Black"
//   clip, clip_stop     the clip's name                "Pimple_1_BudAnim"
//   parent              the new parent's path          "Tool5_Anim"
//
// Numbers match to 1e-4; times to 1e-5 (expected times are sums of the table's waits).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/tween/ease.h"

namespace steptable {

struct Step {
  double t;
  std::string verb, target, value;
};

// The tweening package's default ease, as a table names a tween without one.
inline const std::string kDefault = engine::easeName(engine::kDefaultEase);

inline std::string number(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", std::abs(v) < 5e-7 ? 0.0 : v);
  return buf;
}

// An end value as a row writes it: a number, or "(x y ...)".
inline std::string vec(std::initializer_list<double> v) {
  std::string s = "(";
  for (double x : v) s += (s.size() > 1 ? " " : "") + number(x);
  return s + ")";
}

// A marker's local position, the end value of "move X -> M".
inline std::string localPos(const engine::GameObject& marker) {
  auto p = marker.transform().localPosition;
  return vec({p.x, p.y, p.z});
}

// The value of a recorded step line, written as the table writes it.
inline std::string valueOf(const nlohmann::json& e) {
  const std::string verb = e.value("verb", "");
  auto onOff = [&] { return e.value("on", false) ? std::string("on") : std::string("off"); };
  if (verb == "sound" || verb == "sound_stop" || verb == "clip" || verb == "clip_stop") return e.value("clip", "");
  if (verb == "switch" || verb == "particles") return onOff();
  if (verb == "enable") return e.value("component", "") + " " + onOff();
  if (verb == "sprite") return e.value("component", "") + " " + e.value("sprite", "");
  if (verb == "parent") return e.value("to", "");
  if (verb == "contact") return e.value("with", "");
  if (verb == "tween") {
    std::string s = e.contains("component") ? e["component"].get<std::string>() + "." : "";
    s += e.value("property", "") + " ";
    const auto& to = e["to"];
    if (to.is_array()) {
      s += "(";
      for (size_t i = 0; i < to.size(); ++i) s += (i ? " " : "") + number(to[i].get<double>());
      s += ")";
    } else {
      s += number(to.get<double>());
    }
    s += " " + number(e.value("duration", 0.0)) + " " + e.value("ease", "");
    return e.contains("id") ? s + " " + e["id"].get<std::string>() : s;
  }
  return e.dump();
}

// Two values are the same when their words are, numbers to within 1e-4.
inline bool sameValue(const std::string& a, const std::string& b) {
  auto words = [](std::string s) {
    for (char& c : s)
      if (c == '(' || c == ')') c = ' ';
    std::istringstream in(s);
    std::vector<std::string> w;
    for (std::string x; in >> x;) w.push_back(x);
    return w;
  };
  auto wa = words(a), wb = words(b);
  if (wa.size() != wb.size()) return false;
  for (size_t i = 0; i < wa.size(); ++i) {
    char* ea = nullptr;
    char* eb = nullptr;
    double na = std::strtod(wa[i].c_str(), &ea), nb = std::strtod(wb[i].c_str(), &eb);
    bool numbers = ea && *ea == '\0' && eb && *eb == '\0';
    if (numbers ? std::abs(na - nb) > 1e-4 : wa[i] != wb[i]) return false;
  }
  return true;
}

// The step lines recorded from game time t0 up to t0 + until, their times counted from t0.
inline std::vector<Step> stepsSince(double t0, double until) {
  std::vector<Step> out;
  for (const auto& e : engine::Trace::recorded("step")) {
    double t = e["t"].get<double>() - t0;
    if (t < -1e-5 || t > until + 1e-5) continue;
    out.push_back({t, e.value("verb", ""), e.value("target", ""), valueOf(e)});
  }
  return out;
}

inline std::string show(const Step& s) { return "{" + number(s.t) + ", " + s.verb + ", " + s.target + ", " + s.value + "}"; }

// The time of the last row: how long a routine's steps take to be recorded.
inline double lastRowTime(const std::vector<Step>& rows) {
  double t = 0;
  for (const Step& s : rows) t = std::max(t, s.t);
  return t;
}

// Every expected row is one recorded step at its time, and no other step was recorded with the
// verb and target of a row (a second sound on the same child, a tween of the same object) before
// the last row's time: that instant is also the hand-back, where the sequencer's own steps begin
// (a pinch tool flying back).
inline void expectSteps(const std::vector<Step>& expected, const std::vector<Step>& recorded, const std::string& routine) {
  std::vector<bool> used(recorded.size(), false);
  std::string missing, extra;
  for (const Step& want : expected) {
    bool found = false;
    for (size_t i = 0; i < recorded.size() && !found; ++i) {
      const Step& got = recorded[i];
      if (!used[i] && std::abs(got.t - want.t) < 1e-5 && got.verb == want.verb && got.target == want.target &&
          sameValue(got.value, want.value))
        used[i] = found = true;
    }
    if (!found) missing += "  " + show(want) + "\n";
  }
  const double last = lastRowTime(expected);
  for (size_t i = 0; i < recorded.size(); ++i) {
    if (used[i] || recorded[i].t > last - 1e-5) continue;
    for (const Step& want : expected)
      if (want.verb == recorded[i].verb && want.target == recorded[i].target) {
        extra += "  " + show(recorded[i]) + "\n";
        break;
      }
  }
  if (missing.empty() && extra.empty()) return;
  std::string all;
  for (const Step& s : recorded) all += "  " + show(s) + "\n";
  ADD_FAILURE() << routine << ":\n"
                << (missing.empty() ? "" : "rows not taken:\n" + missing) << (extra.empty() ? "" : "steps no row asks for:\n" + extra)
                << "recorded:\n" << all;
}



// Step lines on for as long as it lives.
class StepTrace {
 public:
  StepTrace() : was_(engine::Trace::steps()) { engine::Trace::setSteps(true); }
  ~StepTrace() { engine::Trace::setSteps(was_); }
  StepTrace(const StepTrace&) = delete;
  StepTrace& operator=(const StepTrace&) = delete;

 private:
  bool was_;
};

// Paths and values that rows name, read from the loaded scene.
class SceneNames {
 public:
  explicit SceneNames(engine::Runtime& rt) : rt_(rt) {}
  // "child k of child j of X" as a path.
  std::string kid(std::string_view path, std::initializer_list<size_t> chain) const {
    engine::GameObject* o = rt_.findPath(path);
    for (size_t k : chain) o = o ? o->child(k) : nullptr;
    if (!o) throw std::runtime_error("no such child under " + std::string(path));
    return o->path();
  }
  // Child k of the level frame's SoundObj, which "sfx k" plays.
  std::string sfx(size_t k) const { return kid("LevelFrame/SoundObj", {k}); }
  // "move X -> M": M's local position.
  std::string pos(std::string_view marker) const { return localPos(*rt_.findPath(kid(marker, {}))); }

 private:
  engine::Runtime& rt_;
};

// An advert break begun at `b`: the loading overlay shows 0.2 s in and goes 6.55 s in.
inline std::vector<Step> advertBreak(double b) {
  return {{b + 0.2, "switch", "LevelFrame/LoadingObj", "on"}, {b + 6.55, "switch", "LevelFrame/LoadingObj", "off"}};
}

// Starts the routine `op` of the level controller as the scene's callback lists call it, with the step
// lines on, runs the game up to the table's last row and checks the rows.
inline void expectRoutine(engine::Runtime& rt, engine::Component& controller, const std::string& op, const std::vector<Step>& rows) {
  StepTrace on;
  double t0 = rt.time().time;
  engine::callOperation(controller, op);
  double last = lastRowTime(rows);
  while (rt.time().time < t0 + last + 0.05) rt.step(1.0 / 60);
  expectSteps(rows, stepsSince(t0, last), op);
}

// The scene's list of modules (the "makeUpModules" of its "Modules" object).
inline nlohmann::json& moduleList(nlohmann::json& doc) {
  for (auto& o : doc["objects"])
    if (o.value("name", "") == "Modules") return o["components"][0]["makeUpModules"];
  throw std::runtime_error("the scene has no Modules object");
}

// Modules that do nothing of their own, so that a routine started by hand runs alone.
inline nlohmann::json plainModules(size_t n) {
  nlohmann::json plain = nlohmann::json::array();
  for (size_t i = 0; i < n; ++i) plain.push_back({{"moduleType", "None"}, {"haveZoom", false}, {"character", "#/Character"}});
  return plain;
}


}  // namespace steptable
