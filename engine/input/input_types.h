#pragma once

namespace engine {
// Registers the input module's components (BoxCollider2D) with the type registry.
void registerInputTypes();
}  // namespace engine
