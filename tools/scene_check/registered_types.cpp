#include "engine/scene/type_catalog.h"
#include "tests/engine/scene/fixture_types.h"

// Every component type the checker knows. Until the game's modules register their own, that is the
// types the scene fixtures are written with, so the checker can be run over them.
void engine::registerAllTypes() { fixture::registerTypes(); }
