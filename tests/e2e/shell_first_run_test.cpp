// The real program from a fresh install: the splash seeds the progress once and opens the menu
// 7.03 s after the start; a second run leaves the stored progress as play left it.
#include <gtest/gtest.h>

#include <fstream>

#include "run_game.h"

namespace {

using e2e::runGame;

nlohmann::json readSettings(const std::filesystem::path& data) {
  std::ifstream in(data / "settings.json");
  return nlohmann::json::parse(in, nullptr, false);
}

double firstTime(const e2e::Run& run, const std::string& ev, const std::string& key, const std::string& value) {
  for (auto& e : run.events(ev))
    if (e.value(key, "") == value) return e["t"];
  return -1;
}

TEST(ShellFirstRun, AFreshInstallReachesTheMenuAt703AndASecondRunKeepsTheProgress) {
  auto dir = e2e::freshDir("shell_first_run");
  auto data = dir / "data";
  auto first = runGame(dir, {"--until", "9", "--data-dir", data.string()});
  ASSERT_EQ(first.exitCode, 0) << first.log;

  // The request is due at 7.03 s exactly; the scene loads at the end of the frame it falls in.
  EXPECT_NEAR(firstTime(first, "scene_request", "scene", "MainMenu"), 7.03, 5e-7);
  double loaded = firstTime(first, "scene_load", "scene", "MainMenu");
  EXPECT_GE(loaded, 7.03 - 1e-9);
  EXPECT_LT(loaded, 7.03 + 1.0 / 60);
  auto s = readSettings(data);
  ASSERT_TRUE(s.is_object());
  EXPECT_EQ(s.value("Lvl_Comp", 0), 1);
  EXPECT_EQ(s.value("Once", 0), 1);
  EXPECT_NEAR(firstTime(first, "ad", "call", "rewarded_load"), 1.21, 5e-7);
  EXPECT_NEAR(firstTime(first, "ad", "call", "app_open"), 7.03, 5e-7);
  EXPECT_NEAR(firstTime(first, "ad", "call", "banner"), loaded, 5e-7);
  EXPECT_EQ(first.events("music").size(), 1u);
  EXPECT_TRUE(first.events("error").empty()) << first.events("error").front().dump();

  // Progress made by play since: the splash must not seed it again.
  s["Lvl_Comp"] = 5;
  std::ofstream(data / "settings.json") << s.dump(2) << "\n";
  std::filesystem::create_directories(dir / "second");
  auto second = runGame(dir / "second", {"--until", "9", "--data-dir", data.string()});
  ASSERT_EQ(second.exitCode, 0) << second.log;
  EXPECT_NEAR(firstTime(second, "scene_request", "scene", "MainMenu"), 7.03, 5e-7);
  s = readSettings(data);
  EXPECT_EQ(s.value("Lvl_Comp", 0), 5);
  EXPECT_EQ(s.value("Once", 0), 1);
  EXPECT_TRUE(second.events("settings_set").empty()) << second.events("settings_set").front().dump();
}

TEST(ShellFirstRun, WithAdvertsOffEveryCallIsTracedAndNothingShows) {
  auto dir = e2e::freshDir("shell_ads_off");
  auto run = runGame(dir, {"--until", "9", "--ads", "off", "--data-dir", (dir / "data").string()});
  ASSERT_EQ(run.exitCode, 0) << run.log;
  std::vector<std::string> calls;
  for (auto& e : run.events("ad")) calls.push_back(e["call"]);
  EXPECT_EQ(calls, (std::vector<std::string>{"rewarded_load", "app_open", "banner"}));
  EXPECT_TRUE(run.events("house_ad").empty());
  EXPECT_NEAR(firstTime(run, "scene_request", "scene", "MainMenu"), 7.03, 5e-7);
}

// With adverts on, the app-open card covers the menu as it opens; a headless run has nobody to
// close it, so it goes at once and the menu's intro carries on.
TEST(ShellFirstRun, TheAppOpenCardComesWithTheMenuAndGoesAgain) {
  auto dir = e2e::freshDir("shell_app_open");
  auto run = runGame(dir, {"--until", "9", "--data-dir", (dir / "data").string()});
  ASSERT_EQ(run.exitCode, 0) << run.log;
  auto cards = run.events("house_ad");
  ASSERT_GE(cards.size(), 3u);
  EXPECT_EQ(cards[0]["card"], "app_open");
  EXPECT_EQ(cards[0]["action"], "shown");
  bool closed = false;
  for (auto& c : cards)
    if (c["card"] == "app_open" && c["action"] == "closed") closed = true;
  EXPECT_TRUE(closed);
}

}  // namespace
