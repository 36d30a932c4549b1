#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"

namespace engine {

class Scene;

// Local position (x, y, z), local Euler rotation (x, y, z; z is the one that draws) and local
// scale (x, y). World values come from the parent chain.
class Transform {
 public:
  Vec3 localPosition;
  Vec3 localEulerAngles;
  Vec2 localScale{1, 1};

  explicit Transform(GameObject& owner) : owner_(owner) {}
  GameObject& gameObject() const { return owner_; }

  // The local-to-world map of this object (x and y).
  Affine2 localToWorld() const;
  Affine2 localMatrix() const { return Affine2::trs(localPosition.xy(), localEulerAngles.z, localScale); }

  Vec3 position() const;
  void setPosition(Vec3 world);
  float rotationZ() const;
  void setRotationZ(float worldDegrees);
  Vec2 lossyScale() const;

  Vec2 transformPoint(Vec2 local) const { return localToWorld().apply(local); }
  Vec2 inverseTransformPoint(Vec2 world) const { return localToWorld().inverse().apply(world); }

 private:
  GameObject& owner_;
};

// A node of the scene hierarchy: a name, an active flag, a transform, children and components.
// Objects are owned by their parent (or, at the top, by their scene). Destroying one takes effect at
// the end of the frame; Refs to it then read as missing.
class GameObject {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  std::string name;
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  const AliveToken& aliveToken() const { return alive_; }

  // Activation.
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  // Bumped whenever any object anywhere is created, moved, switched on or off, given a component
  // or destroyed: systems that keep a list found by walking the tree walk it again only then.
  static uint64_t structureVersion();
  static void structureChanged();
  void setActive(bool on);

  // Hierarchy.
  GameObject* parent() const { return parent_; }
  Scene* scene() const;
  size_t childCount() const { return children_.size(); }
  GameObject* child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }
  const std::vector<std::unique_ptr<GameObject>>& children() const { return children_; }
  // Adds a detached object as the last child; it comes alive if this object is in a scene.
  GameObject& addChild(std::unique_ptr<GameObject> child);
  // Moves this object under `newParent` (nullptr: to the top of its scene). With keepWorld the world
  // position, rotation and scale stay as they were.
  void setParent(GameObject* newParent, bool keepWorld = true);
  size_t siblingIndex() const;
  void setSiblingIndex(size_t index);
  // Depth-first search of this object's descendants (not itself) by name.
  GameObject* findChild(std::string_view childName) const;
  // A path of child names separated by '/', relative to this object.
  GameObject* findPath(std::string_view path) const;
  std::string path() const;
  bool isDescendantOf(const GameObject* ancestor) const;

  // Components.
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    attachComponent(std::move(c), typeid(T));
    return ref;
  }
  Component& attachComponent(std::unique_ptr<Component> c, std::type_index type);
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (!c->pendingDestroy())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->pendingDestroy())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (auto* t = getComponent<T>()) return t;
    for (auto& ch : children_)
      if (includeInactive || ch->activeSelf())
        if (auto* t = ch->getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  Component* getComponentByTypeName(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  // Destroys this object and its subtree at the end of the frame.
  void destroy();
  bool pendingDestroy() const { return pendingDestroy_; }
  bool dontDestroyOnLoad() const { return persistent_; }

 private:
  friend class Component;
  friend class Scene;
  friend class Runtime;

  void setLive(bool live);
  void propagateActivation(bool wasActive);
  void onBecameActive();
  void onBecameInactive();
  std::unique_ptr<GameObject> detach();

  Transform transform_{*this};
  AliveToken alive_ = makeAliveToken();
  bool active_ = true;
  bool live_ = false;  // part of a loaded scene: hooks run
  bool pendingDestroy_ = false;
  bool persistent_ = false;
  GameObject* parent_ = nullptr;
  Scene* scene_ = nullptr;  // set on top-level objects only
  std::vector<std::unique_ptr<GameObject>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

}  // namespace engine
