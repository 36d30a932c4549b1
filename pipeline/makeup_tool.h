#pragma once
#include <functional>

#include "engine/audio/audio.h"
#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "engine/tween/ease.h"

namespace engine {
class Collider;
}

// The component of every treatment tool. The player drags the tool with one finger; it follows the
// finger's movement, may tilt toward the screen edges, and flies back to its place on release.
// Switched off (Component::setEnabled(false)) the tool takes no drags at all.
class MakeupTool : public engine::Component {
 public:
  bool allowBeginDrag = true;

 private:
  engine::Transform* m_transform = nullptr;

 public:
  bool toolRotationEffect = false;
  float rotationZStartValue = 0;
  float rotationZEndValue = 0;
  bool usePosUpScenePos = false;
  bool haveStartAnimation = false;
  engine::CallbackList startAnimationFunc;
  bool havePinchEffect = false;
  engine::CallbackList pinchAnimationFunc;
  bool havePinchedEndPos = false;
  bool haveMouseEffect = false;
  engine::Vec2 downScale;
  float downRotationZ = 0;
  float UpRotationZ = 0;
  float posInterval = 0;
  bool dependendOnParent = false;
  engine::Ref<engine::GameObject> parentScenePos;
  engine::Ref<engine::GameObject> parentEndPos;
  engine::Ease posEaseType = engine::kDefaultEase;
  engine::Ref<engine::GameObject> scenePos;
  engine::Ref<engine::GameObject> endPos;

 private:
  engine::Vec3 pos;
  engine::Vec3 vec;

 public:
  engine::AudioClipRef sceneSfx;
  engine::AudioClipRef endSfx;
  engine::AudioClipRef dragSfx;
  engine::AudioClipRef pinchSfx;
  engine::AudioClipRef mouseUpfx;
  engine::AudioClipRef mouseDownfx;
  engine::Vec2 startScale{1, 1};
  engine::Vec3 startRotation;
  bool isInDragArea = false;

  // The release sequence: sound, return to the rest position, level again, collider back on.
  engine::Routine Wait();

  // The tool's 2D collider (pimple contacts, presses), or nullptr.
  engine::Collider* collider() const;
  void setColliderOn(bool on);
  // Stops the tool's own audio source (the drag sound).
  void stopSound();
  // Flies the tool (or, with dependendOnParent, its parent) to its in-scene place; `arrived` runs
  // when the move ends, at once when there is nowhere to go. `owner` guards the call-back.
  void flyIn(engine::Component& owner, std::function<void()> arrived);
  // On arrival from a fly-in: a level animation takes over (the tool stays off), or the player gets
  // the tool. A pinch tool's collider goes with it.
  void arrived(bool withCollider);
  // Gives the tool to the player: switches it on and reports the hand-over.
  void handOver();
  // The next switch-on (by a level's tool start animation) is a hand-over to the player.
  void expectHandOver() { handOverPending_ = true; }
  // Where the tool shows its picture: child 1 of its parent for tools with a start animation.
  engine::GameObject* pictureObject() const;
  // Screen point the drag works on (x, y pixels; z the depth at drag begin).
  engine::Vec3 screenPoint() const { return vec; }

  void awake() override;
  void start() override;
  void onEnable() override;
  bool receivesPointer() const override { return true; }
  void onBeginDrag(const engine::PointerEvent& e) override;
  void onDrag(const engine::PointerEvent& e) override;
  void onEndDrag(const engine::PointerEvent& e) override;

 private:
  void cacheStart();
  void play(const engine::AudioClipRef& clip);
  void traceReady();
  bool handOverPending_ = false;
  bool cached_ = false;
};

void registerMakeupToolType();
