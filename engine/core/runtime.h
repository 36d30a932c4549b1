#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/scheduler.h"
#include "engine/core/time.h"
#include "engine/core/trace.h"

namespace engine {

// The objects of one loaded scene. A scene owns its top-level objects.
class Scene {
 public:
  explicit Scene(std::string name = "Untitled") : name(std::move(name)) {}
  ~Scene();
  std::string name;

  // Adds a top-level object; it comes alive (awake, onEnable) if the scene is loaded.
  GameObject& add(std::unique_ptr<GameObject> obj);
  GameObject& create(std::string objName) { return add(std::make_unique<GameObject>(std::move(objName))); }
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  bool loaded() const { return loaded_; }
  GameObject* find(std::string_view objName) const;
  GameObject* findPath(std::string_view path) const;

 private:
  friend class GameObject;
  friend class Runtime;
  std::vector<std::unique_ptr<GameObject>> roots_;
  bool loaded_ = false;
};

// The frame phases that engine systems hook into, in the order they run.
enum class Phase { Input, Tweens, Contacts, EndOfFrame, Draw };

// The running game world: the clocks, the scheduler, the loaded scenes (the active one and the one
// for objects that survive scene loads) and the frame loop. One is current at a time; tests make
// their own.
class Runtime {
 public:
  Runtime();
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  static Runtime& current();
  static bool exists();

  Time& time() { return time_; }
  Scheduler& scheduler() { return scheduler_; }
  Scene& activeScene() { return *active_; }
  Scene& persistentScene() { return persistent_; }

  // Replaces the active scene at once: every object of the old one that does not survive scene
  // loads is destroyed (with its hooks, routines and tweens), then the new scene comes alive.
  void replaceActiveScene(std::unique_ptr<Scene> scene);
  // Runs `load` at the scene-load point of this frame (after end-of-frame destruction).
  void requestSceneLoad(std::function<void()> load);
  bool sceneLoadPending() const { return bool(pendingLoad_); }

  // Marks a top-level object to survive scene loads (its whole subtree goes with it).
  void dontDestroyOnLoad(GameObject& obj);

  // Depth-first search of the active scene, then the persistent one; first match.
  GameObject* find(std::string_view name) const;
  // "A/B/C" from a top-level object named A.
  GameObject* findPath(std::string_view path) const;
  template <class T>
  T* findObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    forEachObject([&](GameObject& o) {
      if (found || (!includeInactive && !o.activeInHierarchy())) return;
      found = o.getComponent<T>();
    }, includeInactive);
    return found;
  }
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    forEachObject([&](GameObject& o) {
      if (!includeInactive && !o.activeInHierarchy()) return;
      for (T* c : o.getComponents<T>()) out.push_back(c);
    }, includeInactive);
    return out;
  }
  // Visits every object of the loaded scenes depth first (inactive subtrees only when asked).
  void forEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive = true) const;

  // Registers a system callback for a phase; systems of a phase run in registration order.
  void addSystem(Phase phase, std::string name, std::function<void()> fn);
  // Runs one frame of `dt` real seconds (scaled by timeScale for game time).
  void step(double dt);
  // Runs frames of the fixed step until game time has advanced by `seconds`.
  void advance(double seconds);

  // End-of-frame work; normally called by step.
  void flushDestroyed();
  void queueDestroy(GameObject& obj);
  void queueRemove(Component& c);
  void keepUntilEndOfFrame(Routine r);
  bool paused = false;  // a backgrounded app or an advert covering the screen: time stands still

 private:
  void runPhase(Phase p);
  void destroyNow(std::unique_ptr<GameObject> obj);
  std::vector<Component*> collectActive() const;

  Time time_;
  Scheduler scheduler_{time_};
  std::unique_ptr<Scene> active_;
  Scene persistent_{"DontDestroyOnLoad"};
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> removeQueue_;
  std::vector<Routine> graveyard_;
  std::function<void()> pendingLoad_;
  struct System {
    Phase phase;
    std::string name;
    std::function<void()> fn;
  };
  std::vector<System> systems_;
  Runtime* previous_;
};

}  // namespace engine
