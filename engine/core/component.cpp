#include "engine/core/component.h"

#include <algorithm>

#include "engine/core/fields.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"

namespace engine {

Component::~Component() {
  *alive_ = false;
  killRoutines(false);
}

Transform& Component::transform() const { return object_->transform(); }

const std::string& Component::typeName() const { return type_->name; }

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (Trace::steps() && object_ && object_->live_) Trace::step("enable", *object_, {{"component", typeName()}, {"on", on}});
  if (!object_ || !object_->activeInHierarchy()) return;
  if (on) {
    if (!awoken_) {
      awoken_ = true;
      awake();
    }
    if (!enabledCalled_ && enabled_) {
      enabledCalled_ = true;
      onEnable();
    }
  } else if (enabledCalled_) {
    enabledCalled_ = false;
    onDisable();
  }
}

bool Component::isActiveAndEnabled() const { return enabled_ && !pendingDestroy_ && object_ && object_->activeInHierarchy(); }

void Component::destroy() {
  if (pendingDestroy_) return;
  pendingDestroy_ = true;
  if (Runtime::exists()) Runtime::current().queueRemove(*this);
}

RoutineId Component::startRoutine(std::string name, Routine routine) {
  std::erase_if(routines_, [](const RoutineSlot& s) { return s.routine.done(); });
  if (!routine.valid()) return 0;
  RoutineId id = nextRoutineId_++;
  routines_.push_back(RoutineSlot{id, std::move(routine)});
  // Run it from its slot: the slot's address may change if it starts more routines, so take the
  // routine out only after it suspends or ends.
  Routine started = std::move(routines_.back().routine);
  routines_.pop_back();
  started.startTopLevel(std::move(name));
  if (!*alive_) {
    // Destroyed (its object torn down) while starting: keep nothing.
    if (Runtime::exists()) Runtime::current().keepUntilEndOfFrame(std::move(started));
    return 0;
  }
  if (!started.done()) routines_.push_back(RoutineSlot{id, std::move(started)});
  return id;
}

void Component::stopRoutine(RoutineId id) {
  for (auto it = routines_.begin(); it != routines_.end(); ++it)
    if (it->id == id) {
      Routine r = std::move(it->routine);
      routines_.erase(it);
      // It may be the routine running right now: kill its waits at once, free its frame later.
      *r.token() = false;
      if (Runtime::exists()) Runtime::current().keepUntilEndOfFrame(std::move(r));
      return;
    }
}

void Component::stopAllRoutines() { killRoutines(true); }

size_t Component::runningRoutines() const {
  return std::count_if(routines_.begin(), routines_.end(), [](const RoutineSlot& s) { return !s.routine.done(); });
}

void Component::killRoutines(bool deferFrames) {
  auto slots = std::move(routines_);
  routines_.clear();
  for (auto& s : slots) {
    if (s.routine.valid() && s.routine.token()) *s.routine.token() = false;
    if (deferFrames && Runtime::exists())
      Runtime::current().keepUntilEndOfFrame(std::move(s.routine));
  }
}

}  // namespace engine
