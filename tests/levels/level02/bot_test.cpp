// The game's autoplay bot, with the players the game gives it, plays level 2 through to the loading
// scene after Next with the same pointer events a finger sends: it rubs every tool over what is left
// of its card and carries every pinch tool onto the pimples, so the scene's tools must be where it
// can grip and steer them; it picks a colour once its panel has come in, and presses a panel's Next
// only once the chosen colour is on.
#include "tests/levels/level02/level02_test_support.h"
#include "tests/levels/bot_run.h"

namespace level02test {
namespace {

class BotTest : public leveltest::BotTestOf<LevelRuntime> {};

TEST_F(BotTest, TheAutoplayBotFinishesTheLevelAndGoesOnToLevelThree) {
  ASSERT_TRUE(loadLevel());
  playWithBotToLoading(2, 900);
  if (HasFatalFailure()) return;
  EXPECT_EQ(Trace::recorded("module_end").size(), 13u);
  EXPECT_EQ(Settings::get("Lvl_Comp"), 3);
  EXPECT_EQ(GameManager::Instance().SceneName, "Level3");
  std::string ready;
  for (auto& e : Trace::recorded("tool_ready")) ready += e["tool"].get<std::string>() + " ";
  std::printf("tools handed over: %s\n", ready.c_str());
}

}  // namespace
}  // namespace level02test
