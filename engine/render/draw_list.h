#pragma once
#include <optional>
#include <vector>

#include "engine/core/math.h"
#include "engine/render/camera.h"
#include "engine/render/rect.h"

namespace engine {

class Runtime;
class GameObject;
class Component;

// Which pass an item belongs to, in drawing order.
enum class DrawLayer { UiBehindWorld, World, Ui };
enum class DrawKind { Sprite, Image, Text };

// One thing to draw, already placed on screen. The list is plain data with no SDL in it: the
// renderer draws it, the input module hit-tests it.
struct DrawItem {
  DrawLayer layer = DrawLayer::World;
  DrawKind kind = DrawKind::Sprite;
  GameObject* object = nullptr;
  const Component* source = nullptr;  // the SpriteRenderer, UiImage or UiText
  // Where it is: local rectangle (world units for sprites, reference pixels for UI; y up) and the
  // map to screen pixels. For sprites the map includes flipX.
  ScreenQuad quad;
  Color color;  // final colour: own colour x group alpha x button tint
  int sortingOrder = 0;  // the sprite's, or its canvas's
  // UI only: the pointer can hit it (raycastTarget and every CanvasGroup above blocks raycasts),
  // and every CanvasGroup above is interactable.
  bool raycastTarget = false;
  bool interactable = true;

  bool contains(Vec2 screenPoint) const { return quad.contains(screenPoint); }
};

// Everything visible in the loaded scenes in drawing order (first drawn first):
//   1. canvases with behindWorld, by sortingOrder;
//   2. world sprites by sortingOrder, ties in hierarchy order (depth first; the active scene,
//      then the objects that survive scene loads);
//   3. the other canvases by sortingOrder (ties in hierarchy order), each canvas's elements in
//      hierarchy order, later children on top.
// Inactive objects and disabled components are left out. Fully transparent items stay in the list
// (a zero alpha still counts for hit testing); the renderer skips them.
struct DrawList {
  Vec2 screen;
  View view;
  Color background;
  std::vector<DrawItem> items;
};

// Builds the list for a screen of the given size (device pixels), seen by the main camera.
DrawList buildDrawList(const Runtime& rt, Vec2 screen);

// Hit-test order, topmost first: UI above the world (last drawn first), then world sprites by
// sortingOrder descending (later in hierarchy first on ties), then UI behind the world. Every
// item is listed; UI items that cannot take the pointer have raycastTarget false.
std::vector<const DrawItem*> hitOrder(const DrawList& list);

// The topmost UI item of a layer (Ui: above the world, UiBehindWorld: below it) that takes the
// pointer at a screen point, or nullptr. Alpha plays no part: an invisible element with
// raycastTarget still catches the pointer, as a full-screen blocker would; give it
// blocksRaycasts=false on a CanvasGroup, raycastTarget=false, or deactivate it to let input through.
const DrawItem* hitUi(const DrawList& list, Vec2 screenPoint, DrawLayer layer = DrawLayer::Ui);

// Where a UI object lies on screen (its rectangle and map), or nothing when it is not under an
// active, enabled canvas. Works for any object under a canvas, with or without a graphic.
std::optional<ScreenQuad> uiScreenQuad(const GameObject& obj, Vec2 screen);

}  // namespace engine
