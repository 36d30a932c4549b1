#include "shell/helper.h"

#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/input/collider.h"
#include "engine/render/sprite_renderer.h"
#include "shell/notice.h"
#include "engine/tween/tween.h"
#include "shell/game_config.h"

using namespace engine;

Ref<Helper> Helper::Instance;

namespace {

// The first object of that name in the loaded scenes.
GameObject* named(std::string_view name) { return Runtime::exists() ? Runtime::current().find(name) : nullptr; }

// The named object, or nullptr with a log line saying which operation failed.
GameObject* target(const char* op, std::string_view name) {
  GameObject* o = named(name);
  if (!o) Log::warn(std::string("Helper.") + op + ": no object named '" + std::string(name) + "'");
  return o;
}

// The named object's component T, or nullptr with a log line.
template <class T>
T* componentOf(const char* op, std::string_view name, const char* what) {
  GameObject* o = target(op, name);
  if (!o) return nullptr;
  T* c = o->getComponent<T>();
  if (!c) Log::warn(std::string("Helper.") + op + ": '" + o->path() + "' has no " + what);
  return c;
}

// Calls operation `call` of the named object's component registered as `typeName` (particle
// effects are reached through their registered operations).
void callOnNamed(const char* op, const std::string& name, const char* typeName, const char* call) {
  GameObject* o = target(op, name);
  if (!o) return;
  Component* c = o->getComponentByTypeName(typeName);
  const Operation* f = c ? c->type().operation(call) : nullptr;
  if (!f) {
    Log::warn(std::string("Helper.") + op + ": '" + o->path() + "' has no " + typeName);
    return;
  }
  f->invoke(*c, json::array());
}

// Adds the component registered as `typeName` to the named object.
void addRegistered(const char* op, const std::string& name, const char* typeName) {
  GameObject* o = target(op, name);
  if (!o) return;
  const TypeInfo* t = TypeRegistry::instance().find(typeName);
  if (!t || !t->create) {
    Log::error(std::string("Helper.") + op + ": the component type " + typeName + " is not registered");
    return;
  }
  o->attachComponent(t->create(), t->cppType);
}

}  // namespace

// The link addresses start as the game's configuration has them (config/game.json, with safe
// https defaults for anything missing or bad); scene data may give others.
Helper::Helper()
    : RateLink(GameConfig::get().storePage()), PolicyLink(GameConfig::get().privacyPolicy), MoreGameLink(GameConfig::get().moreGames) {}

// The first Helper of the run stays the instance while it lives.
void Helper::awake() {
  if (!Instance) Instance = Ref<Helper>(this);
}

// Runs `act` after `seconds` of game time as a routine named after the operation.
void Helper::after(const char* op, float seconds, std::function<void()> act) {
  startRoutine(op, After_Wait(seconds, std::move(act)));
}

// Waits, then acts.
Routine Helper::After_Wait(double seconds, std::function<void()> act) {
  co_await wait(seconds);
  act();
}

// Starts the named object's audio source unless it is playing, after s_time.
void Helper::PlaySound(const std::string& s_name, float s_time) {
  after("PlaySound", s_time, [s_name] {
    if (auto* s = componentOf<AudioSource>("PlaySound", s_name, "audio source"))
      if (!s->isPlaying()) s->play();
  });
}

// Stops the named object's audio source, after s_time.
void Helper::StopSound(const std::string& s_name, float s_time) {
  after("StopSound", s_time, [s_name] {
    if (auto* s = componentOf<AudioSource>("StopSound", s_name, "audio source")) s->stop();
  });
}

// Plays the named object's particle effect, after p_time.
void Helper::PlayParticle(const std::string& p_name, float p_time) {
  after("PlayParticle", p_time, [p_name] { callOnNamed("PlayParticle", p_name, "ParticleSystem", "Play"); });
}

// Stops it, after p_time.
void Helper::StopParticle(const std::string& p_name, float p_time) {
  after("StopParticle", p_time, [p_name] { callOnNamed("StopParticle", p_name, "ParticleSystem", "Stop"); });
}

