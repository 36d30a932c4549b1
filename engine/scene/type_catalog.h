#pragma once

namespace engine {

// Registers every component type of the game with the TypeRegistry, so that scene files can name
// them. Declared here, defined by the program that links the game's modules (the game itself; the
// scene checker links its own list). Call it once before loading any scene.
void registerAllTypes();

}  // namespace engine
