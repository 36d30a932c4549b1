#pragma once
#include <memory>

#include "engine/core/game_object.h"

namespace engine {

// Copies a whole subtree with every component and described field. References inside the subtree
// point at the copies; references outside it stay as they are. The copy is detached (not alive).
std::unique_ptr<GameObject> cloneTree(const GameObject& original);

// Clones `original` and places the copy under `parent` (nullptr: the top of the active scene),
// keeping the original's local transform. The copy comes alive at once.
GameObject& instantiate(const GameObject& original, GameObject* parent = nullptr);

}  // namespace engine
