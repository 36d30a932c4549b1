#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/routine.h"
#include "pipeline/make_up.h"

class ModulesControl;
class MakeupTool;

// The component on each pimple of a PimplePinch module. Every pimple goes through the same pinch
// steps, each with its own tool; a contact with the step's tool plays the pinch and marks the step
// done. When every pimple has done a step the tool leaves and the next one comes in; after the
// last step the sequencer zooms out.
class PimplePinch : public engine::Component {
 public:
  std::vector<PinchAnimation> pinchAnimation;
  engine::Ref<engine::GameObject> childBase;
  engine::Ref<engine::GameObject> SpriteBase;
  engine::Ref<engine::GameObject> indication;
  engine::Vec2 PinchPos;
  engine::Vec2 PosAnim;
  engine::Vec2 PinchBack;
  engine::Vec2 CreamPos;
  std::vector<bool> phase;
  int count = 0;
  engine::Ref<MakeUp> makeupControl;
  engine::Ref<ModulesControl> moduleControl;
  // The current pimple: the module's first when it begins, then whichever was touched last.
  static engine::Ref<PimplePinch> pinched;

  // Shows the current pimple's overlay and plays the frames of step `num` on it, 0.2 s each.
  void AnimateIt(int num);
  // Starts the check that follows a pinch, on this pimple.
  void NextPinch();
  // Hands the current pinch tool to the player after its start animation.
  void StartAnimationComplete();
  // Starts the tool-leaving sequence on this pimple.
  void ToolMovement();
  // Brings in the next step's tool, or ends the module after the last step.
  void MoveNextTool();
  // Every pimple of the module has done step `count` of this pimple.
  bool IsAllPinchComplete() const;
  // Every pimple of the module has done every one of its steps.
  bool IsPinchAllStepCompleted() const;

  engine::Routine AnimateIt_Wait(int num);
  engine::Routine CheckCompletePinched();
  engine::Routine CheckMouseEffect();

  void awake() override;
  void start() override;
  void onTriggerEnter(engine::Collider& other) override;

 private:
  // The pimples of the sequencer's current module (this one alone without a sequencer).
  std::vector<PimplePinch*> modulePimples() const;
  // The MakeupTool of step `step` of this pimple, or nullptr.
  MakeupTool* toolOfStep(int step) const;
  bool done(int step) const { return step >= 0 && size_t(step) < phase.size() && phase[step]; }
  void ensurePhase();
  void setPimpleCollidersOn(bool on) const;
};

// A marker component on pimple tools; it has no behaviour.
class PimpleTool : public engine::Component {};

void registerPimpleTypes();
