#include "engine/tween/tween.h"

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/tween/tween_animation.h"
#include "engine/tween/tween_property.h"
#include "engine/tween/tween_system.h"

namespace engine {

namespace {
// A lasting copy of a property name for the step trace (set nodes never move).
const char* internedName(std::string_view name) {
  static std::set<std::string, std::less<>> names;
  auto it = names.find(name);
  if (it == names.end()) it = names.emplace(name).first;
  return it->c_str();
}
}  // namespace

// Local position, all three axes.
Tween Tween::moveLocal(GameObject& obj, Vec3 to, double duration) {
  return value(obj, [](GameObject& o) { return o.transform().localPosition; }, to,
               [](GameObject& o, Vec3 v) { o.transform().localPosition = v; }, duration).label("position");
}

// Local x only.
Tween Tween::moveLocalX(GameObject& obj, float x, double duration) {
  return value(obj, [](GameObject& o) { return o.transform().localPosition.x; }, x,
               [](GameObject& o, float v) { o.transform().localPosition.x = v; }, duration).label("position.x");
}

// Local y only.
Tween Tween::moveLocalY(GameObject& obj, float y, double duration) {
  return value(obj, [](GameObject& o) { return o.transform().localPosition.y; }, y,
               [](GameObject& o, float v) { o.transform().localPosition.y = v; }, duration).label("position.y");
}

// World position, through the parent chain.
Tween Tween::moveWorld(GameObject& obj, Vec3 to, double duration) {
  return value(obj, [](GameObject& o) { return o.transform().position(); }, to,
               [](GameObject& o, Vec3 v) { o.transform().setPosition(v); }, duration).label("worldPosition");
}

// World x only; the world y and z stay.
Tween Tween::moveWorldX(GameObject& obj, float x, double duration) {
  return value(obj, [](GameObject& o) { return o.transform().position().x; }, x,
               [](GameObject& o, float v) {
                 Vec3 p = o.transform().position();
                 p.x = v;
                 o.transform().setPosition(p);
               }, duration).label("worldPosition.x");
}

// World y only; the world x and z stay.
Tween Tween::moveWorldY(GameObject& obj, float y, double duration) {
  return value(obj, [](GameObject& o) { return o.transform().position().y; }, y,
               [](GameObject& o, float v) {
                 Vec3 p = o.transform().position();
                 p.y = v;
                 o.transform().setPosition(p);
               }, duration).label("worldPosition.y");
}

// Local scale, both axes.
Tween Tween::scale(GameObject& obj, Vec2 to, double duration) {
  return value(obj, [](GameObject& o) { return o.transform().localScale; }, to,
               [](GameObject& o, Vec2 v) { o.transform().localScale = v; }, duration).label("scale");
}

// Local scale, the same on both axes.
Tween Tween::scale(GameObject& obj, float uniform, double duration) { return scale(obj, Vec2{uniform, uniform}, duration); }

// Local scale x only.
Tween Tween::scaleX(GameObject& obj, float x, double duration) {
  return value(obj, [](GameObject& o) { return o.transform().localScale.x; }, x,
               [](GameObject& o, float v) { o.transform().localScale.x = v; }, duration).label("scale.x");
}

// Local scale y only.
Tween Tween::scaleY(GameObject& obj, float y, double duration) {
  return value(obj, [](GameObject& o) { return o.transform().localScale.y; }, y,
               [](GameObject& o, float v) { o.transform().localScale.y = v; }, duration).label("scale.y");
}

// Local rotation about z.
Tween Tween::rotateLocal(GameObject& obj, float degrees, double duration) {
  return value(obj, [](GameObject& o) { return o.transform().localEulerAngles.z; }, degrees,
               [](GameObject& o, float v) { o.transform().localEulerAngles.z = v; }, duration).label("rotation");
}

// World rotation about z.
Tween Tween::rotateWorld(GameObject& obj, float degrees, double duration) {
  return value(obj, [](GameObject& o) { return o.transform().rotationZ(); }, degrees,
               [](GameObject& o, float v) { o.transform().setRotationZ(v); }, duration).label("worldRotation");
}

// Hands a new tween to the current runtime's system.
Tween Tween::start(std::shared_ptr<TweenState> s, double duration) {
  s->duration = duration > 0 ? duration : 0;  // NaN too
  TweenSystem::current().add(s);
  return Tween(s);
}

// Finds the named property on the component (or the object's first that has it) and starts it.
Tween Tween::propertyOf(GameObject* obj, Component* c, std::string_view name, std::type_index type, const void* to,
                        double duration) {
  const TweenProperties& props = TweenProperties::instance();
  const TweenProperty* p = nullptr;
  if (c)
    p = props.find(name, *c);
  else
    std::tie(c, p) = props.find(name, *obj);
  if (!p) {
    Log::error("'" + obj->path() + "' has no " + (c ? c->typeName() + " " : std::string()) + "tweenable property '" +
               std::string(name) + "'");
    return Tween();
  }
  if (p->valueType != type) {
    Log::error("tweenable property '" + std::string(name) + "' of " + c->typeName() + " on '" + obj->path() +
               "' takes another value type");
    return Tween();
  }
  Tween t = p->start(*c, to, duration);
  if (Trace::steps()) t.label(internedName(name));
  return t;
}

// Names what the tween drives, for the step trace.
Tween& Tween::label(const char* property) {
  if (auto s = state_.lock()) s->property = property;
  return *this;
}

// Sets the ease.
Tween& Tween::ease(Ease e) {
  if (auto s = state_.lock()) s->ease = e;
  return *this;
}

// Sets the ease by name.
Tween& Tween::ease(std::string_view name) { return ease(easeByName(name)); }

// Sets the delay and re-plans the start.
Tween& Tween::delay(double seconds) {
  if (auto s = state_.lock()) {
    s->delay = seconds > 0 ? seconds : 0;
    s->system->replan(*s);
  }
  return *this;
}

// Sets the loops (0 counts as 1, below 0 as forever) and re-plans them.
Tween& Tween::loops(int count, LoopType type) {
  if (auto s = state_.lock()) {
    s->loops = count < 0 ? -1 : count == 0 ? 1 : count;
    s->loopType = type;
    s->system->replan(*s);
  }
  return *this;
}

// Picks unscaled or scaled time.
Tween& Tween::unscaled(bool on) { return clock(on ? Clock::Unscaled : Clock::Scaled); }

// Picks the clock, keeping how far the tween has got.
Tween& Tween::clock(Clock c) {
  if (auto s = state_.lock()) s->system->setClock(*s, c);
  return *this;
}

// Sets the id.
Tween& Tween::id(std::string id) {
  if (auto s = state_.lock()) s->id = std::move(id);
  return *this;
}

// Makes the target an offset from the start value.
Tween& Tween::relative(bool on) {
  if (auto s = state_.lock()) s->relative = on;
  return *this;
}

// Sets the completion callback, without an owner.
Tween& Tween::onComplete(std::function<void()> fn) {
  if (auto s = state_.lock()) {
    s->onComplete = std::move(fn);
    s->completeOwner.reset();
  }
  return *this;
}

// Sets the completion callback, dropped if the owner is gone.
Tween& Tween::onComplete(const AliveToken& owner, std::function<void()> fn) {
  if (auto s = state_.lock()) {
    s->onComplete = std::move(fn);
    s->completeOwner = owner;
  }
  return *this;
}

// Sets the per-loop callback, dropped if the owner is gone.
Tween& Tween::onLoop(const AliveToken& owner, std::function<void(int)> fn) {
  if (auto s = state_.lock()) {
    s->onLoop = std::move(fn);
    s->loopOwner = owner;
  }
  return *this;
}

// Resumes the tween.
void Tween::play() {
  if (auto s = state_.lock()) s->system->play(*s);
}

// Pauses the tween.
void Tween::pause() {
  if (auto s = state_.lock()) s->system->pause(*s);
}

// Ends the tween where it is.
void Tween::kill() {
  if (auto s = state_.lock()) s->system->kill(*s);
}

// Completes the tween at once.
void Tween::complete() {
  if (auto s = state_.lock()) s->system->complete(*s);
}

// Applies progress t without the clock.
void Tween::sample(double t) {
  if (auto s = state_.lock()) s->system->sample(*s, t);
}

// Whether the tween has not ended.
bool Tween::active() const {
  auto s = state_.lock();
  return s && !s->finished();
}

// Whether it waits for its delay or runs.
bool Tween::isPlaying() const {
  auto s = state_.lock();
  return s && (s->status == TweenStatus::Waiting || s->status == TweenStatus::Running);
}

// Whether it is paused.
bool Tween::isPaused() const {
  auto s = state_.lock();
  return s && s->status == TweenStatus::Paused;
}

// Its id, or an empty text.
const std::string& Tween::id() const {
  static const std::string none;
  auto s = state_.lock();
  return s ? s->id : none;
}

// Seconds played.
double Tween::elapsed() const {
  auto s = state_.lock();
  return s ? s->system->elapsed(*s) : 0;
}

namespace {

// The pre-authored tweens with this id in every loaded scene, inactive objects included.
std::vector<Ref<TweenAnimation>> animationsWithId(std::string_view id) {
  std::vector<Ref<TweenAnimation>> found;
  Runtime::current().forEachObject([&](GameObject& o) {
    for (TweenAnimation* a : o.getComponents<TweenAnimation>())
      if (a->id == id) found.emplace_back(a);
  }, true);
  return found;
}

}  // namespace

// Starts or resumes every tween with the id.
void playTweens(std::string_view id) {
  for (auto& a : animationsWithId(id))
    if (a) a->play();
  TweenSystem& sys = TweenSystem::current();
  sys.forEachActive([&](TweenState& s) {
    if (s.id == id) sys.play(s);
  });
}

// Pauses every tween with the id.
void pauseTweens(std::string_view id) {
  for (auto& a : animationsWithId(id))
    if (a) a->pause();
  TweenSystem& sys = TweenSystem::current();
  sys.forEachActive([&](TweenState& s) {
    if (s.id == id) sys.pause(s);
  });
}

// Whether a tween with the id waits or runs.
bool isTweenPlaying(std::string_view id) {
  bool playing = false;
  TweenSystem::current().forEachActive([&](TweenState& s) {
    if (s.id == id && (s.status == TweenStatus::Waiting || s.status == TweenStatus::Running)) playing = true;
  });
  return playing;
}

// Kills (or completes) every tween with the id.
void killTweens(std::string_view id, bool complete) {
  TweenSystem& sys = TweenSystem::current();
  sys.forEachActive([&](TweenState& s) {
    if (s.id != id) return;
    if (complete)
      sys.complete(s);
    else
      sys.kill(s);
  });
}

// Kills (or completes) every tween of the object and of its components.
void killTweensOf(GameObject& obj, bool complete) {
  TweenSystem& sys = TweenSystem::current();
  sys.forEachActive([&](TweenState& s) {
    if (s.object != &obj || !s.targetAlive()) return;
    if (complete)
      sys.complete(s);
    else
      sys.kill(s);
  });
}

// Kills (or completes) every tween of the component.
void killTweensOf(Component& c, bool complete) {
  TweenSystem& sys = TweenSystem::current();
  sys.forEachActive([&](TweenState& s) {
    if (s.component != &c || !s.targetAlive()) return;
    if (complete)
      sys.complete(s);
    else
      sys.kill(s);
  });
}

// Kills every tween.
void killAllTweens() {
  TweenSystem& sys = TweenSystem::current();
  sys.forEachActive([&](TweenState& s) { sys.kill(s); });
}

// Counts the tweens that have not ended.
size_t activeTweenCount() { return TweenSystem::current().activeCount(); }

}  // namespace engine