// The object's renderer: the sprite renderer is what draws a world object here.
void Helper::SetMeshRenderer(const std::string& g_name, bool flag) {
  if (auto* r = componentOf<SpriteRenderer>("SetMeshRenderer", g_name, "renderer")) r->setEnabled(flag);
}

// Tweens the local scale to (scaleX, scaleY) after a tween delay.
void Helper::SetScale(const std::string& g_name, float scaleX, float scaleY, float time, float setDelay) {
  if (GameObject* o = target("SetScale", g_name)) Tween::scale(*o, Vec2{scaleX, scaleY}, time).delay(setDelay);
}

// Scale 1 at once.
void Helper::IndicationOn(const std::string& name) {
  if (GameObject* o = target("IndicationOn", name)) o->transform().localScale = {1, 1};
}

// Scale 0 at once.
void Helper::IndicationOff(const std::string& name) {
  if (GameObject* o = target("IndicationOff", name)) o->transform().localScale = {0, 0};
}

// Tweens local x, linear, after a delay.
void Helper::MoveObjectX(const std::string& name, float posX, float time, float delay) {
  if (GameObject* o = target("MoveObjectX", name)) Tween::moveLocalX(*o, posX, time).ease(Ease::Linear).delay(delay);
}

// Tweens local y, OutBack, after a delay.
void Helper::MoveObjectY(const std::string& name, float posY, float time, float delay) {
  if (GameObject* o = target("MoveObjectY", name)) Tween::moveLocalY(*o, posY, time).ease(Ease::OutBack).delay(delay);
}

// Tweens the local position, linear, after a delay.
void Helper::MoveObject(const std::string& name, float posX, float posY, float time, float delay) {
  if (GameObject* o = target("MoveObject", name))
    Tween::moveLocal(*o, Vec3{posX, posY, o->transform().localPosition.z}, time).ease(Ease::Linear).delay(delay);
}

// Sets the sprite's drawing order, after s_time.
void Helper::SetSortingOrder(const std::string& s_name, int SortingOrder, float s_time) {
  after("SetSortingOrder", s_time, [s_name, SortingOrder] {
    if (auto* r = componentOf<SpriteRenderer>("SetSortingOrder", s_name, "sprite renderer")) r->sortingOrder = SortingOrder;
  });
}

// Adds a ScaleBtnEffect, after `time`.
void Helper::AddScaleBtn(const std::string& name, float time) {
  after("AddScaleBtn", time, [name] { addRegistered("AddScaleBtn", name, "ScaleBtnEffect"); });
}

// Adds a Drag, after `time`.
void Helper::AddDrag(const std::string& name, float time) {
  after("AddDrag", time, [name] { addRegistered("AddDrag", name, "Drag"); });
}

// The whole colour is replaced: a tinted sprite comes out white.
void Helper::SetAlphaColor(const std::string& name, float time, float alpha) {
  after("SetAlphaColor", time, [name, alpha] {
    if (auto* r = componentOf<SpriteRenderer>("SetAlphaColor", name, "sprite renderer")) r->color = Color{1, 1, 1, alpha};
  });
}

// Puts the first object at the second one's world position, at once.
void Helper::SetParticlePosition(const std::string& ObjectName, const std::string& TargetObjectName) {
  GameObject* o = target("SetParticlePosition", ObjectName);
  GameObject* t = target("SetParticlePosition", TargetObjectName);
  if (o && t) o->transform().setPosition(t->transform().position());
}

// Switches the box collider, after `time`.
void Helper::enable_disable_collider(const std::string& name, bool flag, float time) {
  after("enable_disable_collider", time, [name, flag] {
    if (auto* c = componentOf<BoxCollider2D>("enable_disable_collider", name, "box collider")) c->setEnabled(flag);
  });
}

// Activates or deactivates the object, after `time`.
void Helper::enable_disable_objects(const std::string& go, bool flag, float time) {
  after("enable_disable_objects", time, [go, flag] {
    if (!Runtime::exists()) return;
    GameObject* o = go.rfind("#/", 0) == 0 ? Runtime::current().findPath(go.substr(2)) : named(go);
    if (!o) {
      Log::warn("Helper.enable_disable_objects: no object '" + go + "'");
      return;
    }
    o->setActive(flag);
  });
}

