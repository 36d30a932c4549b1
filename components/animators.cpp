#include "components/animators.h"

#include <cmath>

#include "components/drag.h"
#include "engine/audio/audio.h"
#include "engine/core/clone.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/fx/animation.h"
#include "engine/fx/animator.h"
#include "engine/fx/particle_system.h"
#include "engine/input/event_system.h"
#include "engine/render/render_tweens.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui_image.h"
#include "engine/tween/tween.h"

using namespace engine;

namespace {
// Shows `frame` on the object's sprite renderer (or UI image, for frames on the canvas).
void showFrame(GameObject& o, const SpriteRef& frame) {
  if (auto* r = o.getComponent<SpriteRenderer>())
    r->sprite = frame;
  else if (auto* i = o.getComponent<UiImage>())
    i->sprite = frame;
}

GameObject* findNamed(const std::string& name) { return Runtime::exists() ? Runtime::current().find(name) : nullptr; }
}  // namespace

// ---- BlinkAnimation

// Blinks from scene start.
void BlinkAnimation::start() { statCardAnimation(); }

// Starts the forward play.
void BlinkAnimation::statCardAnimation() { startRoutine("Blink_Wait", Forward_Wait()); }

// Each frame after `time` seconds; round again while `loop` is set.
Routine BlinkAnimation::Forward_Wait() {
  if (animArray.empty()) co_return;
  do {
    for (size_t i = 0; i < animArray.size(); ++i) {
      co_await wait(time);
      showFrame(gameObject(), animArray[i]);
    }
  } while (loop);
}

// Starts the backward play on the object called `name`.
void BlinkAnimation::repeatAnimation(const std::string& name) {
  GameObject* target = findNamed(name);
  if (!target) {
    Log::warn("BlinkAnimation on '" + gameObject().path() + "': no object named '" + name + "' to play backward on");
    return;
  }
  startRoutine("BlinkBack_Wait", Backward_Wait(Ref<GameObject>(target)));
}

// Each frame from the last to the first, one every `time` seconds.
Routine BlinkAnimation::Backward_Wait(Ref<GameObject> target) {
  for (size_t i = animArray.size(); i-- > 0;) {
    co_await wait(time);
    if (!target) co_return;
    showFrame(*target, animArray[i]);
  }
}

// ---- BowlMixingAnimation

// Ready to mix from the first frame.
void BowlMixingAnimation::start() {
  counterOfLimit = 0;
  Flag = true;
  limit = int(animArray.size());
}

// The object whose sprite shows the mixing.
GameObject* BowlMixingAnimation::namedObject() const { return findNamed(NameOfSprite); }

// Starts (or resumes) the mixing and fades its sprite in.
void BowlMixingAnimation::StartAnimation() {
  if (!Flag) return;
  repeating_ = startRoutine("Animate_Repeat", Repeat_Wait());
  if (GameObject* o = namedObject())
    if (auto* r = o->getComponent<SpriteRenderer>()) fade(*r, 1, 0.5);
  Flag = false;
}

// Calls Animate every waitInSeconds, the first call one interval from now, until stopped.
Routine BowlMixingAnimation::Repeat_Wait() {
  while (true) {
    co_await wait(waitInSeconds);
    Animate();
  }
}

// Shows the next frame with a shake; nothing once every frame has been shown.
void BowlMixingAnimation::Animate() {
  if (counterOfLimit >= limit) return;
  if (GameObject* o = namedObject()) showFrame(*o, animArray[size_t(counterOfLimit)]);
  ShakeLayer();
  counterOfLimit += 1;
}

// Starts one shake of the mixing sprite.
void BowlMixingAnimation::ShakeLayer() { startRoutine("Shake_Wait", Shake_Wait()); }

// Mirrors the sprite after 0.5 s and back after another 0.5 s.
Routine BowlMixingAnimation::Shake_Wait() {
  co_await wait(0.5);
  if (GameObject* o = namedObject())
    if (auto* r = o->getComponent<SpriteRenderer>()) r->flipX = true;
  co_await wait(0.5);
  if (GameObject* o = namedObject())
    if (auto* r = o->getComponent<SpriteRenderer>()) r->flipX = false;
}

