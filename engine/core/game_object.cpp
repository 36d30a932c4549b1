/*
 * Keeps a tree of owned objects, turns local transforms into world values and decides when
 * component hooks run. World values are not cached: reading one climbs the parent chain. An object
 * counts as active when it and its ancestors are switched on and it is live. Code that changes one
 * of these reads the old activity first, makes the change, then hands the old value to
 * propagateActivation, which runs hooks only on a difference. Structural edits also bump one
 * shared counter.
 */
#include "engine/core/game_object.h"

#include <algorithm>

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"

namespace engine {

// ---- Transform

Affine2 Transform::localToWorld() const {
  Affine2 m = localMatrix();
  // Each ancestor multiplies on the left, so a point goes through this object's own matrix first
  // and the root's last.
  for (GameObject* p = owner_.parent(); p; p = p->parent()) m = p->transform().localMatrix() * m;
  return m;
}

Vec3 Transform::position() const {
  Vec2 xy = owner_.parent() ? owner_.parent()->transform().localToWorld().apply(localPosition.xy()) : localPosition.xy();
  float z = localPosition.z;
  // Depth just adds up along the chain; parent rotation and scale affect only x and y.
  for (GameObject* p = owner_.parent(); p; p = p->parent()) z += p->transform().localPosition.z;
  return {xy, z};
}

void Transform::setPosition(Vec3 world) {
  GameObject* p = owner_.parent();
  if (!p) {
    localPosition = world;
    return;
  }
  Vec2 xy = p->transform().localToWorld().inverse().apply(world.xy());
  // Undoes what position() adds: world z 5 under a parent at world z 2 is stored as 3.
  localPosition = {xy, world.z - p->transform().position().z};
}

float Transform::rotationZ() const {
  float r = localEulerAngles.z;
  // A plain sum of degrees without wrapping: 270 under a parent at 180 reads as 450.
  for (GameObject* p = owner_.parent(); p; p = p->parent()) r += p->transform().localEulerAngles.z;
  return r;
}

void Transform::setRotationZ(float worldDegrees) {
  GameObject* p = owner_.parent();
  localEulerAngles.z = p ? worldDegrees - p->transform().rotationZ() : worldDegrees;
}

Vec2 Transform::lossyScale() const {
  Vec2 s = localScale;
  for (GameObject* p = owner_.parent(); p; p = p->parent()) s = {s.x * p->transform().localScale.x, s.y * p->transform().localScale.y};
  return s;
}

// ---- GameObject

GameObject::GameObject(std::string n) : name(std::move(n)) {}

GameObject::~GameObject() {
  *alive_ = false;
  // Component tokens are cleared here, while the components still exist, so code holding a token
  // can tell that they are gone.
  for (auto& c : components_) {
    *c->alive_ = false;
    c->killRoutines(false);
  }
}

namespace {
uint64_t gStructureVersion = 0;
}
uint64_t GameObject::structureVersion() { return gStructureVersion; }
void GameObject::structureChanged() { ++gStructureVersion; }

bool GameObject::activeInHierarchy() const {
  for (const GameObject* o = this; o; o = o->parent_)
    if (!o->active_) return false;
  // Testing this object's own flag is enough, because live_ is set for a whole subtree at once.
  return live_;
}

Scene* GameObject::scene() const {
  const GameObject* top = this;
  while (top->parent_) top = top->parent_;
  return top->scene_;
}

void GameObject::setActive(bool on) {
  if (active_ == on) return;
  // Must be read before active_ changes, or propagateActivation would see no difference and skip
  // the hooks.
  bool was = activeInHierarchy();
  active_ = on;
  structureChanged();
  if (Trace::steps() && live_) Trace::step("switch", *this, {{"on", on}});
  propagateActivation(was);
}

// Fires onEnable/onDisable across the subtree when its effective activity changed.
void GameObject::propagateActivation(bool wasActive) {
  bool now = activeInHierarchy();
  // Switching on a child of an inactive parent gives false before and after, so no hook runs until
  // the parent comes on.
  if (now == wasActive) return;
  if (now)
    onBecameActive();
  else
    onBecameInactive();
}

void GameObject::onBecameActive() {
  // Snapshot: hooks may add components or children, which come alive through their own path.
  std::vector<Component*> comps;
  for (auto& c : components_) comps.push_back(c.get());
  for (Component* c : comps) {
    if (!*c->alive_ || c->pendingDestroy_) continue;
    if (!c->awoken_) {
      // Set before the call so that a nested activation started inside awake() cannot run it a
      // second time.
      c->awoken_ = true;
      c->awake();
    }
    // Checked again after awake(), which may have disabled the component, switched the object off
    // or already caused onEnable().
    if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy()) {
      c->enabledCalled_ = true;
      c->onEnable();
    }
  }
  std::vector<GameObject*> kids;
  for (auto& ch : children_) kids.push_back(ch.get());
  for (GameObject* ch : kids)
    if (ch->active_ && ch->parent_ == this && activeInHierarchy()) ch->onBecameActive();
}

