#include "pipeline/makeup_tool.h"

#include <algorithm>

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/trace.h"
#include "engine/input/collider.h"
#include "engine/render/camera.h"
#include "engine/render/screen.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "pipeline/sfx.h"

using namespace engine;

namespace {
// Where t lies between a and b (0 at a, 1 at b), clamped to 0..1.
float inverseLerp01(float a, float b, float v) {
  if (a == b) return 0;
  return std::clamp((v - a) / (b - a), 0.0f, 1.0f);
}
}  // namespace

// Every tool plays its own sounds on its own audio source.
void MakeupTool::awake() {
  ensureAudioSource(gameObject());
  // A finger picks the tool up anywhere on it, not only at its working tip.
  if (Collider* c = collider()) c->pressOnDrawing = true;
}

// Remembers the rest scale and rotation once the scene runs.
void MakeupTool::start() { cacheStart(); }

// Remembers the rest scale and rotation the returns go back to.
void MakeupTool::cacheStart() {
  if (cached_) return;
  cached_ = true;
  m_transform = &transform();
  startScale = m_transform->localScale;
  startRotation = m_transform->localEulerAngles;
}

// A switch-on that a level animation was expected to make is the hand-over.
void MakeupTool::onEnable() {
  if (handOverPending_) traceReady();
}

void MakeupTool::arrived(bool withCollider) {
  if (haveStartAnimation) {
    setEnabled(false);
    if (withCollider) setColliderOn(false);
    expectHandOver();
    startAnimationFunc.invoke();
    return;
  }
  if (withCollider) setColliderOn(true);
  handOver();
}

void MakeupTool::handOver() {
  handOverPending_ = true;
  if (enabled())
    traceReady();
  else
    setEnabled(true);  // onEnable reports it (once the object is active)
}

// Reports that the player has the tool now.
void MakeupTool::traceReady() {
  handOverPending_ = false;
  Trace::event("tool_ready", {{"tool", gameObject().name}});
}

Collider* MakeupTool::collider() const { return gameObject().getComponent<Collider>(); }

void MakeupTool::setColliderOn(bool on) {
  if (Collider* c = collider()) c->setEnabled(on);
}

void MakeupTool::stopSound() {
  if (auto* s = gameObject().getComponent<AudioSource>()) s->stop();
}

// Plays one of the tool's own sounds on its own source.
void MakeupTool::play(const AudioClipRef& clip) { playSfx(&gameObject(), clip); }

GameObject* MakeupTool::pictureObject() const {
  if (haveStartAnimation && gameObject().parent()) return gameObject().parent()->child(1);
  return &gameObject();
}

void MakeupTool::flyIn(Component& owner, std::function<void()> onArrival) {
  GameObject* mover = &gameObject();
  GameObject* marker = scenePos.get();
  if (dependendOnParent) {
    mover = gameObject().parent();
    marker = parentScenePos.get();
  }
  if (!mover || !marker) {
    onArrival();
    return;
  }
  Tween::moveLocal(*mover, marker->transform().localPosition, posInterval).ease(posEaseType).onComplete(owner, std::move(onArrival));
}

// Press effect and sound; remembers where the drag starts on screen.
void MakeupTool::onBeginDrag(const PointerEvent&) {
  if (!allowBeginDrag) return;
  play(mouseDownfx);
  if (haveMouseEffect) {
    Tween::scale(gameObject(), downScale, 0.4).ease(Ease::Linear);
    Tween::rotateLocal(gameObject(), downRotationZ, 0.4).ease(Ease::Linear);
  }
  pos = transform().position();
  Vec2 screen = Camera::mainView().worldToScreen(pos.xy(), Screen::size());
  vec = {screen.x, screen.y, pos.z};
}

// Follows the finger's movement, tilting toward the screen edges.
void MakeupTool::onDrag(const PointerEvent& e) {
  if (!allowBeginDrag) return;
  vec.x += e.delta.x;
  vec.y += e.delta.y;
  int width = Screen::width();
  int half = width / 2;
  Transform& t = transform();
  if (vec.x == float(half)) t.localEulerAngles = {0, 0, 0};
  play(dragSfx);
  if (toolRotationEffect) {
    if (vec.x < half) {
      float k = inverseLerp01(float(half), 0.0f, vec.x);
      t.localEulerAngles.z = lerp(0.0f, -rotationZEndValue, k);
    } else if (vec.x > half) {
      float k = inverseLerp01(float(half), float(width), vec.x);
      t.localEulerAngles.z = lerp(0.0f, rotationZEndValue, k);
    }
  }
  Vec2 world = Camera::mainView().screenToWorld({vec.x, vec.y}, Screen::size());
  t.setPosition({world.x, world.y, pos.z});
}

// Release: the drag sound stops and the tool goes home with its collider off.
void MakeupTool::onEndDrag(const PointerEvent&) {
  stopSound();
  setColliderOn(false);
  startRoutine("Wait", Wait());
}

Routine MakeupTool::Wait() {
  play(mouseUpfx);
  if (usePosUpScenePos && !isInDragArea) {
    if (GameObject* marker = scenePos.get()) Tween::moveLocal(gameObject(), marker->transform().localPosition, posInterval);
    if (haveMouseEffect) {
      Tween::scale(gameObject(), startScale, posInterval).ease(posEaseType);
      Tween::rotateLocal(gameObject(), startRotation.z, posInterval).ease(posEaseType);
    }
    co_await wait(posInterval);
  }
  if (toolRotationEffect) {
    Tween::rotateLocal(gameObject(), 0, posInterval);
    co_await wait(posInterval);
  }
  setColliderOn(true);
}

// Describes the tool's scene fields to the type registry; its cached drag state stays private.
void registerMakeupToolType() {
  registerType<MakeupTool>("MakeupTool", [](TypeBuilder<MakeupTool>& b) {
    using T = MakeupTool;
    b.field("allowBeginDrag", &T::allowBeginDrag)
        .field("toolRotationEffect", &T::toolRotationEffect)
        .field("rotationZStartValue", &T::rotationZStartValue)
        .field("rotationZEndValue", &T::rotationZEndValue)
        .field("usePosUpScenePos", &T::usePosUpScenePos)
        .field("haveStartAnimation", &T::haveStartAnimation)
        .field("startAnimationFunc", &T::startAnimationFunc)
        .field("havePinchEffect", &T::havePinchEffect)
        .field("pinchAnimationFunc", &T::pinchAnimationFunc)
        .field("havePinchedEndPos", &T::havePinchedEndPos)
        .field("haveMouseEffect", &T::haveMouseEffect)
        .field("downScale", &T::downScale)
        .field("downRotationZ", &T::downRotationZ)
        .field("UpRotationZ", &T::UpRotationZ)
        .field("posInterval", &T::posInterval)
        .field("dependendOnParent", &T::dependendOnParent)
        .field("parentScenePos", &T::parentScenePos)
        .field("parentEndPos", &T::parentEndPos)
        .field("posEaseType", &T::posEaseType)
        .field("scenePos", &T::scenePos)
        .field("endPos", &T::endPos)
        .field("sceneSfx", &T::sceneSfx)
        .field("endSfx", &T::endSfx)
        .field("dragSfx", &T::dragSfx)
        .field("pinchSfx", &T::pinchSfx)
        .field("mouseUpfx", &T::mouseUpfx)
        .field("mouseDownfx", &T::mouseDownfx)
        .field("startScale", &T::startScale)
        .field("startRotation", &T::startRotation)
        .field("isInDragArea", &T::isInDragArea);
    b.routine("Wait", &T::Wait);
  });
}