// Stops the repeated frames; a later start resumes from the current one.
void BowlMixingAnimation::StopAnimation() {
  stopRoutine(repeating_);
  repeating_ = {};
  Flag = true;
}

// Swaps the mixing tool for the next object once every frame has been shown.
void BowlMixingAnimation::CompleteAnimation(const std::string& outObj, const std::string& inObj, float inObjPosX, float inObjPosY,
                                            float moveDuration) {
  if (counterOfLimit != limit) return;
  if (GameObject* out = findNamed(outObj)) {
    if (auto* d = out->getComponent<Drag>()) d->destroy();
    Tween::moveWorldX(*out, 20, moveDuration).delay(2);
  }
  if (GameObject* in = findNamed(inObj))
    Tween::moveLocal(*in, {inObjPosX, inObjPosY, in->transform().localPosition.z}, moveDuration).delay(2.5);
}

// ---- ShavingMachine

namespace {
// The spray: the particles on child 0 of the shaving tool.
ParticleSystem* sprayOf(const Ref<GameObject>& tool) {
  GameObject* c = tool ? tool->child(0) : nullptr;
  return c ? c->getComponent<ParticleSystem>() : nullptr;
}
}  // namespace

// Touching starts the spray.
void ShavingMachine::onTriggerEnter(Collider&) {
  if (ParticleSystem* p = sprayOf(Shaving_Tool)) p->play();
}

// Letting go stops it.
void ShavingMachine::onTriggerExit(Collider&) {
  if (ParticleSystem* p = sprayOf(Shaving_Tool)) p->stop();
}

// ---- CurlEf

// (atan2 of the front's local position in degrees, mirrored, plus 90) times -2.
float CurlEf::curlAngle(Vec2 frontLocal) {
  float a = std::atan2(frontLocal.y, frontLocal.x);
  return (a * -180.0f / kPi + 90.0f) * -2.0f;
}

// After every other update: pin this object, turn the front, set the mask and shading between.
void CurlEf::lateUpdate() {
  Transform& self = transform();
  self.setPosition(_Pos);
  self.localEulerAngles = {0, 0, 0};
  self.setRotationZ(0);
  if (_Front) {
    float angle = curlAngle(_Front->transform().localPosition.xy());
    _Front->transform().setRotationZ(angle);
    if (_Mask) {
      Vec3 mid = (self.position() + _Front->transform().position()) * 0.5f;
      _Mask->transform().setPosition(mid);
      _Mask->transform().setRotationZ(angle * 0.5f);
      if (_GradOutter) {
        _GradOutter->transform().setPosition(mid);
        _GradOutter->transform().setRotationZ(angle * 0.5f + 90.0f);
      }
    }
  }
  self.setPosition(_Pos);
  self.setRotationZ(0);
}

// ---- InputHand

namespace {
// The speed of the hand's state "Hand", on its Animator or else its clip animation.
void setHandSpeed(GameObject& o, float s) {
  if (auto* a = o.getComponent<Animator>()) {
    if (a->controller && a->controller->state(InputHand::kState)) a->setSpeed(InputHand::kState, s);
  } else if (auto* a = o.getComponent<Animation>()) {
    a->setSpeed(InputHand::kState, s);
  }
}
}  // namespace

// Starts the hand's animation, held still.
void InputHand::start() {
  if (auto* a = gameObject().getComponent<Animator>()) {
    if (a->controller && a->controller->state(kState)) a->play(kState);
  } else if (auto* a = gameObject().getComponent<Animation>()) {
    a->play();
  }
  setHandSpeed(gameObject(), 0);
}

// Speed 1 while the pressed finger moves, 0 when it rests or lifts.
void InputHand::update() {
  EventSystem* es = EventSystem::current();
  if (!es) return;
  if (es->pressedThisFrame()) setHandSpeed(gameObject(), 1);
  if (es->held()) setHandSpeed(gameObject(), es->frameDelta().length() != 0 ? 1 : 0);
  if (es->releasedThisFrame()) setHandSpeed(gameObject(), 0);
}

// ---- one-off turns

// A 5-degree turn once.
void Rotation::start() { transform().localEulerAngles.z += 5; }

