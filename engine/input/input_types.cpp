/*
 * Registers BoxCollider2D and its fields under the names scene data uses; a new collider setting
 * needs a line here as well.
 */
#include "engine/input/input_types.h"

#include "engine/core/fields.h"
#include "engine/input/collider.h"

namespace engine {

void registerInputTypes() {
  registerType<BoxCollider2D>("BoxCollider2D", [](TypeBuilder<BoxCollider2D>& b) {
    b.field("size", &BoxCollider2D::size).field("offset", &BoxCollider2D::offset).field("isTrigger", &BoxCollider2D::isTrigger);
    b.field("pressOnDrawing", &BoxCollider2D::pressOnDrawing);
  });
}

}  // namespace engine