void GameObject::onBecameInactive() {
  std::vector<Component*> comps;
  for (auto& c : components_) comps.push_back(c.get());
  // Only components whose onEnable() ran get onDisable(), which keeps the two calls paired.
  for (Component* c : comps)
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->onDisable();
    }
  std::vector<GameObject*> kids;
  for (auto& ch : children_) kids.push_back(ch.get());
  for (GameObject* ch : kids)
    if (ch->active_ && ch->parent_ == this) ch->onBecameInactive();
}

void GameObject::setLive(bool live) {
  structureChanged();
  bool was = activeInHierarchy();
  std::vector<GameObject*> stack{this};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    // The whole subtree is flagged before any hook runs, so a hook never sees it half live.
    o->live_ = live;
    for (auto& ch : o->children_) stack.push_back(ch.get());
  }
  propagateActivation(was);
}

GameObject& GameObject::addChild(std::unique_ptr<GameObject> child) {
  GameObject& ref = *child;
  structureChanged();
  child->parent_ = this;
  child->scene_ = nullptr;
  children_.push_back(std::move(child));
  if (live_) ref.setLive(true);
  return ref;
}

// Gives ownership to the caller, or null if neither a parent nor a scene holds the object. live_
// is left as it was, so the caller has to bring it in line with the new place.
std::unique_ptr<GameObject> GameObject::detach() {
  structureChanged();
  if (parent_) {
    auto& sib = parent_->children_;
    auto it = std::find_if(sib.begin(), sib.end(), [&](auto& p) { return p.get() == this; });
    std::unique_ptr<GameObject> self = std::move(*it);
    sib.erase(it);
    parent_ = nullptr;
    return self;
  }
  if (scene_) {
    auto& roots = scene_->roots_;
    auto it = std::find_if(roots.begin(), roots.end(), [&](auto& p) { return p.get() == this; });
    std::unique_ptr<GameObject> self = std::move(*it);
    roots.erase(it);
    scene_ = nullptr;
    return self;
  }
  return nullptr;
}

void GameObject::setParent(GameObject* newParent, bool keepWorld) {
  if (newParent == parent_ && (newParent || scene_)) return;
  if (newParent && (newParent == this || newParent->isDescendantOf(this))) {
    Log::error("cannot make '" + path() + "' a child of its own descendant '" + newParent->path() + "'");
    return;
  }
  // World values and old activity are taken while the old parent chain is still in place;
  // detaching would lose them.
  Vec3 wpos = transform_.position();
  float wrot = transform_.rotationZ();
  Vec2 wscale = transform_.lossyScale();
  Scene* home = scene();
  bool wasActive = activeInHierarchy();

  if (Trace::steps() && live_) Trace::step("parent", *this, {{"to", newParent ? newParent->path() : std::string()}});
  std::unique_ptr<GameObject> self = detach();
  if (!self) return;  // a detached root being built: nothing owns it yet
  if (newParent) {
    parent_ = newParent;
    newParent->children_.push_back(std::move(self));
  } else {
    // An object moved to the top stays in the scene it came from; a tree that had none goes to the
    // active scene.
    Scene* target = home ? home : &Runtime::current().activeScene();
    scene_ = target;
    target->roots_.push_back(std::move(self));
  }
  bool live = newParent ? newParent->live_ : (scene_ && scene_->loaded_);
  if (keepWorld) {
    // The new parent is already linked, so the setters convert against the new chain.
    transform_.setPosition(wpos);
    transform_.setRotationZ(wrot);
    Vec2 ps = newParent ? newParent->transform().lossyScale() : Vec2{1, 1};
    // World scale 6 under a parent scale of 2 becomes local 3. A zero parent scale cannot be
    // divided out, so the world value is stored directly.
    transform_.localScale = {ps.x != 0 ? wscale.x / ps.x : wscale.x, ps.y != 0 ? wscale.y / ps.y : wscale.y};
  }
  if (live != live_) {
    // Moving into or out of a loaded scene.
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      o->live_ = live;
      for (auto& ch : o->children_) stack.push_back(ch.get());
    }
  }
  propagateActivation(wasActive);
}

