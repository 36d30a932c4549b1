#include "engine/tween/tween_property.h"

namespace engine {

// The one registry of the process.
TweenProperties& TweenProperties::instance() {
  static TweenProperties registry;
  return registry;
}

// Adds an adapter or replaces the one of the same name and type.
void TweenProperties::add(TweenProperty p) {
  for (auto& q : props_)
    if (q.name == p.name && q.componentType == p.componentType) {
      q = std::move(p);
      return;
    }
  props_.push_back(std::move(p));
}

// The adapter of this name that accepts the component.
const TweenProperty* TweenProperties::find(std::string_view name, Component& c) const {
  for (auto& p : props_)
    if (p.name == name && p.accepts(c)) return &p;
  return nullptr;
}

// The first component of the object with the property.
std::pair<Component*, const TweenProperty*> TweenProperties::find(std::string_view name, GameObject& obj) const {
  for (auto& c : obj.components())
    if (!c->pendingDestroy())
      if (const TweenProperty* p = find(name, *c)) return {c.get(), p};
  return {nullptr, nullptr};
}

}  // namespace engine
