/*
 * Clones a subtree in two passes that share a CloneMap. copyShape builds the objects and
 * components and records which copy stands for which original; cloneTree then copies the fields,
 * once the map is complete, so a reference may point at an object that comes later in the tree.
 * instantiate hands the result over to a parent or to the active scene.
 */
#include "engine/core/clone.h"

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"

namespace engine {

// First pass: the same shape of objects and components, with the map from originals to copies.
static std::unique_ptr<GameObject> copyShape(const GameObject& src, CloneMap& map) {
  auto dst = std::make_unique<GameObject>(src.name);
  map.objects[&src] = dst.get();
  dst->transform().localPosition = src.transform().localPosition;
  dst->transform().localEulerAngles = src.transform().localEulerAngles;
  dst->transform().localScale = src.transform().localScale;
  dst->setActive(src.activeSelf());
  for (auto& c : src.components()) {
    if (c->pendingDestroy()) continue;
    const TypeInfo& t = c->type();
    // A bare description made by TypeRegistry::ensure has no create function; such a component is
    // left out and the rest is still cloned.
    if (!t.create) {
      Log::error("cannot clone component " + t.name + " of '" + src.path() + "': its type is not registered");
      continue;
    }
    std::unique_ptr<Component> copy = t.create();
    Component& placed = dst->attachComponent(std::move(copy), t.cppType);
    if (!c->enabled()) placed.setEnabled(false);
    map.components[c.get()] = &placed;
  }
  for (auto& ch : src.children())
    if (!ch->pendingDestroy()) dst->addChild(copyShape(*ch, map));
  return dst;
}

std::unique_ptr<GameObject> cloneTree(const GameObject& original) {
  CloneMap map;
  auto root = copyShape(original, map);
  for (auto& [from, to] : map.components) copyFields(*to, *from, map);
  return root;
}

GameObject& instantiate(const GameObject& original, GameObject* parent) {
  auto copy = cloneTree(original);
  if (parent) return parent->addChild(std::move(copy));
  return Runtime::current().activeScene().add(std::move(copy));
}

}  // namespace engine
