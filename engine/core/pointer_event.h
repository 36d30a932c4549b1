#pragma once
#include "engine/core/math.h"

namespace engine {

class GameObject;

// One pointer event as components receive it. Positions are screen pixels (origin top left, y
// down); delta is the movement since the previous event of this press.
struct PointerEvent {
  int pointerId = 0;
  Vec2 position;
  Vec2 delta;
  Vec2 pressPosition;
  GameObject* pressTarget = nullptr;  // the object that received the press
  double time = 0;                    // game time of the event
};

}  // namespace engine
