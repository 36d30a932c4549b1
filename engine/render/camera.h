#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/rect.h"
#include "engine/render/screen.h"

namespace engine {

class Runtime;

// What an orthographic camera shows. The view always holds the whole reference rectangle: a 9:16
// area 2 * orthographicSize world units high around the centre (10.8 x 19.2 at the default size).
// Wider screens show extra width, narrower ones extra height, so the play area is never cut and
// the picture is never stretched.
struct View {
  Vec2 center;
  float orthographicSize = 9.6f;

  // Device pixels per world unit on a screen of this size.
  float pixelsPerUnit(Vec2 screen) const;
  // The world rectangle on screen.
  Rect worldRect(Vec2 screen) const;
  // World point -> screen pixel (origin top left, y down).
  Vec2 worldToScreen(Vec2 world, Vec2 screen) const;
  // Screen pixel -> world point.
  Vec2 screenToWorld(Vec2 screenPoint, Vec2 screen) const;
  // The map from world units to screen pixels.
  Affine2 screenFromWorld(Vec2 screen) const;
};

// An orthographic camera on a scene object; the view is centred on the object's world position.
// The scene's main camera sits on the object named "Main Camera".
class Camera : public Component {
 public:
  static constexpr Color kDefaultBackground{0.96f, 0.92f, 0.90f, 1};
  float orthographicSize = 9.6f;  // half the height of the reference rectangle, world units
  Color backgroundColor = kDefaultBackground;  // what the screen is cleared to

  // The camera on "Main Camera" when that object is active, else the first active camera; nullptr
  // when the loaded scenes have none.
  static Camera* main();
  static Camera* main(const Runtime& rt);
  // The view of the main camera, or the default view (centre 0, 0; size 9.6) without one.
  static View mainView();

  View view() const;
  Vec2 worldToScreen(Vec2 world) const { return view().worldToScreen(world, Screen::size()); }
  Vec2 screenToWorld(Vec2 screenPoint) const { return view().screenToWorld(screenPoint, Screen::size()); }
  float pixelsPerUnit() const { return view().pixelsPerUnit(Screen::size()); }
  Rect worldRect() const { return view().worldRect(Screen::size()); }
  // The screen size in device pixels.
  static Vec2 screenSize() { return Screen::size(); }
};

}  // namespace engine
