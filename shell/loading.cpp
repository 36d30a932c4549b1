#include "shell/loading.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "engine/assets/resources.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/core/runtime.h"
#include "engine/render/ui_image.h"
#include "engine/scene/scene_manager.h"
#include "engine/tween/tween.h"
#include "shell/ad_service.h"
#include "shell/play_sound.h"
#include "shell/scene_flow.h"

using namespace engine;
using json = nlohmann::json;

namespace {

// Reads a scene or prefab file; null when it cannot be read or parsed (the scene loader reports
// that properly when the scene is loaded).
json readJson(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return nullptr;
  return json::parse(in, nullptr, false);
}

// Whether a text from scene data looks like a sprite path and names an existing sprite file.
bool isSpritePath(const std::string& s) {
  if (s.empty() || s[0] == '#' || s.find('/') == std::string::npos || s.rfind("sounds/", 0) == 0) return false;
  try {
    Resources::resolve(s, {".svg", ".png"});
    return true;
  } catch (const ResourceError&) {
    return false;
  }
}

// Collects sprite paths from a JSON tree, following "prefab" includes once each.
void collect(const json& j, const std::filesystem::path& scenesDir, std::set<std::string>& paths,
             std::set<std::string>& prefabsSeen, std::vector<std::string>& order) {
  if (j.is_object()) {
    for (auto& [key, value] : j.items()) {
      if (key == "prefab" && value.is_string()) {
        std::string name = value.get<std::string>();
        if (isPlainResourceName(name, true) && prefabsSeen.insert(name).second)
          collect(readJson(scenesDir / "prefabs" / (name + ".json")), scenesDir, paths, prefabsSeen, order);
        continue;
      }
      collect(value, scenesDir, paths, prefabsSeen, order);
    }
  } else if (j.is_array()) {
    for (auto& e : j) collect(e, scenesDir, paths, prefabsSeen, order);
  } else if (j.is_string()) {
    const std::string& s = j.get_ref<const std::string&>();
    if (!paths.count(s) && isSpritePath(s)) {
      paths.insert(s);
      order.push_back(s);
    }
  }
}

}  // namespace

std::vector<std::string> spritePathsOfScene(const std::filesystem::path& scenesDir, const std::string& name) {
  std::set<std::string> paths, prefabs;
  std::vector<std::string> order;
  if (!isPlainResourceName(name, false)) return order;
  collect(readJson(scenesDir / (name + ".json")), scenesDir, paths, prefabs, order);
  return order;
}

Route Loading::destinationFor(const std::string& sceneKey, bool report) {
  const Route home = *routeFor("MainMenu");
  std::optional<Route> r = routeFor(sceneKey);
  if (!r) {
    if (report) Log::error("loading: the scene key \"" + sceneKey + "\" is not in the routing table; going to the main menu");
    return home;
  }
  if (sceneExists(r->scene)) return *r;
  // A level not built yet: the player goes on along the play order instead of back to the menu.
  for (std::string key = playKeyAfter(sceneKey); !key.empty() && key != sceneKey; key = playKeyAfter(key)) {
    std::optional<Route> next = routeFor(key);
    if (next && sceneExists(next->scene)) {
      if (report) {
        Log::warn("loading: the scene key \"" + sceneKey + "\" names the scene \"" + r->scene +
                  "\", which does not exist yet; going on to \"" + key + "\"");
        Trace::event("level_missing", {{"key", sceneKey}, {"scene", r->scene}, {"instead", key}});
      }
      return *next;
    }
  }
  if (report)
    Log::error("loading: the scene key \"" + sceneKey + "\" names the scene \"" + r->scene +
               "\", which does not exist yet; going to the main menu");
  return home;
}

// The destination's sprites start rasterising now, so they are ready when it loads.
void Loading::awake() {
  Route r = destinationFor(GameManager::Instance().SceneName, false);
  if (SceneManager::exists()) {
    std::vector<std::string> paths = spritePathsOfScene(SceneManager::current().loader().scenesDir(), r.scene);
    preloaded_ = Resources::preload(paths);
  }
  startRoutine("Loading_Wait", Loading_Wait());
}

// The loading sequence, one wait per step.
Routine Loading::Loading_Wait() {
  co_await wait(0.2);

  if (GameObject* fill = Bar ? Bar->child(0) : nullptr)
    if (UiImage* img = fill->getComponent<UiImage>())
      Tween::value(*img, [](UiImage& i) { return i.fillAmount; }, 1.0f, [](UiImage& i, float f) { i.fillAmount = f; }, 4.0)
          .ease(Ease::Linear);
  co_await wait(4.2);

  if (PlaySound* ps = PlaySound::Instance()) ps->PlaySfx(Runtime::current().find("Completed_Audio"), false);
  co_await wait(0.2);

  Route dest = destinationFor(GameManager::Instance().SceneName);
  AdService::Instance().ShowInterstitial(dest.interstitialIndex);
  co_await wait(0.2);

  requestScene(dest.scene);
  // Still here a frame later: the destination had errors (they are logged). Home, not a dead end.
  co_await nextFrame();
  if (std::string(dest.scene) != "MainMenu") {
    Log::error(std::string("loading: the scene \"") + dest.scene + "\" could not be loaded; going to the main menu");
    requestScene("MainMenu");
  }
}

void registerLoadingTypes() {
  registerType<Loading>("Loading", [](TypeBuilder<Loading>& b) { b.field("Bar", &Loading::Bar); });
  registerType<LoadingManager>("LoadingManager");
}
