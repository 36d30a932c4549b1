#pragma once
#include <deque>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/math.h"
#include "engine/input/event_system.h"

namespace engine {
class Runtime;
}

namespace bloom {

// The autoplay bot: plays the game through the same pointer events a finger sends. Every frame
// it either goes on with the gesture it is making (a tap, a drag along a path) or asks its players,
// in order, whether the live scene is waiting for something they know how to do. When nobody has
// had anything to do for `stuckAfter` seconds of game time, it stops the run with an error that
// says where it was stuck.
class Autoplay {
 public:
  struct Options {
    unsigned seed = 1;
    double stuckAfter = 30;
    std::function<void(const std::string& label)> screenshot;  // called at moments worth a picture
  };
  // A player looks at the scene and, if it sees something to do, starts a gesture and returns true.
  using Player = std::function<bool(Autoplay&)>;

  Autoplay(engine::Runtime& rt, engine::EventSystem& es, Options options);
  // Adds the bot to the runtime's frame (it decides at the end of each frame).
  void install();
  void addPlayer(std::string name, Player p);

  // Gestures, in screen pixels. A gesture is a queue of pointer actions, one step per frame.
  void tap(engine::Vec2 p);
  // Presses at path[0], moves through every point (`frames` frames between points), releases.
  void drag(const std::vector<engine::Vec2>& path, int frames = 2);
  // Presses and keeps holding (the gesture's last action is a move); `release()` ends it.
  void press(engine::Vec2 p);
  void moveTo(engine::Vec2 p, int frames = 2);
  void release();
  // Lets `seconds` of game time pass before the players are asked again.
  void pause(double seconds);
  // A screenshot when the gesture gets this far (with --screenshots).
  void shotInGesture(std::string label);
  bool busy() const { return !steps_.empty(); }
  bool holding() const { return holding_; }
  engine::Vec2 pointer() const { return pointer_; }

  // Where an object is on screen: its UI rectangle's centre, or its world position.
  engine::Vec2 screenOf(const engine::GameObject& o) const;
  // True when the object's centre is on the screen and a press there reaches it (nothing covers it).
  bool reachable(const engine::GameObject& o) const;
  // True when a point lies on the screen, at least `margin` pixels inside its edges.
  static bool onScreen(engine::Vec2 p, float margin = 0);
  // What a press at a screen point would reach.
  engine::GameObject* hitTest(engine::Vec2 p) const { return es_.hitTest(p); }
  std::mt19937& random() { return rng_; }
  void shot(const std::string& label) {
    if (options_.screenshot) options_.screenshot(label);
  }
  // What the bot is doing, for the stuck message: players describe the step they are playing.
  void setContext(std::string c) { context_ = std::move(c); }

  // A switched-off bot does nothing and is never stuck (the soak test plays first).
  void setEnabled(bool on);
  bool enabled() const { return enabled_; }

  bool failed() const { return !failure_.empty(); }
  const std::string& failure() const { return failure_; }
  int actions() const { return actions_; }

 private:
  struct Step {
    enum Kind { Down, Move, Up, Wait, Shot } kind;
    engine::Vec2 p;
    double seconds = 0;
    std::string label;
  };
  void frame();

  engine::Runtime& rt_;
  engine::EventSystem& es_;
  Options options_;
  std::vector<std::pair<std::string, Player>> players_;
  std::deque<Step> steps_;
  double waitUntil_ = -1;
  double lastActive_ = 0;
  bool holding_ = false;
  engine::Vec2 pointer_;
  std::mt19937 rng_;
  std::string context_, failure_;
  int actions_ = 0;
  bool enabled_ = true;

 public:
  // The last object the bot tapped and when: a button is not pressed twice in a row while the game
  // is still answering the first press.
  engine::Ref<engine::GameObject> lastTapped;
  double lastTapTime = -1;
};

// The generic player: presses the most useful interactable button on screen.
bool pressButtons(Autoplay& bot);
// The treatment-level player: selections, rubbing tools over cards, pinching pimples.
bool playLevel(Autoplay& bot);
// True while a makeup panel's chosen colour is still being put on: its Next waits until then.
bool levelWaitsForCard();

}  // namespace bloom
