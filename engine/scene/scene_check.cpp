/*
 * Loads each scene and then builds each prefab that the loader lists, gathering their errors into
 * one report. One SceneLoader serves the whole run, so parsed prefab files are reused, and `seen`
 * drops messages already kept.
 */
#include "engine/scene/scene_check.h"

#include <set>

#include "engine/scene/scene_loader.h"

namespace engine {

SceneCheckReport checkScenesFolder(const std::filesystem::path& dir) {
  SceneCheckReport report;
  std::error_code ec;
  report.folderFound = std::filesystem::is_directory(dir, ec);
  if (!report.folderFound) return report;
  SceneLoader loader(dir);
  // A prefab included by several scenes reports the same problem each time: keep one.
  std::set<std::string> seen;
  auto keep = [&](SceneErrors errors) {
    for (auto& e : errors)
      if (seen.insert(e.text).second) report.errors.push_back(std::move(e));
  };
  for (auto& name : loader.sceneNames()) {
    keep(loader.loadScene(name).errors);
    // Counted whether or not it loaded.
    report.scenes++;
  }
  for (auto& name : loader.prefabNames()) {
    keep(loader.buildPrefab(name, "", OutsideRefs::Ignore).errors);
    report.prefabs++;
  }
  return report;
}

}  // namespace engine
