#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/runtime.h"
#include "engine/scene/scene_loader.h"

namespace engine {

// Loads scenes by name for the running game. A load asked for during a frame happens at that
// frame's scene-load point: the new scene is built detached and replaces the active one only if
// it has no errors; otherwise each error is logged and the game stays where it was. Objects that
// survive scene loads stay; everything else goes with its routines and tweens. One manager is
// current at a time (tests make their own).
class SceneManager {
 public:
  using HookId = uint64_t;
  using SceneLoadedHook = std::function<void(Scene&)>;

  explicit SceneManager(Runtime& runtime, std::filesystem::path scenesDir = SceneLoader::defaultScenesDir());
  ~SceneManager();
  SceneManager(const SceneManager&) = delete;
  SceneManager& operator=(const SceneManager&) = delete;

  static SceneManager& current();
  static bool exists();

  // Loads scene `name` at the end of this frame (the last request of a frame wins).
  void loadScene(std::string name);
  // Loads scene `name` now (the first scene at start-up, tools); false if it had errors.
  bool loadSceneNow(std::string_view name);
  bool loadPending() const { return !pending_.empty(); }

  // The name of the scene that is loaded ("" before the first load).
  const std::string& activeSceneName() const { return active_; }
  // The errors of the last load that failed (kept until the next load succeeds).
  const SceneErrors& lastErrors() const { return lastErrors_; }

  // Called after every successful load, once the new scene is alive (renderer preloads, screenshots).
  HookId onSceneLoaded(SceneLoadedHook hook);
  void removeSceneLoadedHook(HookId id);

  // Builds prefab `name` (scenes/prefabs/NAME.json) under `parent` (nullptr: top of the active
  // scene); it comes alive at once. nullptr, with the errors logged, if the prefab has errors.
  GameObject* instantiatePrefab(std::string_view name, GameObject* parent = nullptr);

  SceneLoader& loader() { return loader_; }

 private:
  Runtime& runtime_;
  SceneLoader loader_;
  std::string active_;
  std::string pending_;
  SceneErrors lastErrors_;
  std::vector<std::pair<HookId, SceneLoadedHook>> hooks_;
  HookId nextHook_ = 1;
  AliveToken alive_ = makeAliveToken();
  SceneManager* previous_;
};

}  // namespace engine
