#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/fields.h"
#include "engine/scene/scene_error.h"

namespace engine {

// Parses scene JSON. Bad JSON is reported with its line, column and byte; a key given twice in
// one object (JSON would silently keep the last) is reported with the object it sits in. Any error
// goes to `errors` under the name `shownName`; the result is empty only when the text is not JSON.
std::optional<json> parseSceneJson(std::string_view text, const std::string& shownName, SceneErrors& errors);

// Reads a whole file; nullopt (and an error) when it cannot be read.
std::optional<std::string> readTextFile(const std::filesystem::path& file, const std::string& shownName, SceneErrors& errors);

// The object path ("Canvas/Frame/Button") that a JSON pointer into a scene or prefab file lies in:
// the names of the objects it passes through.
std::string objectPathAt(const json& root, const json::json_pointer& at);

}  // namespace engine
