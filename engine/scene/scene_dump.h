#pragma once
#include "engine/core/fields.h"
#include "engine/core/runtime.h"

namespace engine {

// Writes an object tree back in the scene-file format, every described field of every component
// included (references as "#/Path" from the tree's top). Loading the result gives the same tree.
json dumpObject(const GameObject& object);

// A whole scene as a scene file: {"scene": name, "objects": [...]}.
json dumpScene(const Scene& scene);

}  // namespace engine
