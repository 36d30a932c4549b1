#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/math.h"

// An event without arguments: listeners added in code (removed again by id) and the calls an
// editor configured. Raising it with nobody listening does nothing.
class ActionEvent {
 public:
  engine::CallbackList calls;

  int add(std::function<void()> fn);
  void remove(int id);
  void raise() const;
  size_t listenerCount() const { return listeners_.size() + calls.calls.size(); }

 private:
  struct Listener {
    int id;
    std::function<void()> fn;
  };
  std::vector<Listener> listeners_;
  int nextId_ = 1;
};

template <>
struct engine::FieldCodec<ActionEvent> {
  static const char* typeName() { return FieldCodec<CallbackList>::typeName(); }
  static void load(ActionEvent& v, const json& j, LoadContext& ctx) { FieldCodec<CallbackList>::load(v.calls, j, ctx); }
  static json save(const ActionEvent& v) { return FieldCodec<CallbackList>::save(v.calls); }
  // Code listeners belong to the original; a copy keeps only the configured calls.
  static void copy(ActionEvent& d, const ActionEvent& s, const CloneMap& m) { FieldCodec<CallbackList>::copy(d.calls, s.calls, m); }
};

// What the three pointer components share: a scene object with a collider that the finger presses,
// drags and lets go. While held the object follows the pointer, keeping the offset it was grabbed at.
class PointerDragBase : public engine::Component {
 public:
  engine::Vec3 screenPoint;  // never written: its depth (0) is where the pointer meets the world
  engine::Vec3 offset;       // object position minus the pointer's world point at press
  ActionEvent ActionDownEvent;
  ActionEvent ActionMoveEvent;
  ActionEvent ActionUpEvent;
  engine::Vec3 pos;  // world position at press
  bool flag = true;  // kept for the scenes; nothing reads it

  void start() override;
  bool receivesPointer() const override { return true; }
  void onPointerDown(const engine::PointerEvent& e) override;

 protected:
  // The pointer's screen point mapped into the world by the main camera, at screenPoint's depth.
  engine::Vec3 pointerWorld(const engine::PointerEvent& e) const;
  // Puts the object under the pointer, keeping the grab offset.
  void followPointer(const engine::PointerEvent& e);
  // Shows the system cursor (a drag elsewhere may have hidden it).
  static void showCursor();
  // DragSelection does not remember where the press began.
  virtual bool remembersPressPosition() const { return true; }
};

// Drags an object and puts it back exactly where it was when the finger lets go.
class Drag : public PointerDragBase {
 public:
  void onPointerDrag(const engine::PointerEvent& e) override;
  void onPointerUp(const engine::PointerEvent& e) override;
};

// Drags an object and leaves it where it is released; the object named "bg" slides on a
// horizontal rail between x -2.49 and 2.49 at y 1.06.
class DragSelection : public PointerDragBase {
 public:
  static constexpr float kRailY = 1.06f;
  static constexpr float kRailLimit = 2.49f;

  void onPointerDrag(const engine::PointerEvent& e) override;
  void onPointerUp(const engine::PointerEvent& e) override;

 protected:
  bool remembersPressPosition() const override { return false; }
};

// Drags a bandage of levels 5 and 10. Dropped in place (the bandage zone, or over the face's
// bandage sprite) it stops being draggable and the level's bandage sequence takes over.
class Face5_Drag : public PointerDragBase {
 public:
  // The bandage zone of level 5, bounds excluded.
  static bool inBandageZone(engine::Vec2 p) { return p.x > 0.68f && p.x < 3.07f && p.y > -0.9f && p.y < 1.47f; }

  void onPointerDrag(const engine::PointerEvent& e) override;
  void onPointerUp(const engine::PointerEvent& e) override;

 private:
  // Removes Face5_Drag and the box collider from the object called `name` at the end of the frame.
  static void detachFrom(std::string_view name);
  bool insideFaceBandage(engine::Vec2 p) const;
};

// A screen element whose frame animation plays while the finger drags over it; it does not move.
class Draggable : public engine::Component {
 public:
  engine::Transform* m_transform = nullptr;  // cached when the scene starts
  engine::Vec3 vec;                           // kept for the scenes; nothing reads it

  void start() override;
  bool receivesPointer() const override { return true; }
  void onBeginDrag(const engine::PointerEvent&) override {}
  void onDrag(const engine::PointerEvent& e) override;
  void onEndDrag(const engine::PointerEvent& e) override;
};

void registerDragTypes();
