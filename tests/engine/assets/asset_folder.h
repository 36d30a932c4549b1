#pragma once
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/temp_dir.h"

// A throw-away assets folder (<tmp>/assets/Resources) with a raster cache folder beside it.
class AssetFolder {
 public:
  AssetFolder() {
    std::filesystem::create_directories(resources());
    std::filesystem::create_directories(cache());
  }
  std::filesystem::path base() const { return base_.path(); }
  std::filesystem::path root() const { return base_ / "assets"; }
  std::filesystem::path resources() const { return root() / "Resources"; }
  std::filesystem::path cache() const { return base_ / "cache"; }
  // Writes a file under Resources/, making its folders.
  std::filesystem::path write(const std::string& rel, const std::string& text) const {
    auto p = resources() / rel;
    std::filesystem::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
    return p;
  }

 private:
  bloomtest::TempDir base_{"assets"};
};

// A w x h SVG with a red circle filling it, on a transparent ground.
inline std::string redCircleSvg(int w = 100, int h = 100, const char* opacity = "1") {
  return "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(w) + "\" height=\"" + std::to_string(h) +
         "\"><circle cx=\"" + std::to_string(w / 2.0) + "\" cy=\"" + std::to_string(h / 2.0) + "\" r=\"" +
         std::to_string(std::min(w, h) / 2.0) + "\" fill=\"#ff0000\" fill-opacity=\"" + opacity + "\"/></svg>";
}
