#include "engine/storage/settings.h"

#include <SDL.h>

#include <climits>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/storage/safe_file.h"

namespace engine {

using json = nlohmann::json;

namespace {

// Why a parsed settings document is not a key -> integer object, or empty when it is one.
std::string validate(const json& doc) {
  if (!doc.is_object()) return std::string("expected a JSON object of key -> integer, found ") + doc.type_name();
  for (auto& [k, v] : doc.items()) {
    if (!v.is_number_integer()) return "the value of '" + k + "' is " + v.dump() + ", not an integer";
    bool fits = v.is_number_unsigned() ? v.get<uint64_t>() <= uint64_t(INT_MAX)
                                       : v.get<int64_t>() >= INT_MIN && v.get<int64_t>() <= INT_MAX;
    if (!fits) return "the value of '" + k + "' (" + v.dump() + ") does not fit a 32-bit integer";
  }
  return {};
}

}  // namespace

SettingsStore::SettingsStore(std::filesystem::path folder) : folder_(std::move(folder)) {
  if (folder_.empty()) return;
  std::error_code ec;
  std::filesystem::create_directories(folder_, ec);
  if (!std::filesystem::is_directory(folder_, ec)) {
    Log::error("cannot use the settings folder " + folder_.string() + (ec ? ": " + ec.message() : "") +
               "; settings are kept in memory for this run");
    return;
  }
  file_ = folder_ / kFileName;
  persistent_ = true;
  load();
}

// Reads the file; a damaged one is set aside, an unreadable one leaves the store in memory only.
void SettingsStore::load() {
  std::error_code ec;
  if (std::filesystem::status(file_, ec).type() == std::filesystem::file_type::not_found) return;
  std::string text, error;
  if (!readWholeFile(file_, text, error)) {
    Log::error("cannot read the settings file: " + error + "; settings are kept in memory for this run");
    persistent_ = false;
    return;
  }
  if (text.empty()) return setAside("the file is empty (truncated)");
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    return setAside(std::string("it is not valid JSON (") + e.what() + ")");
  }
  if (std::string why = validate(doc); !why.empty()) return setAside(why);
  for (auto& [k, v] : doc.items()) values_[k] = v.get<int>();
}

// Moves a damaged file to the first free settings.json.corrupt-<n> and reports it once.
void SettingsStore::setAside(const std::string& why) {
  std::error_code ec;
  std::filesystem::path aside;
  for (int n = 1;; ++n) {
    aside = file_;
    aside += ".corrupt-" + std::to_string(n);
    if (!std::filesystem::exists(aside, ec)) break;
  }
  std::filesystem::rename(file_, aside, ec);
  std::string where = ec ? "could not set it aside (" + ec.message() + ")" : "set it aside as " + aside.string();
  Log::error("settings file " + file_.string() + " is damaged: " + why + "; " + where + " and started with empty settings");
}

// Writes every value; reports the first failure of a run of failures.
bool SettingsStore::save() {
  if (!persistent_) return false;
  json doc = json::object();
  for (auto& [k, v] : values_) doc[k] = v;
  std::string error;
  if (!writeFileAtomically(file_, doc.dump(2) + "\n", error)) {
    if (!saveFailureReported_) Log::error("cannot save settings: " + error + "; changes are kept in memory");
    saveFailureReported_ = true;
    return false;
  }
  saveFailureReported_ = false;
  return true;
}

int SettingsStore::get(std::string_view key) const { return get(key, 0); }

int SettingsStore::get(std::string_view key, int fallback) const {
  auto it = values_.find(key);
  return it == values_.end() ? fallback : it->second;
}

bool SettingsStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

void SettingsStore::set(std::string_view key, int value) {
  Trace::event("settings_set", {{"key", std::string(key)}, {"value", value}});
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;
  if (it == values_.end())
    values_.emplace(std::string(key), value);
  else
    it->second = value;
  save();
}

void SettingsStore::deleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return;
  Trace::event("settings_delete", {{"key", std::string(key)}});
  values_.erase(it);
  save();
}

void SettingsStore::deleteAll() {
  Trace::event("settings_delete_all");
  values_.clear();
  save();
}

bool SettingsStore::flush() { return save(); }

namespace {
std::unique_ptr<SettingsStore> globalStore;
}

SettingsStore& Settings::store() {
  if (!globalStore) globalStore = std::make_unique<SettingsStore>(defaultDataDir());
  return *globalStore;
}

void Settings::setDataDir(const std::filesystem::path& folder) {
  globalStore = std::make_unique<SettingsStore>(folder);
}

std::filesystem::path Settings::dataDir() { return store().folder(); }

std::filesystem::path Settings::defaultDataDir() {
  char* pref = SDL_GetPrefPath("BloomSpa", "BloomSpa");
  if (!pref) {
    Log::error(std::string("no player data folder (") + SDL_GetError() + "); settings are kept in memory for this run");
    return {};
  }
  std::filesystem::path p(pref);
  SDL_free(pref);
  return p;
}

}  // namespace engine
