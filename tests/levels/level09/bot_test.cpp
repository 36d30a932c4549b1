// The game's autoplay bot, with the players the game gives it, plays level 9 through to the loading
// scene after Next with the same pointer events a finger sends.
#include "tests/levels/level09/level09_test_support.h"
#include "tests/levels/bot_run.h"

namespace level09test {
namespace {

class BotTest : public leveltest::BotTestOf<Level9Test> {};

TEST_F(BotTest, TheAutoplayBotFinishesTheLevelAndGoesOnToLevelTen) {
  ASSERT_TRUE(loadLevel());
  playWithBotToLoading(1, 1200);
  if (HasFatalFailure()) return;
  EXPECT_EQ(Trace::recorded("module_end").size(), 12u);
  EXPECT_EQ(Settings::get("Lvl_Comp"), 10);
  EXPECT_EQ(GameManager::Instance().SceneName, "Level10");
}

}  // namespace
}  // namespace level09test
