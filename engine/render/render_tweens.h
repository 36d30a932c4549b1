#pragma once
#include "engine/tween/tween.h"

namespace engine {

class SpriteRenderer;
class UiImage;
class UiText;
class CanvasGroup;
class Camera;

// Tweens of render properties, on the tween module's accessor tweens. Each is bound to the
// component: destroying it ends the tween.
Tween fade(SpriteRenderer& r, float alpha, double duration);
Tween fade(UiImage& i, float alpha, double duration);
Tween fade(UiText& t, float alpha, double duration);
Tween fade(CanvasGroup& g, float alpha, double duration);
Tween tweenColor(SpriteRenderer& r, Color to, double duration);
Tween tweenColor(UiImage& i, Color to, double duration);
Tween tweenColor(UiText& t, Color to, double duration);
Tween tweenFill(UiImage& i, float amount, double duration);
// Zooms the camera: its orthographic size (half the height of the view's reference rectangle).
Tween tweenOrthographicSize(Camera& c, float size, double duration);

// Registers the named properties that Tween::property, Tween::fade/color/fillAmount on objects and
// scene-authored tweens use: "alpha" (sprite renderer, UI image, UI text, canvas group), "color"
// (sprite renderer, UI image, UI text), "fillAmount" (UI image), "orthographicSize" (camera).
void registerRenderTweenProperties();

}  // namespace engine
