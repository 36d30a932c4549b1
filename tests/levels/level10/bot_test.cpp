// The game's autoplay bot, with the players the game gives it, plays level 10 through to the loading
// scene after Next with the same pointer events a finger sends: the bandage, the panels and the
// rate prompt included.
#include "engine/storage/settings.h"
#include "shell/game_manager.h"
#include "tests/levels/level10/level10_test_support.h"
#include "tools/autoplay/autoplay.h"

namespace level10test {
namespace {

class BotTest : public Level10Test {};

TEST_F(BotTest, TheAutoplayBotFinishesTheLevelThroughTheRatePromptAndGoesOnToLevelFour) {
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
  EXPECT_EQ(Trace::recorded("module_end").size(), 13u);
  EXPECT_EQ(Trace::recorded("level_end").size(), 1u);
  EXPECT_EQ(Settings::get("IsRate"), 1) << "the bot answered the rate prompt";
  EXPECT_EQ(Settings::get("Lvl_Comp"), 1);
  EXPECT_EQ(GameManager::Instance().SceneName, "Level4");
  EXPECT_TRUE(Trace::recorded("error").empty()) << Trace::recorded("error")[0].dump();
  std::printf("bot: %d actions, %.1f game seconds\n", bot.actions(), now());
}

}  // namespace
}  // namespace level10test