// Logs the link and opens it in the browser or store.
void Helper::openLink(const char* which, const std::string& url) {
  Log::info(std::string(which) + ": " + url);
  ::openLink(url);
}

// The three link buttons.
void Helper::CallBackPolicyLink() { openLink("PolicyLink", PolicyLink); }
void Helper::CallBackMoreLink() { openLink("MoreGameLink", MoreGameLink); }
void Helper::CallBackRateLink() { openLink("RateLink", RateLink); }

namespace {
// Plain arguments of a callback list, by position.
std::string text(const json& a, size_t i) { return a.at(i).get<std::string>(); }
float number(const json& a, size_t i) { return a.at(i).get<float>(); }
bool boolean(const json& a, size_t i) { return a.at(i).get<bool>(); }
}  // namespace

// Registers Helper with its link settings and every operation, arguments by position.
void registerHelperType() {
  registerType<Helper>("Helper", [](TypeBuilder<Helper>& b) {
    using H = Helper;
    b.field("RateLink", &H::RateLink).field("PolicyLink", &H::PolicyLink).field("MoreGameLink", &H::MoreGameLink);
    b.field("currentEffect", &H::currentEffect).field("currentloop", &H::currentloop);
    b.op("PlaySound", 2, [](H& h, const json& a) { h.PlaySound(text(a, 0), number(a, 1)); });
    b.op("StopSound", 2, [](H& h, const json& a) { h.StopSound(text(a, 0), number(a, 1)); });
    b.op("PlayParticle", 2, [](H& h, const json& a) { h.PlayParticle(text(a, 0), number(a, 1)); });
    b.op("StopParticle", 2, [](H& h, const json& a) { h.StopParticle(text(a, 0), number(a, 1)); });
    b.op("SetMeshRenderer", 2, [](H& h, const json& a) { h.SetMeshRenderer(text(a, 0), boolean(a, 1)); });
    b.op("SetScale", 5, [](H& h, const json& a) { h.SetScale(text(a, 0), number(a, 1), number(a, 2), number(a, 3), number(a, 4)); });
    b.op("IndicationOn", &H::IndicationOn).op("IndicationOff", &H::IndicationOff);
    b.op("MoveObjectX", 4, [](H& h, const json& a) { h.MoveObjectX(text(a, 0), number(a, 1), number(a, 2), number(a, 3)); });
    b.op("MoveObjectY", 4, [](H& h, const json& a) { h.MoveObjectY(text(a, 0), number(a, 1), number(a, 2), number(a, 3)); });
    b.op("MoveObject", 5, [](H& h, const json& a) { h.MoveObject(text(a, 0), number(a, 1), number(a, 2), number(a, 3), number(a, 4)); });
    b.op("SetSortingOrder", 3, [](H& h, const json& a) { h.SetSortingOrder(text(a, 0), a.at(1).get<int>(), number(a, 2)); });
    b.op("AddScaleBtn", 2, [](H& h, const json& a) { h.AddScaleBtn(text(a, 0), number(a, 1)); });
    b.op("AddDrag", 2, [](H& h, const json& a) { h.AddDrag(text(a, 0), number(a, 1)); });
    b.op("SetAlphaColor", 3, [](H& h, const json& a) { h.SetAlphaColor(text(a, 0), number(a, 1), number(a, 2)); });
    b.op("SetParticlePosition", 2, [](H& h, const json& a) { h.SetParticlePosition(text(a, 0), text(a, 1)); });
    b.op("enable_disable_collider", 3, [](H& h, const json& a) { h.enable_disable_collider(text(a, 0), boolean(a, 1), number(a, 2)); });
    b.op("enable_disable_objects", 3, [](H& h, const json& a) { h.enable_disable_objects(text(a, 0), boolean(a, 1), number(a, 2)); });
    b.op("CallBackPolicyLink", &H::CallBackPolicyLink).op("CallBackMoreLink", &H::CallBackMoreLink).op("CallBackRateLink", &H::CallBackRateLink);
    // Per-axis angles and time; axis letters, angle, time and delay; axis letters, angle and speed.
    b.op("RotateFun", 3, 4, [](H& h, const json&) { h.RotateFun(); });
  });
}
