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
  GameObject::structureChanged();
  if (Runtime::exists()) Runtime::current().queueRemove(*this);
}

RoutineHandle Component::startRoutine(std::string name, Routine routine) {
  // Finished slots are swept only once the list has doubled since the last sweep, so a start
  // costs constant time on average however many routines the component has run.
  if (routines_.size() >= compactAt_) {
    std::erase_if(routines_, [](const RoutineSlot& s) { return s.routine.done(); });
    compactAt_ = std::max<size_t>(8, 2 * routines_.size());
  }
  if (!routine.valid()) return {};
  RoutineId id = nextRoutineId_++;
  // Run it from a local: the slot list may change while it runs (it may start more routines), so
  // it goes into a slot only once it suspends.
  Routine started = std::move(routine);
  started.startTopLevel(std::move(name), id);
  RoutineHandle handle(started.status());
  if (!*alive_) {
    // Destroyed (its object torn down) while starting: keep nothing.
    if (Runtime::exists()) Runtime::current().keepUntilEndOfFrame(std::move(started));
    return handle;
  }
  if (!started.done()) routines_.push_back(RoutineSlot{id, std::move(started), handle.s_});
  return handle;
}

void Component::stopRoutine(const RoutineHandle& h) {
  if (!h.valid()) return;
  for (auto it = routines_.begin(); it != routines_.end(); ++it)
    if (it->status == h.s_) {
      Routine r = std::move(it->routine);
      routines_.erase(it);
      // It may be the routine running right now: kill its waits at once, free its frame later.
      *r.token() = false;
      r.status()->end(false);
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