// A 5-degree turn once.
void ButtonEffect::start() { transform().localEulerAngles.z += 5; }

// A turn of -rotationvalue degrees once.
void Rotstion::start() { transform().localEulerAngles.z -= rotationvalue; }

// Plays the cream's "Cream11" clip.
void TestScript::start() {
  if (!Cream) return;
  if (auto* a = Cream->getComponent<Animation>()) a->play("Cream11");
}

// ---- FinalScene

// A bite at (x, y): the eating sound and a copy of "DepthMask" there.
void FinalScene::AddMask(float x, float y) {
  Log::debug("Rect Start");
  if (GameObject* s = findNamed("eatingsound"))
    if (auto* src = s->getComponent<AudioSource>()) src->play();
  GameObject* mask = findNamed("DepthMask");
  if (!mask) return;
  GameObject& copy = instantiate(*mask, mask->parent());
  copy.transform().setPosition({x, y, 0});
  copy.transform().localEulerAngles = {0, 0, 0};
  copy.transform().setRotationZ(0);
}

// ---- registration

// Registers the sprite and effect animators and the marker components.
void registerAnimatorTypes() {
  registerType<BlinkAnimation>("BlinkAnimation", [](TypeBuilder<BlinkAnimation>& b) {
    b.field("animArray", &BlinkAnimation::animArray).field("time", &BlinkAnimation::time).field("loop", &BlinkAnimation::loop);
    b.op("statCardAnimation", &BlinkAnimation::statCardAnimation).op("repeatAnimation", &BlinkAnimation::repeatAnimation);
  });
  registerType<BowlMixingAnimation>("BowlMixingAnimation", [](TypeBuilder<BowlMixingAnimation>& b) {
    using T = BowlMixingAnimation;
    b.field("animArray", &T::animArray)
        .field("limit", &T::limit)
        .field("Flag", &T::Flag)
        .field("counterOfLimit", &T::counterOfLimit)
        .field("waitInSeconds", &T::waitInSeconds)
        .field("NameOfSprite", &T::NameOfSprite);
    b.op("StartAnimation", &T::StartAnimation)
        .op("Animate", &T::Animate)
        .op("ShakeLayer", &T::ShakeLayer)
        .op("StopAnimation", &T::StopAnimation);
    b.op("CompleteAnimation", 5, [](T& t, const json& a) {
      t.CompleteAnimation(a.at(0).get<std::string>(), a.at(1).get<std::string>(), a.at(2).get<float>(), a.at(3).get<float>(),
                          a.at(4).get<float>());
    });
  });
  registerType<ShavingMachine>("ShavingMachine", [](TypeBuilder<ShavingMachine>& b) { b.field("Shaving_Tool", &ShavingMachine::Shaving_Tool); });
  registerType<CurlEf>("CurlEf", [](TypeBuilder<CurlEf>& b) {
    b.field("_Front", &CurlEf::_Front).field("_Mask", &CurlEf::_Mask).field("_GradOutter", &CurlEf::_GradOutter).field("_Pos", &CurlEf::_Pos);
  });
  registerType<InputHand>("InputHand");
  registerType<Rotation>("Rotation");
  registerType<ButtonEffect>("ButtonEffect");
  registerType<Rotstion>("Rotstion", [](TypeBuilder<Rotstion>& b) { b.field("rotationvalue", &Rotstion::rotationvalue).field("time", &Rotstion::time); });
  registerType<TestScript>("TestScript", [](TypeBuilder<TestScript>& b) { b.field("Cream", &TestScript::Cream); });
  registerType<FinalScene>("FinalScene", [](TypeBuilder<FinalScene>& b) {
    b.op("AddMask", 2, [](FinalScene& f, const json& a) { f.AddMask(a.at(0).get<float>(), a.at(1).get<float>()); });
  });
  registerType<DownArrowEffect>("DownArrowEffect");
  registerType<DownArrowEffect1>("DownArrowEffect1");
  registerType<LeftArrowEffect>("LeftArrowEffect");
  registerType<RightArrow>("RightArrow");
  registerType<ScaleBtnEffect>("ScaleBtnEffect");
  registerType<Test>("Test");
}
