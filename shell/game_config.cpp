/*
 * Reads, checks and holds the game's settings. load() hands the file's text to parse(), which
 * starts from the built-in defaults and overwrites a value only after checking it, so one bad
 * entry leaves the others in force. The ok flag reports that something was rejected, but the
 * resulting settings are used all the same. They live in one static object that get() returns by
 * reference, so a later load() or set() changes what holders of that reference see.
 */
#include "shell/game_config.h"

#include <SDL.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/log.h"
#include "engine/services/links.h"

using namespace engine;
using json = nlohmann::json;

namespace {

GameConfig& live() {
  static GameConfig config;
  return config;
}

// Reads a link entry; a value that is not an openable address keeps the default.
void readLink(const json& doc, const char* key, std::string& out, const std::string& where, bool& ok) {
  // An absent key is no error: the default stays and ok is untouched.
  if (!doc.contains(key)) return;
  const json& v = doc[key];
  if (!v.is_string()) {
    Log::error(where + ": '" + key + "' must be a text, got " + v.dump() + "; using " + out);
    ok = false;
  } else if (!Links::isOpenable(v.get<std::string>())) {
    Log::error(where + ": '" + key + "' must be an http, https or market address, got " + v.dump() + "; using " + out);
    ok = false;
  } else {
    out = v.get<std::string>();
  }
}

}  // namespace

const GameConfig& GameConfig::get() { return live(); }

void GameConfig::set(GameConfig config) { live() = std::move(config); }

std::filesystem::path GameConfig::defaultFile() {
  char* base = SDL_GetBasePath();
  std::filesystem::path dir = base ? base : "./";
  // SDL allocated this string, so it is released here, after the path has copied it.
  SDL_free(base);
  return dir / "config" / "game.json";
}

GameConfig GameConfig::parse(const std::string& text, const std::string& where, bool& ok) {
  GameConfig c;
  ok = true;
  json doc;
  try {
    doc = json::parse(text);
  } catch (const json::parse_error& e) {
    Log::error(where + ": bad JSON (" + e.what() + "); using the built-in settings");
    ok = false;
    return c;
  }
  if (!doc.is_object()) {
    Log::error(where + ": expected a JSON object, got " + std::string(doc.type_name()) + "; using the built-in settings");
    ok = false;
    return c;
  }
  // An unknown key is reported and clears ok, but the known entries are still read.
  for (auto& [key, value] : doc.items())
    if (key != "appId" && key != "storePrefix" && key != "privacyPolicy" && key != "moreGames" && key != "houseAds") {
      Log::error(where + ": unknown entry '" + key + "' (known: appId, storePrefix, privacyPolicy, moreGames, houseAds)");
      ok = false;
    }
  if (doc.contains("appId")) {
    const json& v = doc["appId"];
    // The identifier is appended to the store prefix, so characters that would alter the address
    // are refused: after "id=", the text "a&b" would end the value at "a".
    if (v.is_string() && !v.get<std::string>().empty() && v.get<std::string>().find_first_of(" /?#&\"'") == std::string::npos)
      c.appId = v.get<std::string>();
    else {
      Log::error(where + ": 'appId' must be a package name such as \"com.bloomspa.game\", got " + v.dump() + "; using " + c.appId);
      ok = false;
    }
  }
  readLink(doc, "storePrefix", c.storePrefix, where, ok);
  readLink(doc, "privacyPolicy", c.privacyPolicy, where, ok);
  readLink(doc, "moreGames", c.moreGames, where, ok);
  if (doc.contains("houseAds")) {
    if (doc["houseAds"].is_boolean())
      c.houseAds = doc["houseAds"].get<bool>();
    else {
      Log::error(where + ": 'houseAds' must be true or false, got " + doc["houseAds"].dump());
      ok = false;
    }
  }
  return c;
}

bool GameConfig::load(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    Log::error("cannot read the game's settings " + file.string() + "; using the built-in settings");
    // Settings from an earlier load are dropped too, not kept.
    live() = GameConfig{};
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  bool ok = true;
  live() = parse(text.str(), file.string(), ok);
  return ok;
}
