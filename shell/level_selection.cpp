#include "shell/level_selection.h"

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/input/event_system.h"
#include "engine/render/button.h"
#include "engine/render/ui_image.h"
#include "engine/tween/tween.h"
#include "shell/game_manager.h"
#include "shell/scene_flow.h"

using namespace engine;

void LevelSelection::start() {
  if (PanelSelection && PI_Dummy) Tween::moveWorldY(*PanelSelection, PI_Dummy->transform().position().y, 0);
}

std::string LevelSelection::keyForSprite(const std::string& name) {
  for (int n = 1; n <= 5; ++n)
    if (name == "Level_" + std::to_string(n)) return "Level" + std::to_string(n);
  return {};
}

void LevelSelection::Scene_Btn() {
  playChildSfx(SoundObj.get(), 0);
  GameObject* pressed = EventSystem::current() ? EventSystem::current()->currentSelected() : nullptr;
  UiImage* image = pressed ? pressed->getComponent<UiImage>() : nullptr;
  if (!image || !image->sprite) {
    Log::warn("level selection: the pressed element has no image with a sprite");
    return;
  }
  const std::string& name = image->sprite->name();
  std::string key = keyForSprite(name);
  // A button with another picture is not a level button: it starts nothing.
  if (key.empty()) {
    Log::warn("level selection: no level for the sprite \"" + name + "\"");
    return;
  }
  if (GameObject* panel = PanelSelection.get())
    for (auto& child : panel->children())
      if (Button* b = child->getComponent<Button>()) b->setEnabled(false);
  startRoutine(name, Level_Wait(key));
}

// After the click has sounded: the level's key, then the loading scene.
Routine LevelSelection::Level_Wait(std::string key) {
  co_await wait(0.32);
  GameManager::Instance().SceneName = key;
  requestScene("Loading");
}

void registerLevelSelectionTypes() {
  registerType<LevelSelection>("LevelSelection", [](TypeBuilder<LevelSelection>& b) {
    b.field("PanelSelection", &LevelSelection::PanelSelection)
        .field("PI_Dummy", &LevelSelection::PI_Dummy)
        .field("SoundObj", &LevelSelection::SoundObj);
    b.op("Scene_Btn", &LevelSelection::Scene_Btn);
  });
}
