#include "engine/fx/animator.h"

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

// The state called `name`, or null.
const AnimatorState* AnimatorController::state(std::string_view name) const {
  for (auto& s : states)
    if (s.name == name) return &s;
  return nullptr;
}

namespace {

// Throws the error for a place in a controller.
[[noreturn]] void fail(const std::string& shown, const std::string& at, const std::string& what) {
  throw AnimationDataError(shown + ": " + (at.empty() ? "" : at + ": ") + what);
}

// A value as messages show it, cut short.
std::string brief(const json& j) {
  std::string s = j.dump();
  return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

// Refuses keys a controller object may not have.
void checkKeys(const json& obj, std::initializer_list<const char*> known, const std::string& shown,
               const std::string& at, const char* what) {
  for (auto& [key, value] : obj.items()) {
    bool ok = false;
    for (const char* k : known) ok = ok || key == k;
    if (ok) continue;
    std::string list;
    for (const char* k : known) list += (list.empty() ? "" : ", ") + std::string(k);
    fail(shown, at, std::string("unknown key '") + key + "' in " + what + " (it may have: " + list + ")");
  }
}

// A state: {"name": "Hand", "clip": "Anim/Hand_Move" or an inline clip, "speed", "loop", "next"}.
AnimatorState readState(const json& j, const std::string& shown, const std::string& at) {
  if (!j.is_object()) fail(shown, at, "expected a state {\"name\", \"clip\"}, got " + brief(j));
  checkKeys(j, {"name", "clip", "speed", "loop", "next"}, shown, at, "a state");
  AnimatorState s;
  if (!j.contains("name") || !j["name"].is_string() || j["name"].get<std::string>().empty())
    fail(shown, at, "a state needs a \"name\"");
  s.name = j["name"].get<std::string>();
  std::string sat = at + " (\"" + s.name + "\")";
  if (!j.contains("clip") || j["clip"].is_null()) fail(shown, sat, "a state needs a \"clip\"");
  const json& c = j["clip"];
  if (c.is_string()) {
    std::string error;
    s.clip = tryLoadClip(c.get<std::string>(), &error);
    if (!s.clip) fail(shown, sat, error);
  } else if (c.is_object()) {
    s.clip = parseClip(c, shown + ": " + sat + ": clip", s.name);
  } else {
    fail(shown, sat, "a state's \"clip\" is a resource path or an inline clip, got " + brief(c));
  }
  s.loop = s.clip->loop;
  if (j.contains("speed")) {
    const json& v = j["speed"];
    if (!v.is_number() || v.get<double>() < 0) fail(shown, sat, "\"speed\" must be a number of at least 0, got " + brief(v));
    s.speed = v.get<float>();
  }
  if (j.contains("loop")) {
    if (!j["loop"].is_boolean()) fail(shown, sat, "\"loop\" expects true or false, got " + brief(j["loop"]));
    s.loop = j["loop"].get<bool>();
  }
  if (s.loop && s.clip->length <= 0) fail(shown, sat, "a looping state needs a clip longer than 0 s");
  if (j.contains("next")) {
    if (!j["next"].is_string()) fail(shown, sat, "\"next\" names a state, got " + brief(j["next"]));
    s.next = j["next"].get<std::string>();
  }
  return s;
}

}  // namespace

// Reads every state, then checks the names that states and the default refer to.
static std::shared_ptr<AnimatorController> buildController(const json& data, const std::string& shown) {
  if (!data.is_object()) fail(shown, "", "expected a controller object {\"states\": [...]}, got " + brief(data));
  checkKeys(data, {"defaultState", "states"}, shown, "", "a controller");
  auto ctl = std::make_shared<AnimatorController>();
  if (!data.contains("states") || !data["states"].is_array() || data["states"].empty())
    fail(shown, "", "a controller needs a non-empty list of \"states\"");
  const json& states = data["states"];
  for (size_t i = 0; i < states.size(); ++i) {
    std::string at = "states[" + std::to_string(i) + "]";
    AnimatorState s = readState(states[i], shown, at);
    if (ctl->state(s.name)) fail(shown, at, "a second state called '" + s.name + "'");
    ctl->states.push_back(std::move(s));
  }
  for (size_t i = 0; i < ctl->states.size(); ++i) {
    const AnimatorState& s = ctl->states[i];
    if (!s.next.empty() && !ctl->state(s.next))
      fail(shown, "states[" + std::to_string(i) + "] (\"" + s.name + "\")", "\"next\" names no state: '" + s.next + "'");
  }
  ctl->defaultState = ctl->states.front().name;
  if (data.contains("defaultState")) {
    const json& d = data["defaultState"];
    if (!d.is_string() || !ctl->state(d.get<std::string>())) fail(shown, "defaultState", "names no state: " + brief(d));
    ctl->defaultState = d.get<std::string>();
  }
  return ctl;
}

// The shared, read-only form of buildController.
ControllerRef parseController(const json& data, const std::string& shown) { return buildController(data, shown); }

// Read afresh each time (its clips come from the clip cache), so edits to either are always seen.
ControllerRef loadController(std::string_view path) {
  std::string shown;
  json doc = readAnimationFile(path, {".controller.json", ""}, "animator controller", &shown);
  auto ctl = buildController(doc, shown);
  ctl->resourcePath = std::string(path);
  return ctl;
}

// loadController with the error handed back or logged.
ControllerRef tryLoadController(std::string_view path, std::string* error) {
  try {
    return loadController(path);
  } catch (const AnimationDataError& e) {
    if (error)
      *error = e.what();
    else
      Log::error(e.what());
    return nullptr;
  }
}

// A resource path; a controller that cannot be loaded is reported at the field.
void FieldCodec<ControllerRef>::load(ControllerRef& v, const json& j, LoadContext& ctx) {
  v.reset();
  if (j.is_null()) return;
  if (!j.is_string()) throw FieldError(std::string("expected an ") + typeName() + ", got " + brief(j));
  std::string error;
  v = tryLoadController(j.get<std::string>(), &error);
  if (!v) ctx.error(error);
}

namespace {

// The game time now, or `fallback` outside a running game.
double gameNow(double fallback) { return Runtime::exists() ? Runtime::current().time().time : fallback; }

}  // namespace

// Loads, then starts the default state when the animator is running.
bool Animator::setController(std::string_view path) {
  ControllerRef c = tryLoadController(path);
  if (!c) return false;
  sync();
  controller = c;
  playing_ = c;
  current_ = nullptr;
  if (isActiveAndEnabled()) enter(*c->state(c->defaultState), 0);
  return true;
}

// Every switch-on starts the state machine again from its default state.
void Animator::onEnable() {
  lastTime_ = gameNow(lastTime_);
  playing_ = controller;
  current_ = nullptr;
  if (controller) enter(*controller->state(controller->defaultState), 0);
}

// Advances the current state to this frame.
void Animator::update() { sync(); }

// Starts a state, then plays on for `carrySeconds` of real time (what the previous state overran).
void Animator::enter(const AnimatorState& s, double carrySeconds) {
  current_ = &s;
  player_.start(s.clip, gameObject(), s.loop);
  if (carrySeconds > 0) player_.advance(gameObject(), carrySeconds, effectiveSpeed());
}

// Advances the current state; a state that ends hands the rest of the step to its next state.
void Animator::sync() {
  double now = gameNow(lastTime_);
  double dt = now - lastTime_;
  lastTime_ = now;
  if (controller != playing_) {
    playing_ = controller;
    current_ = nullptr;
    if (controller && isActiveAndEnabled()) enter(*controller->state(controller->defaultState), 0);
  }
  if (dt <= 0 || !isActiveAndEnabled() || !current_) return;
  double left = player_.advance(gameObject(), dt, effectiveSpeed());
  // A chain of states with empty clips must not spin forever within one frame.
  for (int hops = 0; left >= 0 && current_ && !current_->next.empty() && hops < 16; ++hops) {
    enter(*playing_->state(current_->next), 0);
    left = player_.advance(gameObject(), left, effectiveSpeed());
  }
}

// Brings the old state up to now, then enters the new one from its start.
bool Animator::play(std::string_view name) {
  sync();
  const AnimatorState* s = controller ? controller->state(name) : nullptr;
  if (!s) {
    Log::error("Animator on '" + gameObject().path() + "': " +
               (controller ? "its controller '" + controller->resourcePath + "' has no state '" + std::string(name) + "'"
                           : std::string("has no controller")));
    return false;
  }
  playing_ = controller;
  enter(*s, 0);
  return true;
}

// The old speed applies up to now, the new one from now.
void Animator::setSpeed(std::string_view name, float s) {
  sync();
  if (controller && !controller->state(name))
    Log::error("Animator on '" + gameObject().path() + "': setSpeed of unknown state '" + std::string(name) + "'");
  speeds_[std::string(name)] = s;
}

// A speed set in code, else the controller's, else 1.
float Animator::stateSpeed(std::string_view name) const {
  if (auto it = speeds_.find(name); it != speeds_.end()) return it->second;
  const AnimatorState* s = playing_ ? playing_->state(name) : nullptr;
  return s ? s->speed : 1.0f;
}

float Animator::effectiveSpeed() const { return current_ ? speed * stateSpeed(current_->name) : speed; }

// The playing state's name, or an empty text before any.
const std::string& Animator::currentState() const {
  static const std::string none;
  return current_ ? current_->name : none;
}

}  // namespace engine
