#pragma once

namespace engine {

// Describes Camera, SpriteRenderer, Canvas, RectTransform, UiImage, CanvasGroup, Button and UiText
// to the type registry (scene data, cloning, inspection) and registers their tweenable properties.
void registerRenderTypes();

}  // namespace engine
