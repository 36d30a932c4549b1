// The game's autoplay bot, with the players the game gives it, plays level 9 through to the loading
// scene after Next with the same pointer events a finger sends.
#include "tests/levels/level09/level09_test_support.h"
#include "tools/autoplay/autoplay.h"

namespace level09test {
namespace {

class BotTest : public Level9Test {};

TEST_F(BotTest, TheAutoplayBotFinishesTheLevelAndGoesOnToLevelTen) {
  ASSERT_TRUE(loadLevel());
  bloom::Autoplay::Options options;
  options.seed = 1;
  bloom::Autoplay bot(rt, *es, options);
  bot.addPlayer("level", bloom::playLevel);
  bot.addPlayer("buttons", bloom::pressButtons);
  bot.install();
  std::string loaded;
  scenes->onSceneLoaded([&](Scene&) { loaded = scenes->activeSceneName(); });
  while (now() < 1200 && loaded.empty() && !bot.failed()) frame();

  ASSERT_FALSE(bot.failed()) << bot.failure();
  EXPECT_EQ(loaded, "Loading");
  EXPECT_EQ(Trace::recorded("module_end").size(), 12u);
  EXPECT_EQ(Trace::recorded("level_end").size(), 1u);
  EXPECT_EQ(Settings::get("Lvl_Comp"), 10);
  EXPECT_EQ(GameManager::Instance().SceneName, "Level10");
  EXPECT_TRUE(Trace::recorded("error").empty()) << Trace::recorded("error")[0].dump();
  std::printf("bot: %d actions, %.1f game seconds\n", bot.actions(), now());
}

}  // namespace
}  // namespace level09test
