#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/handle.h"
#include "engine/core/pointer_event.h"
#include "engine/core/routine.h"

namespace engine {

class GameObject;
class Transform;
struct TypeInfo;

class Collider;

// Base of everything attached to a GameObject. Hooks run on the main thread at the moments the
// design lists; per-frame hooks (update, lateUpdate) are plain virtuals that default to nothing.
class Component {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  GameObject& gameObject() const { return *object_; }
  Transform& transform() const;
  const TypeInfo& type() const { return *type_; }
  const std::string& typeName() const;
  const AliveToken& aliveToken() const { return alive_; }

  bool enabled() const { return enabled_; }
  // Switching a component off calls onDisable (and stops its per-frame hooks and input).
  void setEnabled(bool on);
  // Enabled and its object active in the hierarchy of a loaded scene.
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }

  // Removes this component at the end of the frame.
  void destroy();
  bool pendingDestroy() const { return pendingDestroy_; }

  // Starts a routine owned by this component under `name`: it runs at once up to its first wait
  // and dies with this component. The handle can be awaited, watched and passed to stopRoutine.
  RoutineHandle startRoutine(std::string name, Routine routine);
  // Stops one of this component's routines; a handle of another component's routine does nothing.
  void stopRoutine(const RoutineHandle& h);
  void stopAllRoutines();
  size_t runningRoutines() const;

  // Lifecycle hooks.
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void lateUpdate() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}

  // 2D trigger contacts, for components on an object with a collider.
  virtual void onTriggerEnter(Collider&) {}
  virtual void onTriggerExit(Collider&) {}

  // True for components that take pointer events (buttons, draggable tools): a press on a UI
  // element goes to its nearest ancestor, itself included, that has one.
  virtual bool receivesPointer() const { return false; }
  // Pointer on this object's collider (world objects).
  virtual void onPointerDown(const PointerEvent&) {}
  virtual void onPointerDrag(const PointerEvent&) {}
  virtual void onPointerUp(const PointerEvent&) {}
  // Pointer on UI elements.
  virtual void onPointerClick(const PointerEvent&) {}
  virtual void onBeginDrag(const PointerEvent&) {}
  virtual void onDrag(const PointerEvent&) {}
  virtual void onEndDrag(const PointerEvent&) {}

 private:
  friend class GameObject;
  friend class Runtime;
  friend struct TypeRegistry;
  void killRoutines(bool deferFrames);

  GameObject* object_ = nullptr;
  const TypeInfo* type_ = nullptr;
  AliveToken alive_ = makeAliveToken();
  bool enabled_ = true;
  bool awoken_ = false;
  bool enabledCalled_ = false;
  bool started_ = false;
  bool pendingDestroy_ = false;
  std::vector<RoutineSlot> routines_;
  size_t compactAt_ = 8;  // finished slots are swept when the list reaches this size
  RoutineId nextRoutineId_ = 1;
};

}  // namespace engine
