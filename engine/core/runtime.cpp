/*
 * Runs the game world frame by frame and owns its scenes. A step advances the clocks, then runs
 * input, due routines, start and update, tweens, lateUpdate and contacts, and only then frees what
 * was queued for destruction, performs a requested scene load and draws. Queues hold Refs and
 * update lists are paired with liveness tokens, because hooks may destroy things at nearly any
 * point.
 */
#include "engine/core/runtime.h"

#include <algorithm>
#include <cassert>

#include "engine/core/log.h"

namespace engine {

namespace {
// The runtime created last; each one restores its predecessor when destroyed, so nested runtimes
// must go in reverse order.
Runtime* currentRuntime = nullptr;
}

// ---- Scene

Scene::~Scene() {
  // Plain teardown at exit: no hooks, just free the objects.
  roots_.clear();
}

GameObject& Scene::add(std::unique_ptr<GameObject> obj) {
  GameObject& ref = *obj;
  GameObject::structureChanged();
  obj->parent_ = nullptr;
  obj->scene_ = this;
  roots_.push_back(std::move(obj));
  // Done last, so that hooks run by it already find the object in the scene. In a scene not yet
  // loaded, objects stay dormant until replaceActiveScene brings them alive.
  if (loaded_) ref.setLive(true);
  return ref;
}

GameObject* Scene::find(std::string_view objName) const {
  for (auto& r : roots_) {
    if (r->pendingDestroy()) continue;
    if (r->name == objName) return r.get();
    if (auto* f = r->findChild(objName)) return f;
  }
  return nullptr;
}

// For "A/B/C", top is "A" and the rest, "B/C", goes to that object. Only the first root of that
// name not awaiting destruction is tried.
GameObject* Scene::findPath(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view top = path.substr(0, slash);
  for (auto& r : roots_)
    if (!r->pendingDestroy() && r->name == top)
      return slash == std::string_view::npos ? r.get() : r->findPath(path.substr(slash + 1));
  return nullptr;
}

// ---- Runtime

Runtime::Runtime() : active_(std::make_unique<Scene>("Untitled")), previous_(currentRuntime) {
  // Both scenes count as loaded from the start, so objects added to them come alive at once.
  active_->loaded_ = true;
  persistent_.loaded_ = true;
  currentRuntime = this;
}

Runtime::~Runtime() {
  // Queued waits go before the routines and objects they refer to. currentRuntime is reset last
  // because a routine being freed may still look it up to resume its waiters.
  scheduler_.clear();
  graveyard_.clear();
  active_.reset();
  persistent_.roots_.clear();
  currentRuntime = previous_;
}

Runtime& Runtime::current() {
  assert(currentRuntime && "no engine::Runtime exists");
  return *currentRuntime;
}

bool Runtime::exists() { return currentRuntime != nullptr; }

void Runtime::replaceActiveScene(std::unique_ptr<Scene> scene) {
  // Tear the old scene down with its hooks. Objects marked to survive already live elsewhere.
  std::vector<std::unique_ptr<GameObject>> old = std::move(active_->roots_);
  active_->roots_.clear();
  GameObject::structureChanged();
  for (auto& o : old) {
    o->scene_ = nullptr;
    destroyNow(std::move(o));
  }
  // Finishes whatever the hooks above queued before the new scene takes over.
  flushDestroyed();
  active_ = std::move(scene);
  // Must be set before the roots come alive, or objects added by their awake would stay dormant.
  active_->loaded_ = true;
  // Snapshot: awake may add more top-level objects, which come alive through Scene::add.
  std::vector<GameObject*> roots;
  for (auto& r : active_->roots_) roots.push_back(r.get());
  for (GameObject* r : roots) r->setLive(true);
}

// A second request before the load point replaces the first.
void Runtime::requestSceneLoad(std::function<void()> load) { pendingLoad_ = std::move(load); }

void Runtime::dontDestroyOnLoad(GameObject& obj) {
  GameObject* top = &obj;
  while (top->parent()) top = top->parent();
  if (top != &obj) Log::warn("'" + obj.path() + "' is not a top-level object; its top-level object '" + top->name + "' survives scene loads instead");
  top->persistent_ = true;
  if (top->scene_ == &persistent_) return;
  if (!top->scene_) return;
  auto& roots = top->scene_->roots_;
  auto it = std::find_if(roots.begin(), roots.end(), [&](auto& p) { return p.get() == top; });
  if (it == roots.end()) return;
  // Only ownership changes hands: the object keeps its address and no hooks are called.
  std::unique_ptr<GameObject> moved = std::move(*it);
  roots.erase(it);
  GameObject::structureChanged();
  moved->scene_ = &persistent_;
  persistent_.roots_.push_back(std::move(moved));
}

GameObject* Runtime::find(std::string_view name) const {
  // An object in the active scene hides a persistent one of the same name.
  if (auto* f = active_->find(name)) return f;
  return persistent_.find(name);
}

GameObject* Runtime::findPath(std::string_view path) const {
  if (auto* f = active_->findPath(path)) return f;
  return persistent_.findPath(path);
}

void Runtime::forEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive) const {
  std::vector<GameObject*> stack;
  auto pushRoots = [&](const Scene& s) {
    // Pushed in reverse so that the first is popped first: roots A and B, with C and D under A,
    // are visited as A, C, D, B. The stack holds plain pointers, so `fn` must not free objects.
    for (auto it = s.roots_.rbegin(); it != s.roots_.rend(); ++it) stack.push_back(it->get());
  };
  auto walk = [&] {
    while (!stack.empty()) {
      GameObject* o = stack.back();
      stack.pop_back();
      if (o->pendingDestroy()) continue;
      // Checking the object's own flag is enough, since nothing below an inactive object is
      // reached.
      if (!includeInactive && !o->activeSelf()) continue;
      fn(*o);
      for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
    }
  };
  pushRoots(*active_);
  walk();
  pushRoots(persistent_);
  walk();
}

