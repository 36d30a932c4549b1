// The game's autoplay bot plays level 7 through to the loading scene after Next with the same
// pointer events a finger sends: the scene's tools must be where it can grip and steer them.
#include "tests/levels/level07/level07_test_support.h"
#include "tools/autoplay/autoplay.h"

namespace level07test {
namespace {

class BotTest : public Level7Test {};

TEST_F(BotTest, TheAutoplayBotFinishesTheLevelAndGoesOnToLevelEight) {
  ASSERT_TRUE(loadLevel7());
  bloom::Autoplay::Options options;
  options.seed = 7;
  bloom::Autoplay bot(rt, *es, options);
  bot.addPlayer("level", bloom::playLevel);
  bot.addPlayer("buttons", bloom::pressButtons);
  bot.install();
  std::string loaded;
  scenes->onSceneLoaded([&](Scene&) { loaded = scenes->activeSceneName(); });
  while (now() < 900 && loaded.empty() && !bot.failed()) frame();

  ASSERT_FALSE(bot.failed()) << bot.failure();
  EXPECT_EQ(loaded, "Loading");
  EXPECT_EQ(Trace::recorded("module_end").size(), 10u);
  EXPECT_EQ(Trace::recorded("level_end").size(), 1u);
  EXPECT_EQ(Settings::get("Lvl_Comp"), 8);
  EXPECT_EQ(GameManager::Instance().SceneName, "Level8");
  EXPECT_TRUE(Trace::recorded("error").empty()) << Trace::recorded("error")[0].dump();
  std::printf("bot: %d actions, %.1f game seconds\n", bot.actions(), now());
}

}  // namespace
}  // namespace level07test
