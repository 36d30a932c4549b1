#include "components/component_types.h"

#include "components/animators.h"
#include "components/drag.h"
#include "components/game_controller.h"

// Registers every type of the components module.
void registerComponentTypes() {
  registerDragTypes();
  registerAnimatorTypes();
  registerGameControllerType();
}
