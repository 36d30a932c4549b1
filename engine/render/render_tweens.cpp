/*
 * Builds tweens on render components from small getter and setter functions. A helper passes
 * Tween::value the component, the getter, the target value, the setter and the duration, then
 * labels the tween. The same accessor pairs are registered under property names, so a tween made
 * by name reads and writes the same field as one made by a helper. Code that looks up a property
 * by name needs registerRenderTweenProperties to have run first.
 */
#include "engine/render/render_tweens.h"

#include "engine/render/camera.h"
#include "engine/render/canvas.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui_image.h"
#include "engine/render/ui_text.h"
#include "engine/tween/tween_property.h"

namespace engine {

namespace {

// Accessors shared by the helpers and the named properties.
template <class T>
float getAlpha(T& t) { return t.color.a; }
// Leaves red, green and blue alone. setColor writes alpha too, so when a fade and a colour tween
// run on one component, the later write decides its alpha.
template <class T>
void setAlpha(T& t, float a) { t.color.a = a; }
template <class T>
Color getColor(T& t) { return t.color; }
template <class T>
void setColor(T& t, Color c) { t.color = c; }
// CanvasGroup holds alpha as a field of its own, not inside a colour, so the templates above don't
// fit it.
float groupAlpha(CanvasGroup& g) { return g.alpha; }
void setGroupAlpha(CanvasGroup& g, float a) { g.alpha = a; }
float fillOf(UiImage& i) { return i.fillAmount; }
// Stores the value as given. Renderer::addImage clamps it to 0..1 when drawing, so 1.2 shows as a
// full picture.
void setFill(UiImage& i, float f) { i.fillAmount = f; }
float sizeOf(Camera& c) { return c.orthographicSize; }
// A smaller size zooms in: going from 5 to 2.5 halves the visible height.
void setSize(Camera& c, float s) { c.orthographicSize = s; }

}  // namespace

// Fades of one component's alpha.
Tween fade(SpriteRenderer& r, float alpha, double d) { return Tween::value(r, getAlpha<SpriteRenderer>, alpha, setAlpha<SpriteRenderer>, d).label("alpha"); }
Tween fade(UiImage& i, float alpha, double d) { return Tween::value(i, getAlpha<UiImage>, alpha, setAlpha<UiImage>, d).label("alpha"); }
Tween fade(UiText& t, float alpha, double d) { return Tween::value(t, getAlpha<UiText>, alpha, setAlpha<UiText>, d).label("alpha"); }
Tween fade(CanvasGroup& g, float alpha, double d) { return Tween::value(g, groupAlpha, alpha, setGroupAlpha, d).label("alpha"); }

// Colour tweens (alpha included).
Tween tweenColor(SpriteRenderer& r, Color to, double d) { return Tween::value(r, getColor<SpriteRenderer>, to, setColor<SpriteRenderer>, d).label("color"); }
Tween tweenColor(UiImage& i, Color to, double d) { return Tween::value(i, getColor<UiImage>, to, setColor<UiImage>, d).label("color"); }
Tween tweenColor(UiText& t, Color to, double d) { return Tween::value(t, getColor<UiText>, to, setColor<UiText>, d).label("color"); }

// The fill amount of a UI image.
Tween tweenFill(UiImage& i, float amount, double d) { return Tween::value(i, fillOf, amount, setFill, d).label("fillAmount"); }

// The camera's zoom.
Tween tweenOrthographicSize(Camera& c, float size, double d) { return Tween::value(c, sizeOf, size, setSize, d).label("orthographicSize"); }

// The same accessors under their property names.
void registerRenderTweenProperties() {
  // Registration is per component type, so "alpha" can be used for several types, each with its
  // own accessors.
  registerTweenProperty<SpriteRenderer>("alpha", getAlpha<SpriteRenderer>, setAlpha<SpriteRenderer>);
  registerTweenProperty<UiImage>("alpha", getAlpha<UiImage>, setAlpha<UiImage>);
  registerTweenProperty<UiText>("alpha", getAlpha<UiText>, setAlpha<UiText>);
  registerTweenProperty<CanvasGroup>("alpha", groupAlpha, setGroupAlpha);
  registerTweenProperty<SpriteRenderer>("color", getColor<SpriteRenderer>, setColor<SpriteRenderer>);
  registerTweenProperty<UiImage>("color", getColor<UiImage>, setColor<UiImage>);
  registerTweenProperty<UiText>("color", getColor<UiText>, setColor<UiText>);
  registerTweenProperty<UiImage>("fillAmount", fillOf, setFill);
  registerTweenProperty<Camera>("orthographicSize", sizeOf, setSize);
}

}  // namespace engine
