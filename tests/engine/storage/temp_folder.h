#pragma once
#include <filesystem>

#include "tests/support/temp_dir.h"

// A fresh folder under the system temp folder, removed with everything in it at the end.
class TempFolder {
 public:
  const std::filesystem::path& path() const { return dir_.path(); }

 private:
  bloomtest::TempDir dir_{"storage"};
};
