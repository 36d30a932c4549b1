#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/scene/scene_error.h"
#include "tests/support/temp_dir.h"

namespace scenetest {

namespace fs = std::filesystem;

// The fixture scenes folder in the source tree.
inline fs::path fixtureScenes() { return SCENE_FIXTURES_DIR; }

// A scenes folder of a test's own, removed afterwards.
class TempScenes {
 public:
  TempScenes() { fs::create_directories(root_ / "scenes" / "prefabs"); }

  fs::path dir() const { return root_ / "scenes"; }
  // Writes a file under the scenes folder ("Main.json", "prefabs/Frame.json").
  void write(const std::string& rel, const std::string& text) const {
    fs::path p = dir() / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }

 private:
  bloomtest::TempDir root_{"scene_test"};
};

// Every error's text, one a line, for failure messages.
inline std::string joined(const engine::SceneErrors& errors) {
  std::string s;
  for (auto& e : errors) s += e.text + "\n";
  return s;
}

}  // namespace scenetest
