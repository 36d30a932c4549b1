#include "engine/fx/animation.h"

#include <nlohmann/json.hpp>

#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"

namespace engine {

namespace {

// The game time now, or `fallback` outside a running game.
double gameNow(double fallback) { return Runtime::exists() ? Runtime::current().time().time : fallback; }

}  // namespace

// Names the clips for messages: "Open, Close".
static std::string clipNames(const std::vector<ClipRef>& clips) {
  std::string s;
  for (auto& c : clips)
    if (c) s += (s.empty() ? "" : ", ") + c->name;
  return s.empty() ? "none" : s;
}

// Starts the clock and reports a current clip that names none of the clips.
void Animation::awake() {
  lastTime_ = gameNow(0);
  if (!clip.empty() && !findClip(clip))
    Log::error("Animation on '" + gameObject().path() + "': its clip '" + clip + "' is not one of its clips (" +
               clipNames(clips) + ")");
}

// Time spent switched off does not count; playAutomatically plays the current clip.
void Animation::onEnable() {
  lastTime_ = gameNow(lastTime_);
  if (playAutomatically && !clips.empty()) play();
}

// Catches an Animation made in code, whose clips were added after it switched on.
void Animation::start() {
  if (playAutomatically && !player_.clip() && currentClip()) play();
}

// Advances playback to this frame.
void Animation::update() { sync(); }

// Moves the player on by the game time since it was last brought up to date.
void Animation::sync() {
  double now = gameNow(lastTime_);
  double dt = now - lastTime_;
  lastTime_ = now;
  if (dt <= 0 || !isActiveAndEnabled() || !player_.playing()) return;
  player_.advance(gameObject(), dt, effectiveSpeed());
}

// The component's speed times the playing clip's.
float Animation::effectiveSpeed() const {
  const AnimationClip* c = player_.clip().get();
  return speed * (c ? speedOf(c->name) : 1.0f);
}

// The clip called `name`, or null.
ClipRef Animation::findRef(std::string_view name) const {
  for (auto& c : clips)
    if (c && c->name == name) return c;
  return nullptr;
}

const AnimationClip* Animation::findClip(std::string_view name) const { return findRef(name).get(); }

const AnimationClip* Animation::currentClip() const {
  if (clip.empty()) {
    for (auto& c : clips)
      if (c) return c.get();
    return nullptr;
  }
  return findClip(clip);
}

// Plays the clip that `clip` names (the first clip when it is empty).
bool Animation::play() {
  const AnimationClip* current = currentClip();
  if (!current) {
    Log::error("Animation on '" + gameObject().path() + "': no clip to play" +
               (clip.empty() ? std::string() : " (its clip '" + clip + "' is not one of: " + clipNames(clips) + ")"));
    return false;
  }
  return play(current->name);
}

bool Animation::play(std::string_view name) {
  ClipRef c = findRef(name);
  if (!c) {
    Log::error("Animation on '" + gameObject().path() + "': no clip named '" + std::string(name) + "' (clips: " +
               clipNames(clips) + ")");
    return false;
  }
  sync();
  clip = c->name;
  if (Trace::steps()) Trace::step("clip", gameObject(), {{"clip", clip}});
  player_.start(c, gameObject(), c->loop);
  return true;
}

// Brings playback up to now, then stops it where it is.
void Animation::stop() {
  if (Trace::steps()) Trace::step("clip_stop", gameObject(), {{"clip", clip}});
  sync();
  player_.stop();
}

// Exact between frames too: a clip whose end has passed since the last update reads as ended.
bool Animation::isPlaying() const {
  if (!player_.playing()) return false;
  if (player_.looping() || !isActiveAndEnabled()) return true;
  double ahead = (gameNow(lastTime_) - lastTime_) * effectiveSpeed();
  return player_.elapsed() + ahead < player_.clip()->length;
}

bool Animation::isPlaying(std::string_view name) const {
  return isPlaying() && player_.clip() && player_.clip()->name == name;
}

// The old speed applies up to now, the new one from now.
void Animation::setSpeed(std::string_view name, float s) {
  sync();
  speeds_[std::string(name)] = s;
}

float Animation::speedOf(std::string_view name) const {
  auto it = speeds_.find(name);
  return it == speeds_.end() ? 1.0f : it->second;
}

// Replaces a clip of the same name, else appends.
void Animation::addClip(ClipRef c) {
  if (!c) return;
  for (auto& existing : clips)
    if (existing && existing->name == c->name) {
      existing = std::move(c);
      return;
    }
  clips.push_back(std::move(c));
}

bool Animation::addClip(std::string_view resourcePath) {
  ClipRef c = tryLoadClip(resourcePath);
  if (!c) return false;
  addClip(std::move(c));
  return true;
}

// Jumps and poses at once.
void Animation::setTime(double t) {
  sync();
  player_.seek(gameObject(), t);
}

}  // namespace engine
