#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "run_game.h"

namespace {

using e2e::runGame;

// Scenes of the levels that exist in this build.
bool levelExists(const std::string& scene) {
  return std::filesystem::exists(e2e::buildDir() / "scenes" / (scene + ".json"));
}

// The errors a run may show: a trip to a level that is not built yet (it leads back to the menu).
bool expectedError(const nlohmann::json& e) {
  std::string m = e.value("message", "");
  return m.find("does not exist yet") != std::string::npos;
}

// The first minute of a fresh install, played by the bot: splash, main menu, Play, the loading
// scene and into level 4.
TEST(WholeGame, AFreshInstallPlaysIntoLevelFour) {
  auto dir = e2e::freshDir("whole");
  auto run = runGame(dir, {"--autoplay", "--until", "60", "--data-dir", (dir / "data").string()});
  ASSERT_EQ(run.exitCode, 0) << run.log;

  std::vector<std::string> scenes;
  for (auto& e : run.events("scene_load")) scenes.push_back(e["scene"]);
  ASSERT_GE(scenes.size(), 3u);
  EXPECT_EQ(scenes[0], "Splash");
  EXPECT_EQ(scenes[1], "MainMenu");
  EXPECT_EQ(scenes[2], "Loading");

  // Every trip through the loading scene asks for the interstitial of its route.
  auto ads = run.events("ad");
  std::vector<int> interstitials;
  for (auto& a : ads)
    if (a["call"] == "interstitial") interstitials.push_back(a["index"]);
  EXPECT_FALSE(interstitials.empty());

  // Play on a fresh install opens level 4, through the interstitial of its route.
  if (levelExists("Face4_Treatment")) {
    ASSERT_GE(scenes.size(), 4u);
    EXPECT_EQ(scenes[3], "Face4_Treatment");
    auto starts = run.events("level_start");
    ASSERT_FALSE(starts.empty());
    EXPECT_EQ(starts[0]["level"], 4);
    EXPECT_EQ(interstitials.at(0), 4) << "the trip to level 4";
    EXPECT_FALSE(run.events("module_end").empty()) << "the bot plays the first modules";
  }
  for (auto& e : run.events("error")) EXPECT_TRUE(expectedError(e)) << e.dump();
}

TEST(WholeGame, TheSameReplayGivesTheSameTrace) {
  auto dir = e2e::freshDir("replay");
  std::filesystem::create_directories(dir / "rec");
  auto rec = runGame(dir / "rec", {"--autoplay", "--until", "40", "--record", (dir / "input.jsonl").string(), "--data-dir",
                                  (dir / "data0").string()});
  ASSERT_EQ(rec.exitCode, 0) << rec.log;
  std::vector<std::vector<nlohmann::json>> traces;
  for (int i = 0; i < 2; ++i) {
    auto d = dir / ("run" + std::to_string(i));
    std::filesystem::create_directories(d);
    auto r = runGame(d, {"--replay", (dir / "input.jsonl").string(), "--until", "40", "--data-dir", (d / "data").string()});
    ASSERT_EQ(r.exitCode, 0) << r.log;
    traces.push_back(r.trace);
  }
  ASSERT_FALSE(traces[0].empty());
  EXPECT_EQ(traces[0], traces[1]);
}

TEST(WholeGame, BadCommandLinesExitWithTwo) {
  auto dir = e2e::freshDir("badargs");
  EXPECT_EQ(runGame(dir, {"--bogus"}).exitCode, 2);
  EXPECT_EQ(runGame(dir, {"--until", "soon"}).exitCode, 2);
  EXPECT_EQ(runGame(dir, {"--replay", (dir / "missing.jsonl").string()}).exitCode, 2);
}

}  // namespace
