#pragma once
// What the scene targets read besides their input: the game's component types and its scenes
// and assets folders, as scene-check sees them.
#include <filesystem>

namespace fuzzing {

// Registers every component type and points sprites and sounds at the built game's assets.
void setUpGameTypes();
// The game's scenes folder (the source tree's, so prefabs named by inputs exist).
std::filesystem::path gameScenes();

}  // namespace fuzzing
