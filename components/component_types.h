#pragma once

// Registers the interaction and effect components (drag components, sprite and effect animators,
// the marker components) and the prototype's GameController with the type registry.
void registerComponentTypes();
