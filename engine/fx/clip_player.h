#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/handle.h"
#include "engine/fx/animation_clip.h"

namespace engine {

class GameObject;

// Plays one clip on an object tree: the time into it, looping, events and the pose. Animation and
// Animator each drive one. Time is kept unwrapped (seconds of clip time since the start), so a
// speed of 0 holds the frame and speed 1 resumes from exactly there.
class ClipPlayer {
 public:
  // Starts `clip` from its beginning on `root` and poses the tree at time 0 at once.
  void start(ClipRef clip, GameObject& root, bool loop);
  void stop() { playing_ = false; }
  // Moves on by `dt` real seconds at `speed`, fires the events passed and poses the tree. Returns
  // the real seconds left over when a clip that does not loop reached its end in this step, else -1.
  double advance(GameObject& root, double dt, float speed);
  // Jumps to clip time t (unwrapped) and poses the tree there; events in between do not fire.
  void seek(GameObject& root, double t);

  bool playing() const { return playing_; }
  const ClipRef& clip() const { return clip_; }
  bool looping() const { return loop_; }
  // Unwrapped clip seconds since the start.
  double elapsed() const { return elapsed_; }
  // Where in the clip it stands (wrapped or clamped).
  double time() const;
  // elapsed / length: past 1 after loops; a clip that does not loop holds at 1.
  double normalizedTime() const;

 private:
  void bind(GameObject& root);
  void pose();
  bool fireEvents(GameObject& root, double from, double to);

  ClipRef clip_;
  std::vector<Ref<GameObject>> targets_;  // one per track; empty Ref for a missing object
  const AnimationClip* warnedFor_ = nullptr;
  double elapsed_ = 0;
  double firedUntil_ = -1;  // events at or before this elapsed time have fired
  bool playing_ = false;
  bool loop_ = false;
  uint64_t generation_ = 0;  // bumped by start, so an event that restarts playback ends the old step
};

}  // namespace engine
