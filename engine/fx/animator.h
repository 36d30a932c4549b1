#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/fx/animation_clip.h"
#include "engine/fx/clip_player.h"

namespace engine {

// One state of a controller: a clip played at a speed, looping or not, and optionally the state
// that follows when a clip that does not loop ends.
struct AnimatorState {
  std::string name;
  ClipRef clip;
  float speed = 1;
  bool loop = false;
  std::string next;  // empty: stay on the last frame
};

// The states of a state-machine animator, loaded from a controller file by resource path
// ("Anim/Hand" or "Anim/Hand.controller.json" -> assets/Resources/Anim/Hand.controller.json).
class AnimatorController {
 public:
  std::string resourcePath;
  std::vector<AnimatorState> states;
  std::string defaultState;

  const AnimatorState* state(std::string_view name) const;
};

using ControllerRef = std::shared_ptr<const AnimatorController>;

// Builds a controller from its JSON form (format in engine/fx/README.md); throws AnimationDataError.
ControllerRef parseController(const json& data, const std::string& shownName);
// The controller at a resource path. Throws AnimationDataError naming the file and what was wrong.
ControllerRef loadController(std::string_view resourcePath);
// Like loadController, but gives nullptr: the reason goes to `error` when given, else to the log.
ControllerRef tryLoadController(std::string_view resourcePath, std::string* error = nullptr);

// Controllers in scene data: a resource path or null.
template <>
struct FieldCodec<ControllerRef> {
  static const char* typeName() { return "animator controller (resource path \"Anim/Name\")"; }
  static void load(ControllerRef& v, const json& j, LoadContext& ctx);
  static json save(const ControllerRef& v) { return v ? json(v->resourcePath) : json(); }
  static void copy(ControllerRef& d, const ControllerRef& s, const CloneMap&) { d = s; }
};

// A state-machine animator: plays one state of its controller at a time on game time, starting
// with the default state whenever it switches on. A state's speed can be changed while it plays:
// at 0 it holds its frame, and at 1 it plays on from exactly there.
//
//   {"type": "Animator", "controller": "Anim/Hand"}
class Animator : public Component {
 public:
  ControllerRef controller;
  float speed = 1;  // multiplies every state's speed

  // Loads the controller at a resource path and starts its default state; false (logged) on error.
  bool setController(std::string_view resourcePath);
  // Plays the state called `name` from its start; false (logged) when there is none.
  bool play(std::string_view name);
  // Sets the speed of a state (kept while the animator lives, whether or not the state is playing).
  void setSpeed(std::string_view name, float s);
  float stateSpeed(std::string_view name) const;

  // The playing state's name (empty before any), its time in seconds and in lengths of its clip.
  const std::string& currentState() const;
  double stateTime() const { return player_.time(); }
  double normalizedTime() const { return player_.normalizedTime(); }
  // The current state is running (a state that does not loop and has no next state ends).
  bool isPlaying() const { return current_ && player_.playing(); }

  // Operation forms for callback lists.
  void playOp(const std::string& name) { play(name); }

  void onEnable() override;
  void update() override;

 private:
  void sync();
  void enter(const AnimatorState& s, double carrySeconds);
  float effectiveSpeed() const;

  ClipPlayer player_;
  const AnimatorState* current_ = nullptr;
  ControllerRef playing_;  // the controller `current_` belongs to
  std::map<std::string, float, std::less<>> speeds_;
  double lastTime_ = 0;
};

}  // namespace engine
