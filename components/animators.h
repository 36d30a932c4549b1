#pragma once
#include <string>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"

namespace engine {
class Collider;
}

// Flips through its frames on the object's own sprite, one every `time` seconds, from scene start.
class BlinkAnimation : public engine::Component {
 public:
  std::vector<engine::SpriteRef> animArray;
  float time = 0.5f;
  bool loop = false;

  // Plays the frames forward on this object (again from the start when `loop` is set).
  void statCardAnimation();
  // Plays the frames backward once on the object called `name`.
  void repeatAnimation(const std::string& name);

  engine::Routine Forward_Wait();
  engine::Routine Backward_Wait(engine::Ref<engine::GameObject> target);

  void start() override;
};

// Mixing in a bowl: the named object shows one frame more every `waitInSeconds`, shaking (mirror,
// unmirror) after each, until every frame has been shown.
class BowlMixingAnimation : public engine::Component {
 public:
  std::vector<engine::SpriteRef> animArray;
  // Run-time state, set when the scene starts.
  int limit = 0;
  bool Flag = false;
  int counterOfLimit = 0;
  float waitInSeconds = 0;
  std::string NameOfSprite;

  void StartAnimation();
  void Animate();
  void ShakeLayer();
  void StopAnimation();
  // Once every frame has been shown: the mixing tool stops being draggable and leaves, the next
  // object comes in.
  void CompleteAnimation(const std::string& outObj, const std::string& inObj, float inObjPosX, float inObjPosY, float moveDuration);

  engine::Routine Repeat_Wait();
  engine::Routine Shake_Wait();

  void start() override;

 private:
  engine::GameObject* namedObject() const;
  engine::RoutineHandle repeating_;
};

// Sprays while it touches something: plays the particles on child 0 of the shaving tool.
class ShavingMachine : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Shaving_Tool;

  void onTriggerEnter(engine::Collider&) override;
  void onTriggerExit(engine::Collider&) override;
};

// A page curl of three parts: the player moves the front; the mask and the shading follow, turned
// by half the front's angle.
class CurlEf : public engine::Component {
 public:
  engine::Ref<engine::GameObject> _Front;
  engine::Ref<engine::GameObject> _Mask;
  engine::Ref<engine::GameObject> _GradOutter;
  engine::Vec3 _Pos = engine::Vec3{-240, -470, 0} * 0.01f;

  // The front's turn in degrees for its local position.
  static float curlAngle(engine::Vec2 frontLocal);

  void lateUpdate() override;
};

// A guiding hand whose animation (its Animator's state "Hand") advances only while the finger moves.
class InputHand : public engine::Component {
 public:
  static constexpr const char* kState = "Hand";

  void start() override;
  void update() override;
};

// Turns its object once by 5 degrees about z when the scene starts.
class Rotation : public engine::Component {
 public:
  void start() override;
};

// The same 5-degree turn, on buttons.
class ButtonEffect : public engine::Component {
 public:
  void start() override;
};

// Turns its object once by -rotationvalue degrees about z when the scene starts.
class Rotstion : public engine::Component {
 public:
  float rotationvalue = 0;
  float time = 0.5f;  // kept for the scenes; nothing reads it

  void start() override;
};

// Plays the clip "Cream11" on the Cream object's animation when the scene starts.
class TestScript : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Cream;

  void start() override;
};

// Bites out of the final cake: a copy of "DepthMask" where the finger was, with the eating sound.
class FinalScene : public engine::Component {
 public:
  void AddMask(float x, float y);
};

// Components without behaviour; they only mark objects in the scenes.
class DownArrowEffect : public engine::Component {};
class DownArrowEffect1 : public engine::Component {};
class LeftArrowEffect : public engine::Component {};
class RightArrow : public engine::Component {};
class ScaleBtnEffect : public engine::Component {};
class Test : public engine::Component {};

void registerAnimatorTypes();
