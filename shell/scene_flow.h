#pragma once
#include <string>
#include <string_view>

#include "engine/core/game_object.h"

// The few things every shell scene does with the scene flow and with positions.

// Asks the scene manager to load `name` at the end of this frame. The request is traced
// ("scene_request") at its exact game time; the load itself is traced when it happens.
void requestScene(const std::string& name);

// Whether scenes/<name>.json exists in the scene manager's folder (false without a manager).
bool sceneExists(std::string_view name);

// Positions in the game's timed sequences are world units. A UI element lays out in reference
// pixels (100 per world unit at the 1080 x 1920 reference), so a target for an object under a
// canvas is scaled to that.
float layoutUnits(const engine::GameObject& obj, float worldUnits);

// Whether the object sits in a canvas's tree.
bool isUiObject(const engine::GameObject& obj);

// Asks the sound service to play child k of a sound holder (no override); nothing when the
// holder, the child or the service is missing.
void playChildSfx(engine::GameObject* holder, size_t k);
