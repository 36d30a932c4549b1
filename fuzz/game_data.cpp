#include "fuzz/game_data.h"

#include "engine/assets/resources.h"
#include "engine/audio/audio.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/scene/type_catalog.h"

namespace fuzzing {

void setUpGameTypes() {
  // Components may look at the runtime when they are made; it lives for the whole run.
  static engine::Runtime runtime;
  engine::Resources::setRoot(BLOOM_FUZZ_ASSETS);
  engine::Audio::setRoot(BLOOM_FUZZ_ASSETS);
  engine::registerAllTypes();
  // Millions of inputs with errors would flood the console.
  engine::Log::setConsoleLevel(engine::LogLevel::Error);
}

std::filesystem::path gameScenes() { return BLOOM_FUZZ_SCENES; }

}  // namespace fuzzing
