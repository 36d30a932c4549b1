// A scene file from the input: loaded against the game's types and prefabs.
#include "engine/scene/scene_loader.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/game_data.h"

namespace {
engine::SceneLoader* loader = nullptr;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzzing::setUpGameTypes();
  static engine::SceneLoader l(fuzzing::gameScenes());
  loader = &l;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::SceneLoadResult r = loader->loadSceneText(fuzzText(data, size), "scenes/Fuzz.json", "Fuzz");
  // A loaded scene has no errors, and a refused one says why.
  if (!r.scene == r.errors.empty()) __builtin_trap();
  return 0;
}