size_t GameObject::siblingIndex() const {
  // An object without parent or scene falls back to its own children, which never contain it, so
  // the result is 0.
  const auto& list = parent_ ? parent_->children_ : (scene_ ? scene_->roots_ : children_);
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return i;
  return 0;
}

void GameObject::setSiblingIndex(size_t index) {
  auto* list = parent_ ? &parent_->children_ : (scene_ ? &scene_->roots_ : nullptr);
  if (!list) return;
  size_t from = siblingIndex();
  structureChanged();
  auto self = std::move((*list)[from]);
  list->erase(list->begin() + from);
  // The index counts positions after removal: moving A to 1 in A, B, C gives B, A, C. Larger
  // values are clamped to the end.
  index = std::min(index, list->size());
  list->insert(list->begin() + index, std::move(self));
}

GameObject* GameObject::findChild(std::string_view childName) const {
  for (auto& ch : children_) {
    if (ch->pendingDestroy_) continue;
    if (ch->name == childName) return ch.get();
    if (auto* f = ch->findChild(childName)) return f;
  }
  return nullptr;
}

GameObject* GameObject::findPath(std::string_view p) const {
  const GameObject* cur = this;
  // Takes the first child matching each part and never backtracks to a later sibling of the same
  // name. An empty path returns this object, and a trailing slash is ignored.
  while (!p.empty() && cur) {
    size_t slash = p.find('/');
    std::string_view part = p.substr(0, slash);
    const GameObject* next = nullptr;
    for (auto& ch : cur->children_)
      if (!ch->pendingDestroy_ && ch->name == part) {
        next = ch.get();
        break;
      }
    cur = next;
    p = slash == std::string_view::npos ? std::string_view{} : p.substr(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

std::string GameObject::path() const {
  return parent_ ? parent_->path() + "/" + name : name;
}

bool GameObject::isDescendantOf(const GameObject* ancestor) const {
  for (const GameObject* p = parent_; p; p = p->parent_)
    if (p == ancestor) return true;
  return false;
}

Component& GameObject::attachComponent(std::unique_ptr<Component> c, std::type_index type) {
  Component& ref = *c;
  structureChanged();
  c->object_ = this;
  if (!c->type_) c->type_ = &TypeRegistry::instance().ensure(type);
  components_.push_back(std::move(c));
  // On an inactive object awake() is put off until onBecameActive() runs.
  if (activeInHierarchy()) {
    ref.awoken_ = true;
    ref.awake();
    if (ref.enabled_ && *ref.alive_ && activeInHierarchy()) {
      ref.enabledCalled_ = true;
      ref.onEnable();
    }
  }
  return ref;
}

Component* GameObject::getComponentByTypeName(std::string_view typeName) const {
  const TypeInfo* wanted = TypeRegistry::instance().find(typeName);
  // A registered name also matches types derived from it; an unregistered one must equal the
  // component's type name exactly.
  for (auto& c : components_)
    if (!c->pendingDestroy_ && (wanted ? c->type().isA(*wanted) : c->typeName() == typeName)) return c.get();
  return nullptr;
}

void GameObject::destroy() {
  if (pendingDestroy_) return;
  // Set at once, so a repeated call queues nothing more and name searches skip the object while it
  // still exists.
  pendingDestroy_ = true;
  structureChanged();
  if (Runtime::exists()) Runtime::current().queueDestroy(*this);
}

}  // namespace engine
