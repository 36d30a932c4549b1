#include "engine/storage/settings.h"

#include <SDL.h>

#include <signal.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/trace.h"
#include "engine/storage/safe_file.h"

namespace engine {

using json = nlohmann::json;

namespace {

// A settings file is read while it is parsed, without building a tree: a flat object of key ->
// integer, so nothing nested is ever walked and a long list costs its length. The first thing
// that is not a key -> integer pair is remembered as the reason; a later syntax error wins, as
// "not valid JSON" says more.
class SettingsReader : public json::json_sax_t {
 public:
  explicit SettingsReader(std::map<std::string, int, std::less<>>& out) : out_(out) {}
  std::string why;
  bool syntaxError = false;

  bool null() override { return scalar("null", "null"); }
  bool boolean(bool b) override { return scalar("boolean", b ? "true" : "false"); }
  bool number_integer(number_integer_t n) override {
    if (n < INT_MIN || n > INT_MAX) return scalar("number", std::to_string(n), true);
    return integer(int(n));
  }
  bool number_unsigned(number_unsigned_t n) override {
    if (n > uint64_t(INT_MAX)) return scalar("number", std::to_string(n), true);
    return integer(int(n));
  }
  bool number_float(number_float_t, const string_t& text) override { return scalar("number", text); }
  bool string(string_t& s) override {
    return scalar("string", json(s.size() > 40 ? s.substr(0, 40) + "..." : s).dump(-1, ' ', false, json::error_handler_t::replace));
  }
  bool binary(binary_t&) override { return scalar("binary", "binary data"); }
  bool start_object(std::size_t) override { return open("object"); }
  bool start_array(std::size_t) override { return open("array"); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }
  bool key(string_t& k) override {
    key_ = k;
    return true;
  }
  bool parse_error(std::size_t, const std::string&, const json::exception& e) override {
    why = std::string("it is not valid JSON (") + e.what() + ")";
    syntaxError = true;
    return false;
  }
  bool bad() const { return syntaxError || !why.empty(); }

 private:
  void fail(std::string reason) {
    if (why.empty()) why = std::move(reason);
  }
  std::string shownKey() const { return key_.size() > 40 ? key_.substr(0, 40) + "..." : key_; }
  // A value that is not an integer in range; `tooLarge`: an integer beyond 32 bits.
  bool scalar(const char* type, const std::string& shown, bool tooLarge = false) {
    if (depth_ == 0) fail(std::string("expected a JSON object of key -> integer, found ") + type);
    else if (depth_ == 1 && tooLarge) fail("the value of '" + shownKey() + "' (" + shown + ") does not fit a 32-bit integer");
    else if (depth_ == 1) fail("the value of '" + shownKey() + "' is " + shown + ", not an integer");
    return true;
  }
  bool integer(int v) {
    if (depth_ == 1 && why.empty()) out_[key_] = v;  // JSON keeps the last of a repeated key
    else if (depth_ == 0) fail("expected a JSON object of key -> integer, found number");
    return true;
  }
  bool open(const char* what) {
    if (depth_ == 0 && std::string_view(what) != "object") fail(std::string("expected a JSON object of key -> integer, found ") + what);
    else if (depth_ == 1) fail("the value of '" + shownKey() + "' is an " + what + ", not an integer");
    ++depth_;
    return true;
  }
  bool close() {
    --depth_;
    return true;
  }
  std::map<std::string, int, std::less<>>& out_;
  std::string key_;
  size_t depth_ = 0;
};

}  // namespace

bool parseSettingsText(std::string_view text, std::map<std::string, int, std::less<>>& out, std::string& why) {
  out.clear();
  if (text.empty()) {
    why = "the file is empty (truncated)";
    return false;
  }
  SettingsReader reader(out);
  json::sax_parse(text.begin(), text.end(), &reader);
  if (!reader.bad()) return true;
  why = reader.why;
  out.clear();
  return false;
}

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
  removeStaleTemporaries();
  load();
}

// A writer killed mid-save leaves its temporary file (settings.json.tmp-<pid>-<n>); those of
// processes that are gone are removed, those of a live copy of the game are its own business.
void SettingsStore::removeStaleTemporaries() {
  std::error_code ec;
  const std::string prefix = std::string(kFileName) + ".tmp-";
  for (auto it = std::filesystem::directory_iterator(folder_, ec); !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    char* end = nullptr;
    long pid = std::strtol(name.c_str() + prefix.size(), &end, 10);
    if (pid <= 0 || !end || *end != '-') continue;
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH) {
      std::error_code rm;
      std::filesystem::remove(it->path(), rm);
    }
  }
}

// Reads the file; a damaged one is set aside, an unreadable one leaves the store in memory only.
void SettingsStore::load() {
  std::string text, error;
  switch (readRegularFile(file_, kMaxFileBytes, text, error)) {
    case FileRead::Missing: return;
    case FileRead::Failed:
      Log::error("cannot read the settings file: " + error + "; settings are kept in memory for this run");
      persistent_ = false;
      return;
    case FileRead::NotPlain: return setAside(error);
    case FileRead::Read: break;
  }
  std::map<std::string, int, std::less<>> read;
  std::string why;
  if (!parseSettingsText(text, read, why)) return setAside(why);
  values_ = std::move(read);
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
