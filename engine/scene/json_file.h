#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/fields.h"
#include "engine/scene/scene_error.h"

namespace engine {

// Scene data never nests deeper than this (objects in children in objects ... with their fields);
// deeper text is refused before anything walks it.
constexpr size_t kMaxSceneJsonDepth = 256;
// Larger than any scene or prefab file the game could need.
constexpr size_t kMaxSceneFileBytes = 64u << 20;

// Parses scene JSON. Bad JSON is reported with its line, column and byte; a key given twice in
// one object (JSON would silently keep the last) is reported with the object it sits in. Any error
// goes to `errors` under the name `shownName`; the result is empty only when the text is not JSON.
std::optional<json> parseSceneJson(std::string_view text, const std::string& shownName, SceneErrors& errors);

// Reads a whole regular file of at most kMaxSceneFileBytes; nullopt (and an error) otherwise.
std::optional<std::string> readTextFile(const std::filesystem::path& file, const std::string& shownName, SceneErrors& errors);

// The object path ("Canvas/Frame/Button") that a JSON pointer into a scene or prefab file lies in:
// the names of the objects it passes through.
std::string objectPathAt(const json& root, const json::json_pointer& at);

}  // namespace engine
