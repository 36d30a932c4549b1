#pragma once
#include <string>
#include <vector>

namespace engine {

// One problem found while reading scene data. `text` is the whole message as it is logged and
// printed; the other members say where, for tools and tests.
struct SceneError {
  std::string file;    // the file that holds the bad text
  std::string object;  // path of the object in the scene as it finally sits ("" for the file itself)
  std::string field;   // "pos", "components[2]", "data[1].sprite", ... ("" when not about one field)
  std::string text;
};

using SceneErrors = std::vector<SceneError>;

}  // namespace engine
