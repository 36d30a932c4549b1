#include "engine/fx/clip_player.h"

#include <algorithm>
#include <cmath>

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui_image.h"

namespace engine {

// Rewinds, binds the tracks to their objects and poses the first frame.
void ClipPlayer::start(ClipRef clip, GameObject& root, bool loop) {
  clip_ = std::move(clip);
  loop_ = loop && clip_ && clip_->length > 0;
  elapsed_ = 0;
  firedUntil_ = -1;
  playing_ = bool(clip_);
  ++generation_;
  if (!clip_) return;
  bind(root);
  pose();
}

// Finds each track's object once per start; what is missing is reported the first time only.
void ClipPlayer::bind(GameObject& root) {
  targets_.clear();
  bool warn = warnedFor_ != clip_.get();
  warnedFor_ = clip_.get();
  for (auto& track : clip_->tracks) {
    GameObject* target = track.path.empty() ? &root : root.findPath(track.path);
    targets_.emplace_back(target);
    if (!warn) continue;
    std::string what = "clip '" + clip_->name + "' on '" + root.path() + "': its " + trackKindName(track.kind) + " track";
    if (!target) {
      Log::warn(what + " names child '" + track.path + "', which is not there");
    } else if ((track.kind == TrackKind::Alpha || track.kind == TrackKind::Sprite) &&
               !target->getComponent<SpriteRenderer>() && !target->getComponent<UiImage>()) {
      Log::warn(what + " needs a SpriteRenderer or UiImage on '" + target->path() + "'");
    }
  }
}

// Every track onto its object at the current time.
void ClipPlayer::pose() {
  double t = time();
  for (size_t i = 0; i < targets_.size(); ++i)
    if (GameObject* target = targets_[i].get()) clip_->tracks[i].apply(*target, t);
}

// Unwrapped time folded into the clip.
double ClipPlayer::time() const {
  if (!clip_) return 0;
  if (loop_) return std::fmod(elapsed_, clip_->length);
  return std::min(elapsed_, clip_->length);
}

// Elapsed time in clip lengths.
double ClipPlayer::normalizedTime() const {
  if (!clip_) return 0;
  return clip_->length > 0 ? elapsed_ / clip_->length : 1;
}

// Clip time moves by dt x speed; a clip that does not loop stops on its last frame.
double ClipPlayer::advance(GameObject& root, double dt, float speed) {
  if (!playing_ || !clip_) return -1;
  speed = std::max(speed, 0.0f);
  double target = elapsed_ + dt * speed;
  double leftover = -1;
  if (!loop_ && target >= clip_->length) {
    leftover = speed > 0 ? (target - clip_->length) / speed : 0;
    target = clip_->length;
  }
  elapsed_ = target;
  if (!fireEvents(root, firedUntil_, elapsed_)) return -1;
  firedUntil_ = elapsed_;
  pose();
  if (leftover >= 0) playing_ = false;
  return leftover;
}

// Sets the time without firing the events in between.
void ClipPlayer::seek(GameObject& root, double t) {
  if (!clip_) return;
  elapsed_ = std::max(0.0, t);
  if (!loop_) elapsed_ = std::min(elapsed_, clip_->length);
  firedUntil_ = elapsed_;
  if (targets_.size() != clip_->tracks.size()) bind(root);
  pose();
}

namespace {

// Calls one event's operation on its object; problems are logged, never thrown.
void invokeEvent(const AnimationClip& clip, const ClipEvent& ev, GameObject& root) {
  std::string where = "clip '" + clip.name + "' on '" + root.path() + "': event '" + ev.call + "'";
  GameObject* obj = ev.path.empty() ? &root : root.findPath(ev.path);
  if (!obj) {
    Log::error(where + ": no child '" + ev.path + "'");
    return;
  }
  Component* target = nullptr;
  const Operation* op = nullptr;
  for (auto& c : obj->components()) {
    if (c->pendingDestroy() || (!ev.component.empty() && c->typeName() != ev.component)) continue;
    if (const Operation* found = c->type().operation(ev.call)) {
      target = c.get(), op = found;
      break;
    }
  }
  if (!op) {
    Log::error(where + ": '" + obj->path() + "' has no " + (ev.component.empty() ? "component" : ev.component) +
               " with that operation");
    return;
  }
  if (op->arity != ev.args.size()) {
    Log::error(where + ": takes " + std::to_string(op->arity) + " argument(s), given " + std::to_string(ev.args.size()));
    return;
  }
  try {
    op->invoke(*target, ev.args);
  } catch (const std::exception& e) {
    Log::error(where + ": " + e.what());
  }
}

}  // namespace

// Events in (from, to] of unwrapped time; a looping clip repeats them every length. Returns false
// when an event stopped or restarted playback, which ends this step.
bool ClipPlayer::fireEvents(GameObject& root, double from, double to) {
  if (clip_->events.empty() || to <= from) return true;
  ClipRef clip = clip_;  // an event may start another clip
  uint64_t gen = generation_;
  double len = clip->length;
  long long first = 0, last = 0;
  if (loop_) {
    first = from < 0 ? 0 : (long long)std::floor(from / len);
    last = (long long)std::floor(to / len);
  }
  for (long long n = first; n <= last; ++n)
    for (auto& ev : clip->events) {
      double at = ev.time + double(n) * len;
      if (at <= from || at > to) continue;
      firedUntil_ = at;
      invokeEvent(*clip, ev, root);
      if (gen != generation_ || !playing_) return false;
    }
  return true;
}

}  // namespace engine
