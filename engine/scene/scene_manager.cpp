/*
 * Turns load requests by name into a swap of the runtime's active scene, and adds prefabs to the
 * running one. A deferred request stores its name and hands the runtime a callback, which ends in
 * the same immediate load used at start-up. The loader builds everything detached first, so a
 * failed build returns before the active scene or its name is touched.
 */
#include "engine/scene/scene_manager.h"

#include <cassert>

#include "engine/assets/resources.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"

namespace engine {

namespace {
SceneManager* currentManager = nullptr;
}

SceneManager::SceneManager(Runtime& runtime, std::filesystem::path scenesDir)
    : runtime_(runtime), loader_(std::move(scenesDir)), previous_(currentManager) {
  currentManager = this;
}

SceneManager::~SceneManager() {
  *alive_ = false;
  // Managers nest like a stack: destroy them in reverse order of creation, because each restores
  // the one that was current when it was built.
  currentManager = previous_;
}

SceneManager& SceneManager::current() {
  assert(currentManager && "no engine::SceneManager exists");
  return *currentManager;
}

bool SceneManager::exists() { return currentManager != nullptr; }

void SceneManager::loadScene(std::string name) {
  pending_ = std::move(name);
  // The manager may be gone by the time the frame ends (tests); the token says so.
  runtime_.requestSceneLoad([this, alive = alive_] {
    if (!*alive) return;
    std::string name = std::move(pending_);
    // Cleared before loading, so a request made by a hook during the load stays pending instead of
    // being wiped afterwards.
    pending_.clear();
    loadSceneNow(name);
  });
}

bool SceneManager::loadSceneNow(std::string_view name) {
  SceneLoadResult r = loader_.loadScene(name);
  if (!r.ok()) {
    for (auto& e : r.errors) Log::error(e.text);
    Log::warn("scene '" + std::string(name) + "' was not loaded (" + std::to_string(r.errors.size()) + " error(s)); staying in '" +
              runtime_.activeScene().name + "'");
    lastErrors_ = std::move(r.errors);
    return false;
  }
  lastErrors_.clear();
  // Set before the swap, so code that runs during it already reads the new name.
  active_ = std::string(name);
  Trace::event("scene_load", {{"scene", active_}});
  runtime_.replaceActiveScene(std::move(r.scene));
  // The old scene's pictures go with it; what the new one uses it holds already.
  Resources::releaseUnused();
  // Copy: a hook may subscribe or unsubscribe others.
  auto hooks = hooks_;
  for (auto& [id, hook] : hooks) {
    // A throwing hook is logged and the rest still run; the load still counts as successful.
    try {
      hook(runtime_.activeScene());
    } catch (const std::exception& e) {
      Log::error("scene-loaded hook failed after loading '" + active_ + "': " + e.what());
    }
  }
  return true;
}

SceneManager::HookId SceneManager::onSceneLoaded(SceneLoadedHook hook) {
  hooks_.emplace_back(nextHook_, std::move(hook));
  return nextHook_++;
}

void SceneManager::removeSceneLoadedHook(HookId id) {
  std::erase_if(hooks_, [id](auto& h) { return h.first == id; });
}

GameObject* SceneManager::instantiatePrefab(std::string_view name, GameObject* parent) {
  PrefabBuildResult r = loader_.buildPrefab(name, parent ? parent->path() : "", OutsideRefs::Runtime);
  if (!r.ok()) {
    for (auto& e : r.errors) Log::error(e.text);
    return nullptr;
  }
  // Ownership moves into the tree; the caller gets a non-owning pointer.
  if (parent) return &parent->addChild(std::move(r.root));
  return &runtime_.activeScene().add(std::move(r.root));
}

}  // namespace engine
