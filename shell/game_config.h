#pragma once
#include <filesystem>
#include <string>

// The game's own settings from config/game.json, read once at start: the three link addresses
// (the store's details-page prefix, the privacy-policy document, the developer's store page), the
// app identifier the store page is built from, and whether the offline house adverts show.
// A missing or broken file, or a bad entry, is reported with Log::error and that value keeps its
// default, so the game always starts.
struct GameConfig {
  std::string appId = "com.bloomspa.game";
  std::string storePrefix = "https://play.google.com/store/apps/details?id=";
  std::string privacyPolicy = "https://bloomspa.example/privacy-policy";
  std::string moreGames = "https://play.google.com/store/apps/developer?id=Bloom+Spa+Studio";
  bool houseAds = true;

  // This app's page in the store: the prefix followed by the app identifier.
  std::string storePage() const { return storePrefix + appId; }

  // The configuration in use (the defaults until load() or set() was called).
  static const GameConfig& get();
  // Reads `file`; false when anything in it had to be replaced by a default.
  static bool load(const std::filesystem::path& file);
  // Parses JSON text; `shownName` names it in messages.
  static GameConfig parse(const std::string& text, const std::string& shownName, bool& ok);
  static void set(GameConfig config);
  // config/game.json next to the executable.
  static std::filesystem::path defaultFile();
};
