// The game's autoplay bot, with the players the game gives it, plays level 2 through to the loading
// scene after Next with the same pointer events a finger sends: it rubs every tool over what is left
// of its card and carries every pinch tool onto the pimples, so the scene's tools must be where it
// can grip and steer them; it picks a colour once its panel has come in, and presses a panel's Next
// only once the chosen colour is on.
#include "tests/levels/level02/level02_test_support.h"
#include "tools/autoplay/autoplay.h"

namespace level02test {
namespace {

class BotTest : public LevelRuntime {};

TEST_F(BotTest, TheAutoplayBotFinishesTheLevelAndGoesOnToLevelThree) {
  ASSERT_TRUE(loadLevel());
  bloom::Autoplay::Options options;
  options.seed = 2;
  bloom::Autoplay bot(rt, *es, options);
  bot.addPlayer("level", bloom::playLevel);
  bot.addPlayer("buttons", bloom::pressButtons);
  bot.install();
  std::string loaded;
  scenes->onSceneLoaded([&](Scene&) { loaded = scenes->activeSceneName(); });
  while (now() < 900 && loaded.empty() && !bot.failed()) frame();

  ASSERT_FALSE(bot.failed()) << bot.failure();
  EXPECT_EQ(loaded, "Loading");
  EXPECT_EQ(Trace::recorded("module_end").size(), 13u);
  EXPECT_EQ(Trace::recorded("level_end").size(), 1u);
  EXPECT_EQ(Settings::get("Lvl_Comp"), 3);
  EXPECT_EQ(GameManager::Instance().SceneName, "Level3");
  EXPECT_TRUE(Trace::recorded("error").empty()) << Trace::recorded("error")[0].dump();
  std::vector<std::string> ready;
  for (auto& e : Trace::recorded("tool_ready")) ready.push_back(e["tool"]);
  std::string all;
  for (auto& r : ready) all += r + " ";
  std::printf("bot: %d actions, %.1f game seconds; tools handed over: %s\n", bot.actions(), now(), all.c_str());
}

}  // namespace
}  // namespace level02test
