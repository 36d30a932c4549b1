#pragma once
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/render/screen.h"

namespace engine {

// The root of a screen-space UI tree. The canvas lays its elements out in reference pixels and
// scales them uniformly so the whole 1080 x 1920 reference area stays visible ("fit", the same rule
// as the camera's): on a 3:4 tablet the canvas is wider than the reference, on a 9:21 phone taller,
// and elements anchored to an edge follow that edge. Canvases draw above the world in order of
// their sortingOrder, unless behindWorld is set (then below every world sprite). The canvas
// object's own transform is ignored: the canvas always covers the screen. A Canvas inside another
// canvas's tree is only a plain node of the outer one; a SpriteRenderer under a canvas still draws
// in the world.
class Canvas : public Component {
 public:
  int sortingOrder = 0;
  bool behindWorld = false;

  // Device pixels per reference pixel on a screen of this size.
  static float scaleFor(Vec2 screen);
  // The canvas size in reference pixels: the screen divided by the scale (at least 1080 x 1920).
  static Vec2 sizeFor(Vec2 screen);
};

// Layout of a UI element inside its parent's rectangle, in reference pixels with y up (Unity-like).
// The anchors are fractions of the parent's rectangle; when they coincide the element has `size`,
// when they differ it stretches between them and `size` adds to that. The object's local position
// (x, y) is the offset of the element's pivot from the anchor point (the anchors' box at the pivot
// fractions); its local scale and z rotation apply about the pivot. An object under a canvas
// without a RectTransform fills its parent (anchors 0..1, size 0).
class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 size{100, 100};

  // Anchors both corners at one point of the parent (0..1, y from the bottom).
  void setAnchor(Vec2 a) { anchorMin = anchorMax = a; }
};

// Multiplies its alpha into every UI element below it (nested groups multiply), and switches
// input for that subtree: interactable=false turns buttons off (they show their disabled look),
// blocksRaycasts=false lets the pointer pass through the subtree's elements.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
};

}  // namespace engine