void Runtime::addSystem(Phase phase, std::string name, std::function<void()> fn) {
  systems_.push_back(System{phase, std::move(name), std::move(fn)});
}

void Runtime::runPhase(Phase p) {
  // Indexed, with the size read again each round, because a system may register another and move
  // the vector's storage. One added for this same phase still runs in this pass.
  for (size_t i = 0; i < systems_.size(); ++i)
    if (systems_[i].phase == p) {
      auto fn = systems_[i].fn;  // a system may register others while it runs
      fn();
    }
}

std::vector<Component*> Runtime::collectActive() const {
  std::vector<Component*> out;
  forEachObject([&](GameObject& o) {
    for (auto& c : o.components_)
      if (c->enabled_ && !c->pendingDestroy_ && c->awoken_) out.push_back(c.get());
  }, false);
  return out;
}

void Runtime::step(double dt) {
  if (dt < 0) dt = 0;
  time_.unscaledDeltaTime = dt;
  time_.unscaledTime += dt;
  // Pausing stops only game time. With dt 0.02 and timeScale 0.5, scaled time gains 0.01 and
  // unscaled time 0.02.
  double scaled = paused ? 0 : dt * time_.timeScale;
  time_.deltaTime = scaled;
  time_.time += scaled;
  time_.frameCount++;

  runPhase(Phase::Input);
  scheduler_.runDue();

  // Components created during update start next frame: only this snapshot is updated.
  std::vector<Component*> comps = collectActive();
  // Copies of the tokens outlive the components, so each loop can test for death without touching
  // freed memory; that test has to come first in the condition.
  std::vector<AliveToken> alive;
  alive.reserve(comps.size());
  for (auto* c : comps) alive.push_back(c->alive_);
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i];
    if (!*alive[i] || !c->isActiveAndEnabled() || c->started_) continue;
    // Set before the call, so start runs once even if it leads back here. This loop completes
    // before the first update, so an update can rely on the others in the snapshot having had
    // their start, if they were active.
    c->started_ = true;
    c->start();
  }
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i];
    if (*alive[i] && c->started_ && c->isActiveAndEnabled()) c->update();
  }

  runPhase(Phase::Tweens);

  // Taken afresh, since updates and tweens may have created or disabled components. New ones have
  // not started yet and are passed over until a later frame.
  comps = collectActive();
  alive.clear();
  for (auto* c : comps) alive.push_back(c->alive_);
  for (size_t i = 0; i < comps.size(); ++i) {
    Component* c = comps[i];
    if (*alive[i] && c->started_ && c->isActiveAndEnabled()) c->lateUpdate();
  }

  runPhase(Phase::Contacts);
  flushDestroyed();
  runPhase(Phase::EndOfFrame);
  if (pendingLoad_) {
    // Moved out first, so a load that requests another leaves that one pending for the next frame.
    auto load = std::move(pendingLoad_);
    pendingLoad_ = nullptr;
    load();
  }
  runPhase(Phase::Draw);
}

