#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/core/pointer_event.h"

union SDL_Event;

namespace engine {

class Runtime;
class Collider;
class GameObject;
class Component;

// One raw pointer action, from SDL or injected by tests and the bot. Positions are screen pixels.
struct PointerAction {
  enum Kind { Down, Move, Up } kind = Down;
  Vec2 position;
  int finger = 0;  // 0 for the mouse
};

// Turns one pointer into the events components receive. UI elements are hit first (topmost
// first), then world colliders (highest sorting order first). The pressed element becomes the
// currently selected one and gets the whole gesture: pointer down, drag begin, drag (with the
// movement since the last event, so the deltas add up to the pointer's movement), drag end,
// pointer up and, for a release on the same element, click. World objects also get onPointerDrag
// every frame while held. A component switched off during a drag gets nothing more from it, not
// even the drag end. Only the first finger counts; others are ignored while it is down.
class EventSystem {
 public:
  // Creates the event system of a runtime and registers it with the Input phase.
  static EventSystem& install(Runtime& rt);
  static EventSystem* current();
  ~EventSystem();

  // Queues an action; queued actions are handled at the start of the next frame, in order.
  void push(PointerAction a);
  void down(Vec2 p, int finger = 0) { push({PointerAction::Down, p, finger}); }
  void move(Vec2 p, int finger = 0) { push({PointerAction::Move, p, finger}); }
  void up(Vec2 p, int finger = 0) { push({PointerAction::Up, p, finger}); }
  // Converts an SDL mouse or touch event (touch-synthesised mouse events are dropped).
  void handleSdlEvent(const SDL_Event& e);
  // Called with every action as it is handled (the recorder of --record).
  void setObserver(std::function<void(const PointerAction&)> fn) { observer_ = std::move(fn); }

  // Handles the queued actions (the Input phase does this).
  void update();

  // The element last pressed (UI element or world object), like a UI framework's selection.
  GameObject* currentSelected() const { return selected_.get(); }
  void setSelected(GameObject* o) { selected_ = Ref<GameObject>(o); }
  bool held() const { return held_; }
  bool pressedThisFrame() const { return pressedThisFrame_; }
  bool releasedThisFrame() const { return releasedThisFrame_; }
  Vec2 position() const { return position_; }
  // Pointer movement in this frame, screen pixels.
  Vec2 frameDelta() const { return frameDelta_; }
  // What the pointer is pressing now, or nullptr.
  GameObject* pressTarget() const { return target_.get(); }
  // The object a press at this screen point would reach (for tests and the bot).
  GameObject* hitTest(Vec2 screenPoint) const;
  // The multi-touch switch: one pointer is always followed; kept for the components that ask.
  void setMultiTouch(bool on) { multiTouch_ = on; }
  bool multiTouch() const { return multiTouch_; }

 private:
  struct Hit {
    GameObject* object = nullptr;
    bool world = false;
  };
  Hit raycast(Vec2 p) const;
  void handle(const PointerAction& a);
  void press(Vec2 p);
  void drag(Vec2 p);
  void release(Vec2 p);
  PointerEvent event(Vec2 p, Vec2 delta) const;
  // Calls fn on every live component of the target that is still part of the gesture.
  void forTarget(const std::function<void(Component&)>& fn);

  std::deque<PointerAction> queue_;
  std::function<void(const PointerAction&)> observer_;
  Ref<GameObject> selected_, target_;
  std::vector<Ref<Component>> gesture_;  // components of the target that take part
  bool targetIsWorld_ = false;
  bool held_ = false, dragging_ = false, pressedThisFrame_ = false, releasedThisFrame_ = false;
  bool multiTouch_ = true;
  int finger_ = -1;
  Vec2 position_, pressPosition_, lastReported_, frameStart_, frameDelta_;
};

// A press at a world point reaches the collider: inside its box or, when it asks for it, anywhere
// on the sprites that its object and the object's children draw.
bool pressReaches(const Collider& c, Vec2 world);

}  // namespace engine
