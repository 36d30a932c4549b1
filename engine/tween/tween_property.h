#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/tween/tween.h"

namespace engine {

// A named, tweenable property of one component type, registered by the module that owns the type
// (the renderer registers "alpha" of its sprite renderer, UI image and group, and so on). Scene
// data (TweenAnimation) and Tween::property reach the property by name, so this module never
// depends on the types it animates.
struct TweenProperty {
  std::string name;
  std::type_index componentType = typeid(void);
  std::type_index valueType = typeid(void);
  // Whether a component is of the registered type (derived types included).
  std::function<bool(Component&)> accepts;
  // Starts a tween of the property of `c` to `*to` (a value of valueType).
  std::function<Tween(Component& c, const void* to, double duration)> start;
};

// Every registered property adapter.
class TweenProperties {
 public:
  static TweenProperties& instance();
  // Adds an adapter; one for the same name and component type is replaced.
  void add(TweenProperty p);
  // The adapter of this name for this component, or nullptr.
  const TweenProperty* find(std::string_view name, Component& c) const;
  // The first component of `obj` (in component order) that has the property, with its adapter.
  std::pair<Component*, const TweenProperty*> find(std::string_view name, GameObject& obj) const;

 private:
  std::vector<TweenProperty> props_;
};

// Registers property `name` of component type T through a getter and a setter:
//
//   registerTweenProperty<SpriteRenderer>("alpha",
//       [](const SpriteRenderer& r) { return r.color.a; },
//       [](SpriteRenderer& r, float a) { r.color.a = a; });
//
// The value type (float, Vec2, Vec3 or Color) is what the getter returns.
template <class T, class Get, class Set>
void registerTweenProperty(std::string name, Get get, Set set) {
  using V = TweenValueOf<std::invoke_result_t<Get&, T&>>;
  static_assert(TweenableValue<V>, "a tweenable property is a float, Vec2, Vec3 or Color");
  TweenProperty p;
  p.name = std::move(name);
  p.componentType = typeid(T);
  p.valueType = typeid(V);
  p.accepts = [](Component& c) { return dynamic_cast<T*>(&c) != nullptr; };
  p.start = [get, set](Component& c, const void* to, double duration) {
    return Tween::value(dynamic_cast<T&>(c), get, *static_cast<const V*>(to), set, duration);
  };
  TweenProperties::instance().add(std::move(p));
}

}  // namespace engine
