// scene-check [SCENES_DIR] [--dump SCENE] [--dump-prefab PREFAB]
//
// Without --dump: loads every scene and prefab of SCENES_DIR and prints each error; exit 1 if any.
// With --dump: prints the named scene (or prefab) as loaded, every field of every component.
// SCENES_DIR defaults to ./scenes when it exists, else the scenes folder next to this program; a
// missing folder is an error. ASSETS_DIR defaults to the assets folder beside SCENES_DIR.
#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/scene/scene_check.h"
#include "engine/scene/scene_dump.h"
#include "engine/scene/scene_loader.h"
#include "engine/scene/type_catalog.h"

namespace fs = std::filesystem;

namespace {

struct Options {
  fs::path dir;
  std::string dumpScene;
  std::string dumpPrefab;
  std::string assets;  // the built game's assets folder, for sprite, clip and sound paths
  bool ok = true;
};

// Reads the command line.
Options parseArgs(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if ((a == "--dump" || a == "--dump-prefab") && i + 1 < argc) (a == "--dump" ? o.dumpScene : o.dumpPrefab) = argv[++i];
    else if (a == "--assets" && i + 1 < argc) o.assets = argv[++i];
    else if (!a.empty() && a[0] != '-' && o.dir.empty()) o.dir = a;
    else o.ok = false;
  }
  if (o.dir.empty()) {
    std::error_code ec;
    o.dir = fs::is_directory("scenes", ec) ? fs::path("scenes") : engine::SceneLoader::defaultScenesDir();
  }
  return o;
}

// Prints each error; returns the exit code.
int printErrors(const engine::SceneErrors& errors) {
  for (auto& e : errors) std::printf("%s\n", e.text.c_str());
  return errors.empty() ? 0 : 1;
}

// Prints one scene or prefab as loaded.
int dump(const Options& o) {
  engine::SceneLoader loader(o.dir);
  if (!o.dumpScene.empty()) {
    engine::SceneLoadResult r = loader.loadScene(o.dumpScene);
    if (!r.ok()) return printErrors(r.errors);
    std::printf("%s\n", engine::dumpScene(*r.scene).dump(2).c_str());
    return 0;
  }
  engine::PrefabBuildResult r = loader.buildPrefab(o.dumpPrefab, "", engine::OutsideRefs::Ignore);
  if (!r.ok()) return printErrors(r.errors);
  std::printf("%s\n", engine::dumpObject(*r.root).dump(2).c_str());
  return 0;
}

}  // namespace

void registerCheckerTypes();

int main(int argc, char** argv) {
  Options o = parseArgs(argc, argv);
  if (!o.ok) {
    std::fprintf(stderr, "usage: scene-check [SCENES_DIR] [--assets ASSETS_DIR] [--dump SCENE] [--dump-prefab PREFAB]\n");
    return 2;
  }
  engine::Runtime runtime;  // components may look at the runtime when they are made
  std::error_code ec;
  if (!fs::is_directory(o.dir, ec)) {
    std::printf("scene-check: no scenes folder at %s\n", o.dir.string().c_str());
    return 1;
  }
  // Scenes name sprites, clips and sounds; the game keeps its assets folder beside its scenes
  // folder (build/scenes and build/assets), so that is where they are looked for unless told.
  fs::path scenes = fs::absolute(o.dir, ec).lexically_normal();
  if (scenes.filename().empty()) scenes = scenes.parent_path();
  if (o.assets.empty() && fs::is_directory(scenes.parent_path() / "assets", ec)) o.assets = (scenes.parent_path() / "assets").string();
  if (!o.assets.empty()) {
    if (!fs::is_directory(o.assets, ec)) {
      std::printf("scene-check: no assets folder at %s\n", o.assets.c_str());
      return 1;
    }
    engine::Resources::setRoot(o.assets);
    engine::Audio::setRoot(o.assets);
  }
  registerCheckerTypes();
  if (!o.dumpScene.empty() || !o.dumpPrefab.empty()) return dump(o);
  engine::SceneCheckReport report = engine::checkScenesFolder(o.dir);
  int code = printErrors(report.errors);
  std::printf("scene-check: %zu scene(s), %zu prefab(s), %zu error(s) in %s\n", report.scenes, report.prefabs, report.errors.size(),
              o.dir.string().c_str());
  return code;
}
