#pragma once
// Folders the tests write into, under the system's temporary folder. Each one is removed with
// everything in it when it goes, unless the test that made it failed: then it stays, and its path
// is printed, to look into.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace bloomtest {

class TempDir {
 public:
  // `<tmp>/bloom_<name>_<pid>_<n>`, made empty. A '/' in the name (a parameterised test's
  // "Case/0") becomes '_', so that the folder is one level deep and goes with its contents.
  explicit TempDir(std::string name) {
    static std::atomic<int> counter{0};
    for (char& c : name)
      if (c == '/') c = '_';
    owner_ = ::testing::UnitTest::GetInstance()->current_test_info();
    path_ = std::filesystem::temp_directory_path() /
            ("bloom_" + name + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    if (failed()) {
      std::fprintf(stderr, "kept the failed test's folder %s\n", path_.c_str());
      return;
    }
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }
  operator const std::filesystem::path&() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& rel) const { return path_ / rel; }

 private:
  // The test that made the folder has failed; made outside any test, any test has.
  bool failed() const {
    if (owner_) return owner_->result()->Failed();
    return ::testing::UnitTest::GetInstance()->Failed();
  }

  const ::testing::TestInfo* owner_ = nullptr;
  std::filesystem::path path_;
};

// A folder that lives until the test program ends, for helpers that hand out a bare path (the
// folders a test's child processes write into, or data made once per run).
inline const std::filesystem::path& runDir(const std::string& name) {
  static std::vector<std::unique_ptr<TempDir>> dirs;
  return dirs.emplace_back(std::make_unique<TempDir>(name))->path();
}

}  // namespace bloomtest
