#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/scene/scene_error.h"

namespace scenetest {

namespace fs = std::filesystem;

// The fixture scenes folder in the source tree.
inline fs::path fixtureScenes() { return SCENE_FIXTURES_DIR; }

// A scenes folder of a test's own, removed afterwards.
class TempScenes {
 public:
  TempScenes() {
    static int counter = 0;
    root_ = fs::temp_directory_path() / ("bloom-scene-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::remove_all(root_);
    fs::create_directories(root_ / "scenes" / "prefabs");
  }
  ~TempScenes() {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  TempScenes(const TempScenes&) = delete;
  TempScenes& operator=(const TempScenes&) = delete;

  fs::path dir() const { return root_ / "scenes"; }
  // Writes a file under the scenes folder ("Main.json", "prefabs/Frame.json").
  void write(const std::string& rel, const std::string& text) const {
    fs::path p = dir() / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
  }

 private:
  fs::path root_;
};

// Every error's text, one a line, for failure messages.
inline std::string joined(const engine::SceneErrors& errors) {
  std::string s;
  for (auto& e : errors) s += e.text + "\n";
  return s;
}

}  // namespace scenetest
