#pragma once
#include <filesystem>

#include "engine/scene/scene_error.h"

namespace engine {

// What checking a scenes folder found.
struct SceneCheckReport {
  bool folderFound = false;
  size_t scenes = 0;
  size_t prefabs = 0;
  SceneErrors errors;  // each problem once, in file order
};

// Loads every scene (scenes/*.json) and builds every prefab (scenes/prefabs/**/*.json) of `dir`,
// collecting their errors. A prefab is checked on its own too, since code may instantiate it
// without any scene including it; references from it to objects outside it are then not checked.
// The component types must be registered first.
SceneCheckReport checkScenesFolder(const std::filesystem::path& dir);

}  // namespace engine
