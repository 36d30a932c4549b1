#pragma once
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/fields.h"
#include "engine/core/runtime.h"
#include "engine/scene/scene_error.h"

namespace engine {

// A scene built from its file, not yet alive (no hooks have run). `scene` is null when the file
// had errors; `errors` then holds every one of them, not just the first.
struct SceneLoadResult {
  std::unique_ptr<Scene> scene;
  SceneErrors errors;
  bool ok() const { return scene && errors.empty(); }
};

// A prefab's object tree built detached; `root` is null when it had errors.
struct PrefabBuildResult {
  std::unique_ptr<GameObject> root;
  SceneErrors errors;
  bool ok() const { return root && errors.empty(); }
};

// What a reference from a prefab to an object outside it ("#/SoundObj") resolves against.
enum class OutsideRefs {
  Error,    // nothing outside: a scene file, where every object is in the file
  Runtime,  // the running game's scenes (instantiating at run time)
  Ignore,   // not checked (checking a prefab on its own)
};

// Reads scene files (scenes/NAME.json) and prefabs (scenes/prefabs/NAME.json) into objects and
// components through the types' field descriptions. The file format is described in
// engine/scene/README.md.
class SceneLoader {
 public:
  explicit SceneLoader(std::filesystem::path scenesDir = defaultScenesDir());

  // The "scenes" folder next to the running executable.
  static std::filesystem::path defaultScenesDir();
  const std::filesystem::path& scenesDir() const { return dir_; }
  void setScenesDir(std::filesystem::path dir);

  // Builds the scene called `name` from scenes/<name>.json.
  SceneLoadResult loadScene(std::string_view name);
  // Builds a scene from JSON text; `shownName` names the text in messages, `sceneName` names the scene.
  SceneLoadResult loadSceneText(std::string_view text, const std::string& shownName, const std::string& sceneName);
  // Builds prefab `name` as it will sit under the object at `parentPath` ("" for the top level).
  PrefabBuildResult buildPrefab(std::string_view name, const std::string& parentPath = "",
                                OutsideRefs outside = OutsideRefs::Runtime);

  // Names of the scene files and prefabs in the folder, sorted.
  std::vector<std::string> sceneNames() const;
  std::vector<std::string> prefabNames() const;

  // How files are named in messages: "scenes/Main.json", "scenes/prefabs/Frame.json".
  std::string shownSceneFile(std::string_view name) const;
  std::string shownPrefabFile(std::string_view name) const;

 private:
  friend class LoadSession;
  struct PrefabFile {
    std::filesystem::file_time_type stamp;
    uintmax_t size = 0;
    std::shared_ptr<const json> doc;  // null: not JSON
    SceneErrors errors;               // parse problems, reported once per load
  };
  // The parsed prefab, cached until its file changes; null when there is no such file.
  const PrefabFile* prefabFile(std::string_view name);

  std::filesystem::path dir_;
  std::map<std::string, PrefabFile, std::less<>> prefabCache_;
};

// Whether `name` can name a scene or prefab file: plain names separated by '/', no "..", no
// absolute paths, no backslashes (prefabs may sit in sub-folders; scenes may not).
bool isPlainResourceName(std::string_view name, bool allowFolders);

}  // namespace engine