void Runtime::advance(double seconds) {
  double end = time_.time + seconds;
  // Half a step of slack absorbs floating-point drift in the accumulated frame time.
  while (time_.time + time_.fixedStep * 0.5 < end) step(time_.fixedStep);
}

// Held as a Ref, so an object queued twice, or freed along with its parent, reads as null when its
// turn comes.
void Runtime::queueDestroy(GameObject& obj) { destroyQueue_.push_back(Ref<GameObject>(&obj)); }

void Runtime::queueRemove(Component& c) { removeQueue_.push_back(Ref<Component>(&c)); }

// A coroutine must not be destroyed while it is running, so a stopped routine can be parked here
// until flushDestroyed frees it.
void Runtime::keepUntilEndOfFrame(Routine r) {
  if (r.valid()) graveyard_.push_back(std::move(r));
}

// Calls onDisable/onDestroy over a subtree (parents first), then frees it.
void Runtime::destroyNow(std::unique_ptr<GameObject> obj) {
  GameObject::structureChanged();
  // Order is fixed before hooks run. They go in passes over the whole subtree: every onDisable
  // comes before the first onDestroy, and no memory is freed until the end.
  std::vector<GameObject*> order;
  std::vector<GameObject*> stack{obj.get()};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    order.push_back(o);
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
  for (GameObject* o : order) {
    o->pendingDestroy_ = true;
    for (auto& c : o->components_) {
      if (c->enabledCalled_) {
        // Cleared before the hook, so onDisable is not repeated if the hook gets back to this
        // component.
        c->enabledCalled_ = false;
        c->onDisable();
      }
    }
  }
  for (GameObject* o : order)
    for (auto& c : o->components_) {
      if (c->awoken_) c->onDestroy();
      *c->alive_ = false;
      c->killRoutines(false);
    }
  // Object tokens fall only after the last onDestroy, so Refs to objects in the subtree still
  // resolve inside those hooks.
  for (GameObject* o : order) *o->alive_ = false;
  obj.reset();
}

void Runtime::flushDestroyed() {
  // Hooks may destroy more; keep going until nothing is left.
  while (!destroyQueue_.empty() || !removeQueue_.empty()) {
    // Takes the whole list, so that hooks can queue more without disturbing this loop; the outer
    // loop picks those up next round.
    auto comps = std::move(removeQueue_);
    removeQueue_.clear();
    for (auto& ref : comps) {
      Component* c = ref.get();
      if (!c) continue;
      GameObject& o = c->gameObject();
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->onDisable();
      }
      if (c->awoken_) c->onDestroy();
      *c->alive_ = false;
      c->killRoutines(false);
      // Looked up only now, because the hooks may have changed the component list.
      auto it = std::find_if(o.components_.begin(), o.components_.end(), [&](auto& p) { return p.get() == c; });
      if (it != o.components_.end()) o.components_.erase(it);
    }
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& ref : objs) {
      GameObject* o = ref.get();
      if (!o) continue;
      std::unique_ptr<GameObject> owned = o->detach();
      if (owned) destroyNow(std::move(owned));
    }
  }
  // Comes last, so routines parked by the hooks above are freed as well.
  graveyard_.clear();
}

}  // namespace engine
