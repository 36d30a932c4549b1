#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

// The level-selection panel: five buttons that start levels 1-5 directly, whatever the stored
// progress. A button is known by the sprite name of its image ("Level_1" ... "Level_5"). A button
// whose level is not in the game yet (its scene is not there) shows its "ComingSoon" badge and
// only shakes when pressed.
class LevelSelection : public engine::Component {
 public:
  engine::Ref<engine::GameObject> PanelSelection;  // each child one level button
  engine::Ref<engine::GameObject> PI_Dummy;        // its world y is the panel's shown position
  engine::Ref<engine::GameObject> SoundObj;        // child 0 the button click

  void start() override;
  // Bound to every level button: the pressed one is the currently selected UI element.
  void Scene_Btn();

  // "Level_3" -> "Level3"; empty for any other sprite name.
  static std::string keyForSprite(const std::string& spriteName);
  // Whether the level a scene key names is in the game: its scene file is there.
  static bool levelBuilt(const std::string& key);

 private:
  engine::Routine Level_Wait(std::string key);
  // The level key of a level button (empty for any other element).
  static std::string keyOf(const engine::GameObject& button);
  void showComingSoon();
  void shake(engine::GameObject& button);
};

void registerLevelSelectionTypes();
