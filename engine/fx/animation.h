#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/fx/animation_clip.h"
#include "engine/fx/clip_player.h"

namespace engine {

// The clip animation of an object: a set of clips over the object and its descendants, one of them
// current. It advances on game time while it is enabled and its object active; a disabled one
// holds where it is. A clip that does not loop stops on its last frame.
//
//   {"type": "Animation", "clips": ["Anim/Tool1_Open", {"name": "Wiggle", "loop": true, "tracks": [...]}],
//    "clip": "Tool1_Open", "playAutomatically": false}
class Animation : public Component {
 public:
  std::vector<ClipRef> clips;
  std::string clip;               // the current clip's name; empty: the first clip
  // Play the current clip whenever the component switches on (or, for one made in code, at its
  // first frame if it had no clips yet when it switched on).
  bool playAutomatically = true;
  float speed = 1;                // multiplies every clip's own speed

  // Plays the current clip from its start; false (with a log line) when there is none.
  bool play();
  // Makes the clip called `name` current and plays it from its start; false (logged) without one.
  bool play(std::string_view name);
  // Stops playback; the objects keep the pose they have.
  void stop();
  bool isPlaying() const;
  bool isPlaying(std::string_view name) const;

  // The speed of the clip called `name` (its "state"): 0 holds its frame, 1 plays on from there.
  void setSpeed(std::string_view name, float s);
  float speedOf(std::string_view name) const;

  // The current clip (nullptr without clips or when `clip` names none), and finding one by name.
  const AnimationClip* currentClip() const;
  const AnimationClip* findClip(std::string_view name) const;
  // Adds a clip (one of the same name is replaced).
  void addClip(ClipRef c);
  // Loads and adds the clip at a resource path; false (logged) when it cannot be loaded.
  bool addClip(std::string_view resourcePath);

  // Seconds into the playing (or last played) clip, wrapped for loops.
  double time() const { return player_.time(); }
  // Jumps the playing clip to `t` seconds and poses the objects there.
  void setTime(double t);

  // Operation forms for callback lists and clip events.
  void playOp() { play(); }
  void playClipOp(const std::string& name) { play(name); }
  void enableOp() { setEnabled(true); }
  void disableOp() { setEnabled(false); }

  void awake() override;
  void onEnable() override;
  void start() override;
  void update() override;

 private:
  ClipRef findRef(std::string_view name) const;
  // Brings playback up to the current game time (exact when called from a scheduled event).
  void sync();
  float effectiveSpeed() const;

  ClipPlayer player_;
  std::map<std::string, float, std::less<>> speeds_;
  double lastTime_ = 0;
};

}  // namespace engine
