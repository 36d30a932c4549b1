#pragma once
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

// Reads the text of a settings file: a JSON object of key -> 32-bit integer. False, with the
// reason in `why` and `out` empty, for anything else.
bool parseSettingsText(std::string_view text, std::map<std::string, int, std::less<>>& out, std::string& why);

// One folder's stored settings: a key -> integer store kept in <folder>/settings.json.
// Every change is saved at once with the safe-write recipe, so a crash or a kill never leaves a
// half-written file. A damaged file is set aside as settings.json.corrupt-<n>, reported once, and
// the store starts empty. When the folder cannot be used the store reports it and lives in
// memory only. Main thread only.
class SettingsStore {
 public:
  // Opens the store of `folder` (created when missing); an empty path means memory only.
  explicit SettingsStore(std::filesystem::path folder);

  // The stored value, or 0 when the key was never written.
  int get(std::string_view key) const;
  // The stored value, or `fallback` when the key was never written.
  int get(std::string_view key, int fallback) const;
  // A flag is set only when its value is exactly 1.
  bool flag(std::string_view key) const { return get(key) == 1; }
  bool hasKey(std::string_view key) const;
  void set(std::string_view key, int value);
  void deleteKey(std::string_view key);
  void deleteAll();
  // Writes the whole store again (the app is going to the background). False when it could not.
  bool flush();

  const std::map<std::string, int, std::less<>>& values() const { return values_; }
  // The folder given at opening (empty for a memory-only store) and <folder>/settings.json.
  const std::filesystem::path& folder() const { return folder_; }
  const std::filesystem::path& file() const { return file_; }
  // False when changes stay in memory (no folder, an unusable folder, or an unreadable file).
  bool persistent() const { return persistent_; }

  static constexpr const char* kFileName = "settings.json";
  // Far more than a settings file ever holds; a larger one is damaged and is not read.
  static constexpr size_t kMaxFileBytes = 1 << 20;

 private:
  void load();
  void removeStaleTemporaries();
  void setAside(const std::string& why);
  bool save();

  std::filesystem::path folder_, file_;
  std::map<std::string, int, std::less<>> values_;
  bool persistent_ = false;
  bool saveFailureReported_ = false;
};

// The game's stored settings, reached from anywhere like the engine's other services. The store
// lives in the player's data folder (SDL's preference path for "BloomSpa") unless setDataDir
// (the --data-dir option) picks another folder.
class Settings {
 public:
  static int get(std::string_view key) { return store().get(key); }
  static int get(std::string_view key, int fallback) { return store().get(key, fallback); }
  static bool flag(std::string_view key) { return store().flag(key); }
  static bool hasKey(std::string_view key) { return store().hasKey(key); }
  static void set(std::string_view key, int value) { store().set(key, value); }
  static void deleteKey(std::string_view key) { store().deleteKey(key); }
  static void deleteAll() { store().deleteAll(); }
  static bool flush() { return store().flush(); }

  // Reopens the settings from `folder` (created when missing).
  static void setDataDir(const std::filesystem::path& folder);
  // The folder in use, empty when the settings live in memory only.
  static std::filesystem::path dataDir();
  // The process-wide store, opened in the default data folder on first use.
  static SettingsStore& store();
  // The player's default data folder, or empty when the platform gives none.
  static std::filesystem::path defaultDataDir();
};

}  // namespace engine
