#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "shell/game_manager.h"

// The loading scene between every choice of destination and the destination: fills its bar,
// plays "Completed_Audio", shows the interstitial of the scene key in GameManager.SceneName and
// loads the scene the key names, 4.8 s after the scene came alive. While it runs, the
// destination's sprites are rasterised in the background.
class Loading : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Bar;  // child 0 the fill image

  void awake() override;

  // The row for a scene key. A key outside the routing table is reported as an error and routes
  // to the main menu. A level whose scene is not in the game yet is passed over with a warning for
  // the next level of the play order that is; with none, it is an error and the main menu.
  // `report` false looks the row up without logging.
  static Route destinationFor(const std::string& sceneKey, bool report = true);

 private:
  engine::Routine Loading_Wait();
  std::vector<engine::SpriteRef> preloaded_;
};

// Marks the loading scene; no behaviour.
class LoadingManager : public engine::Component {};

// Every sprite resource path that scene `name` names (its prefabs included), each once: the
// strings in the scene's data that are sprite files under assets/Resources.
std::vector<std::string> spritePathsOfScene(const std::filesystem::path& scenesDir, const std::string& name);

void registerLoadingTypes();
