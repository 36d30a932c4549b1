#include "engine/scene/type_catalog.h"
#include "tests/engine/scene/fixture_types.h"

// The checker knows the game's component types and, for checking the scene fixtures, the
// fixture types as well.
void registerCheckerTypes() {
  engine::registerAllTypes();
  fixture::registerTypes();
}
