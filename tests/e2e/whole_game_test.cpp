#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <set>

#include "run_game.h"

namespace {

using e2e::runGame;

// Scenes of the levels that exist in this build.
bool levelExists(int level) {
  return std::filesystem::exists(e2e::buildDir() / "scenes" / ("Face" + std::to_string(level) + "_Treatment.json"));
}

// The play order and, for each level, the interstitial index of its row in the loading scene's
// routing table.
constexpr int kPlayOrder[] = {4, 2, 3, 1, 5, 6, 7, 8, 9, 10};
int interstitialOf(int level) {
  constexpr int kIndex[] = {1, 2, 3, 4, 4, 1, 2, 3, 2, 4};
  return kIndex[level - 1];
}

// A fresh install played by the bot once round the game: splash, main menu, Play, then every level
// of the play order that is built, each finished and its Next pressed, until level 4 comes round
// again. Levels not built yet are passed over by the loading scene.
TEST(WholeGame, AFreshInstallPlaysRoundThePlayOrderBackToLevelFour) {
  auto dir = e2e::freshDir("whole");
  auto run = runGame(dir, {"--autoplay", "--data-dir", (dir / "data").string()});
  ASSERT_EQ(run.exitCode, 0) << run.log;
  for (auto& e : run.events("error")) ADD_FAILURE() << e.dump();
  // A warning in a plain round is a fault of the game's own data (a clip naming a child that a
  // level sharing it does not have, say), so the round has none.
  EXPECT_EQ(run.log.find("[warn]"), std::string::npos) << run.log;

  std::vector<int> built;
  for (int level : kPlayOrder)
    if (levelExists(level)) built.push_back(level);
  ASSERT_FALSE(built.empty());
  ASSERT_EQ(built.front(), 4) << "a fresh install opens level 4";

  // The scenes: splash, menu, then a loading scene before each level, ending at level 4 again.
  std::vector<std::string> scenes, expected{"Splash", "MainMenu"};
  for (auto& e : run.events("scene_load")) scenes.push_back(e["scene"]);
  for (int level : built) expected.insert(expected.end(), {"Loading", "Face" + std::to_string(level) + "_Treatment"});
  expected.insert(expected.end(), {"Loading", "Face4_Treatment"});
  EXPECT_EQ(scenes, expected);

  // Each built level starts and ends once, in the play order, and is followed by round-again level 4's start.
  std::vector<int> starts, ends;
  for (auto& e : run.events("level_start")) starts.push_back(e["level"]);
  for (auto& e : run.events("level_end")) ends.push_back(e["level"]);
  std::vector<int> expectedStarts = built;
  expectedStarts.push_back(4);
  EXPECT_EQ(starts, expectedStarts);
  EXPECT_EQ(ends, built);
  auto all = run.trace;
  for (size_t k = 0; k < built.size(); ++k) {
    // This level's end comes after its start and before the next level's start.
    auto indexOf = [&](const char* ev, size_t nth) {
      size_t seen = 0;
      for (size_t i = 0; i < all.size(); ++i)
        if (all[i]["ev"] == ev && seen++ == nth) return i;
      return all.size();
    };
    EXPECT_LT(indexOf("level_start", k), indexOf("level_end", k));
    EXPECT_LT(indexOf("level_end", k), indexOf("level_start", k + 1));
  }

  // "Lvl_Comp" after each Next: the position of the next level in the play order (1 on a fresh install).
  std::vector<int> stored;
  for (auto& e : run.events("settings_set"))
    if (e["key"] == "Lvl_Comp") stored.push_back(e["value"]);
  std::vector<int> expectedStored{1};
  for (int level : built) {
    size_t at = std::find(std::begin(kPlayOrder), std::end(kPlayOrder), level) - std::begin(kPlayOrder);
    expectedStored.push_back(int(at + 2 > 10 ? 1 : at + 2));
  }
  EXPECT_EQ(stored, expectedStored);

  // Every trip through the loading scene shows the interstitial of the level it goes to; the
  // modules' advert breaks in between use index 4.
  std::vector<int> loadingAds;
  double loadingAt = -1;
  for (auto& e : all) {
    if (e["ev"] == "scene_load") loadingAt = e["scene"] == "Loading" ? e["t"].get<double>() : -1;
    if (e["ev"] == "ad" && e["call"] == "interstitial" && loadingAt >= 0) loadingAds.push_back(e["index"]);
  }
  std::vector<int> expectedAds;
  for (int level : built) expectedAds.push_back(interstitialOf(level));
  expectedAds.push_back(interstitialOf(4));
  EXPECT_EQ(loadingAds, expectedAds);

  // Every makeup module ends with its own card finished: the bot put each step on (a panel's Next
  // pressed before the chosen colour was on would end the module without it).
  {
    std::map<std::string, int> moduleOfCard;
    std::set<int> finished;
    int current = -1, level = 0;
    bool makeover = false;
    for (auto& e : all) {
      if (e["ev"] == "level_start") level = e["level"];
      if (e["ev"] == "module_begin") current = e["module"], makeover = e["type"] == "MakeOver", finished.clear();
      if (e["ev"] == "card_ready") moduleOfCard[e["card"]] = e["module"];
      if (e["ev"] == "card_done" && e.value("current", false)) finished.insert(moduleOfCard[e["card"]]);
      if (e["ev"] == "module_end" && makeover)
        EXPECT_TRUE(finished.count(current)) << "level " << level << ", module " << current + 1 << " ended without its card done";
    }
  }

  // A lock the bot pressed: the rewarded video runs to its end, the item is stored as unlocked
  // and is the colour the bot then picks.
  auto unlocks = run.events("autoplay");
  std::erase_if(unlocks, [](const nlohmann::json& e) { return e["action"] != "unlock"; });
  int rewarded = 0;
  for (auto& e : run.events("house_ad")) rewarded += e["card"] == "rewarded" && e["action"] == "closed" && e["rewarded"] == true;
  EXPECT_EQ(rewarded, int(unlocks.size()));
  for (auto& u : unlocks) {
    std::string item = u["target"].get<std::string>().substr(0, u["target"].get<std::string>().find('/'));
    bool stored = false, picked = false;
    for (auto& e : all) {
      if (e["t"] < u["t"]) continue;
      if (e["ev"] == "settings_set" && e["key"] == item && e["value"] == 1) stored = true;
      if (e["ev"] == "autoplay" && e["action"] == "select") {
        picked = e["target"] == item;
        break;
      }
    }
    EXPECT_TRUE(stored && picked) << item << " stored " << stored << ", picked " << picked;
  }

  // Each level not built yet that the round passes is reported once, and the round goes on to the
  // next built level of the play order (level 4 once past the last one).
  for (auto& e : run.events("level_missing")) {
    int missing = std::stoi(e["key"].get<std::string>().substr(5));
    size_t at = std::find(std::begin(kPlayOrder), std::end(kPlayOrder), missing) - std::begin(kPlayOrder);
    int next = 4;
    for (size_t k = at + 1; k < std::size(kPlayOrder); ++k)
      if (levelExists(kPlayOrder[k])) {
        next = kPlayOrder[k];
        break;
      }
    EXPECT_EQ(e["instead"], "Level" + std::to_string(next)) << e.dump();
  }
}

// Other screen shapes move what is on screen (a tall phone shows more height, a tablet more width):
// the round is played on each. The sanitizer build leaves this to the optimised one (it is slow
// there and finds nothing new: the same code runs as in the test above).
TEST(WholeGame, TheRoundIsPlayedOnATallPhoneAndATablet) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "played in the optimised build";
#endif
  int built = 0;
  for (int level : kPlayOrder) built += levelExists(level) ? 1 : 0;
  for (const char* size : {"540x1170", "768x1024"}) {
    SCOPED_TRACE(size);
    auto dir = e2e::freshDir(std::string("size") + size);
    auto run = runGame(dir, {"--autoplay", "--size", size, "--data-dir", (dir / "data").string()});
    EXPECT_EQ(run.exitCode, 0) << run.log;
    EXPECT_EQ(int(run.events("level_end").size()), built);
    for (auto& e : run.events("error")) ADD_FAILURE() << e.dump();
  }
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

// A headless run stops cleanly when it is asked to: exit code 0, the trace whole, progress saved.
TEST(WholeGame, AHeadlessRunStopsCleanlyOnSigterm) {
  auto dir = e2e::freshDir("sigterm");
  std::string cmd = "timeout --preserve-status -k 30 -s TERM 3 " + (e2e::buildDir() / "bloomspa").string() + " --headless --autoplay --until 1000000 --trace " +
                    (dir / "trace.jsonl").string() + " --data-dir " + (dir / "data").string() + " > " + (dir / "log.txt").string() + " 2>&1";
  int status = std::system(cmd.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << "ended by a signal";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "exit status";
  std::ifstream t(dir / "trace.jsonl");
  std::string line;
  int lines = 0;
  while (std::getline(t, line)) {
    ++lines;
    EXPECT_TRUE(nlohmann::json::accept(line)) << line;
  }
  EXPECT_GT(lines, 0);
  std::ifstream settings(dir / "data" / "settings.json");
  ASSERT_TRUE(settings) << "the progress was not saved";
  nlohmann::json stored;
  ASSERT_NO_THROW(settings >> stored);
  EXPECT_EQ(stored.value("Once", 0), 1);
}

TEST(WholeGame, BadCommandLinesExitWithTwo) {
  auto dir = e2e::freshDir("badargs");
  EXPECT_EQ(runGame(dir, {"--bogus"}).exitCode, 2);
  EXPECT_EQ(runGame(dir, {"--until", "soon"}).exitCode, 2);
  EXPECT_EQ(runGame(dir, {"--replay", (dir / "missing.jsonl").string()}).exitCode, 2);
}

}  // namespace
