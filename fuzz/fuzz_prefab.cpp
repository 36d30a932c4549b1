// A prefab file from the input, written into a scenes folder beside copies of the game's own
// prefabs, built detached and then included by a scene with overrides.
#include <unistd.h>

#include <cstdlib>
#include <fstream>

#include "engine/scene/scene_loader.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/game_data.h"

namespace fs = std::filesystem;

namespace {

fs::path folder;

void removeFolder() {
  std::error_code ec;
  fs::remove_all(folder.parent_path(), ec);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::setUpGameTypes();
  folder = fs::temp_directory_path() / ("bloom-fuzz-prefab-" + std::to_string(::getpid())) / "scenes";
  fs::create_directories(folder);
  fs::copy(fuzzing::gameScenes() / "prefabs", folder / "prefabs", fs::copy_options::recursive);
  std::atexit(removeFolder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::ofstream(folder / "prefabs" / "Fuzz.json", std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), std::streamsize(size));
  // A loader of its own each time: the prefab cache goes by file time, which a fast loop outruns.
  engine::SceneLoader loader(folder);
  engine::PrefabBuildResult alone = loader.buildPrefab("Fuzz", "", engine::OutsideRefs::Ignore);
  if (!alone.root == alone.errors.empty()) __builtin_trap();
  engine::PrefabBuildResult placed = loader.buildPrefab("Fuzz", "Canvas/Holder", engine::OutsideRefs::Error);
  if (!placed.root == placed.errors.empty()) __builtin_trap();
  engine::SceneLoadResult r = loader.loadSceneText(
      R"({"objects": [{"name": "Holder", "children": [{"prefab": "Fuzz", "name": "F", "overrides": {".": {"active": false}}}]}]})",
      "scenes/Holder.json", "Holder");
  if (!r.scene == r.errors.empty()) __builtin_trap();
  return 0;
}
