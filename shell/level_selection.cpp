#include "shell/level_selection.h"

#include <cmath>

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/input/event_system.h"
#include "engine/render/button.h"
#include "engine/render/ui_image.h"
#include "engine/tween/tween.h"
#include "shell/game_manager.h"
#include "shell/scene_flow.h"

using namespace engine;

void LevelSelection::start() {
  if (PanelSelection && PI_Dummy) Tween::moveWorldY(*PanelSelection, PI_Dummy->transform().position().y, 0);
  showComingSoon();
}

bool LevelSelection::levelBuilt(const std::string& key) {
  std::optional<Route> r = routeFor(key);
  return r && sceneExists(r->scene);
}

std::string LevelSelection::keyOf(const GameObject& button) {
  UiImage* image = button.getComponent<UiImage>();
  return image && image->sprite ? keyForSprite(image->sprite->name()) : std::string();
}

// Until every level is in the game, a button of one still to come says so. Whether it is comes
// from the scenes there are, so a level's badge goes by itself when its scene is added.
void LevelSelection::showComingSoon() {
  if (GameObject* panel = PanelSelection.get())
    for (auto& child : panel->children()) {
      std::string key = keyOf(*child);
      if (GameObject* badge = child->findChild("ComingSoon"); badge && !key.empty()) badge->setActive(!levelBuilt(key));
    }
}

// A little shake of the pressed button (its badge with it): that level is not here yet.
void LevelSelection::shake(GameObject& button) {
  Tween::value(button, 0.0f, 1.0f, [](GameObject& b, float t) {
    b.transform().localEulerAngles.z = 5.0f * std::sin(t * 6.2831853f * 2) * (1 - t);
  }, 0.45).ease(Ease::Linear);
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
  // A level still to come opens nothing: the button shakes and stays as it was.
  if (!levelBuilt(key)) {
    Trace::event("level_coming_soon", {{"key", key}});
    shake(*pressed);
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
