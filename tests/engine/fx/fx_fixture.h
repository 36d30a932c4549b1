#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/assets/resources.h"
#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/fx/fx_types.h"
#include "engine/render/render_types.h"
#include "tests/support/temp_dir.h"

namespace fxtest {

namespace fs = std::filesystem;

// A throw-away assets folder (<tmp>/assets/Resources) that the process-wide Resources point at.
class AssetFolder {
 public:
  AssetFolder() {
    fs::create_directories(base_ / "assets" / "Resources");
    fs::create_directories(base_ / "cache");
    engine::Resources::reset({.root = base_ / "assets", .cacheDir = base_ / "cache", .diskCache = false, .workers = 1});
  }
  ~AssetFolder() { engine::Resources::reset(); }
  AssetFolder(const AssetFolder&) = delete;
  AssetFolder& operator=(const AssetFolder&) = delete;

  fs::path base() const { return base_.path(); }
  // Writes a file under Resources/, making its folders.
  fs::path write(const std::string& rel, const std::string& text) const {
    fs::path p = base_ / "assets" / "Resources" / rel;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }
  // A small SVG sprite under Resources/.
  void sprite(const std::string& path, const char* fill = "#ff88aa") const {
    write(path + ".svg", std::string("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"20\" height=\"20\">"
                                     "<rect width=\"20\" height=\"20\" fill=\"") + fill + "\"/></svg>");
  }

 private:
  bloomtest::TempDir base_{"fx"};
};

// A runtime with the fx and render types described and an assets folder of the test's own.
class FxTest : public ::testing::Test {
 protected:
  FxTest() {
    engine::registerRenderTypes();
    engine::registerFxTypes();
  }
  // A top-level object of the active scene.
  engine::GameObject& object(const std::string& name) { return rt.activeScene().create(name); }
  // A child under `parent`.
  engine::GameObject& child(engine::GameObject& parent, const std::string& name) {
    return parent.addChild(std::make_unique<engine::GameObject>(name));
  }

  AssetFolder assets;
  engine::Runtime rt;
};

}  // namespace fxtest
