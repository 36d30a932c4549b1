/*
 * Describes the render components to the type registry by pairing name strings with member
 * pointers, one registerType call per component. The builder callbacks list a component's fields,
 * and Button also adds an operation. The tween properties are registered at the end, so one call
 * sets up both.
 */
#include "engine/render/render_types.h"

#include "engine/core/fields.h"
#include "engine/render/button.h"
#include "engine/render/camera.h"
#include "engine/render/canvas.h"
#include "engine/render/render_tweens.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui_image.h"
#include "engine/render/ui_text.h"

namespace engine {

// One description per type; field names are the ones scene files use.
void registerRenderTypes() {
  // The strings are what scene files use: a member can be renamed freely, but changing its string
  // breaks existing scenes.
  registerType<Camera>("Camera", [](TypeBuilder<Camera>& b) {
    b.field("orthographicSize", &Camera::orthographicSize).field("backgroundColor", &Camera::backgroundColor);
  });
  // dynamicTexture isn't described here; when set, the renderer draws it instead of the sprite.
  registerType<SpriteRenderer>("SpriteRenderer", [](TypeBuilder<SpriteRenderer>& b) {
    b.field("sprite", &SpriteRenderer::sprite)
        .field("color", &SpriteRenderer::color)
        .field("sortingOrder", &SpriteRenderer::sortingOrder)
        .field("flipX", &SpriteRenderer::flipX);
  });
  registerType<Canvas>("Canvas", [](TypeBuilder<Canvas>& b) {
    b.field("sortingOrder", &Canvas::sortingOrder).field("behindWorld", &Canvas::behindWorld);
  });
  registerType<RectTransform>("RectTransform", [](TypeBuilder<RectTransform>& b) {
    b.field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("size", &RectTransform::size);
  });
  // The meaning of fillOrigin depends on fillMethod. For a linear fill, 1 starts at the far edge,
  // so a horizontal amount of 0.25 shows the band from 0.75 to 1. For a radial fill it picks the
  // starting edge, and only there does fillClockwise matter.
  registerType<UiImage>("UiImage", [](TypeBuilder<UiImage>& b) {
    b.field("sprite", &UiImage::sprite)
        .field("color", &UiImage::color)
        .field("fillAmount", &UiImage::fillAmount)
        .field("fillMethod", &UiImage::fillMethod)
        .field("fillOrigin", &UiImage::fillOrigin)
        .field("fillClockwise", &UiImage::fillClockwise)
        .field("raycastTarget", &UiImage::raycastTarget);
  });
  registerType<CanvasGroup>("CanvasGroup", [](TypeBuilder<CanvasGroup>& b) {
    b.field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts);
  });
  registerType<Button>("Button", [](TypeBuilder<Button>& b) {
    b.field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick)
        .field("pressedColor", &Button::pressedColor)
        .field("disabledColor", &Button::disabledColor);
    b.op("Click", &Button::click);
  });
  // The renderer splits alignment into column (value % 3) and row (value / 3): 5 gives column 2,
  // row 1, which is right and middle.
  registerType<UiText>("UiText", [](TypeBuilder<UiText>& b) {
    b.field("text", &UiText::text)
        .field("fontSize", &UiText::fontSize)
        .field("color", &UiText::color)
        .field("alignment", &UiText::alignment)
        .field("raycastTarget", &UiText::raycastTarget);
  });
  registerRenderTweenProperties();
}

}  // namespace engine
