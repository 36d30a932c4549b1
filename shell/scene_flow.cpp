/*
 * Passes scene requests to the scene manager and answers small questions about scene files, canvas
 * trees and positions, doing without a missing manager or sound service instead of failing.
 */
#include "shell/scene_flow.h"

#include <filesystem>

#include <nlohmann/json.hpp>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/render/canvas.h"
#include "engine/render/screen.h"
#include "engine/scene/scene_manager.h"
#include "shell/play_sound.h"

using namespace engine;

void requestScene(const std::string& name) {
  if (!SceneManager::exists()) {
    Log::error("no scene manager to load '" + name + "' with");
    return;
  }
  Trace::event("scene_request", {{"scene", name}});
  SceneManager::current().loadScene(name);
}

bool sceneExists(std::string_view name) {
  if (!SceneManager::exists() || !isPlainResourceName(name, false)) return false;
  std::error_code ec;
  // With ec, a file system error reads as false instead of throwing.
  return std::filesystem::is_regular_file(SceneManager::current().loader().scenesDir() / (std::string(name) + ".json"), ec);
}

bool isUiObject(const GameObject& obj) {
  // The walk starts at the object itself, so a canvas's own object counts too.
  for (const GameObject* o = &obj; o; o = o->parent())
    if (o->getComponent<Canvas>()) return true;
  return false;
}

float layoutUnits(const GameObject& obj, float worldUnits) {
  // At 100 pixels per unit, -7.11 becomes -711 under a canvas and stays -7.11 elsewhere.
  return isUiObject(obj) ? worldUnits * kReferencePixelsPerUnit : worldUnits;
}

void playChildSfx(GameObject* holder, size_t k) {
  PlaySound* ps = PlaySound::Instance();
  if (!holder || !ps) return;
  if (GameObject* c = holder->child(k)) ps->PlaySfx(c, false);
}
