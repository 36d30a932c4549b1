// The game's autoplay bot, with the players the game gives it, plays level 8 through to the loading
// scene after Next with the same pointer events a finger sends, panels included.
#include "tests/levels/level08/level08_test_support.h"
#include "tests/levels/bot_run.h"

namespace level08test {
namespace {

class BotTest : public leveltest::BotTestOf<Level8Test> {};

TEST_F(BotTest, TheAutoplayBotFinishesTheLevelAndGoesOnToLevelNine) {
  ASSERT_TRUE(loadLevel());
  playWithBotToLoading(1, 1200);
  if (HasFatalFailure()) return;
  EXPECT_EQ(Trace::recorded("module_end").size(), 15u);
  EXPECT_EQ(Settings::get("Lvl_Comp"), 9);
  EXPECT_EQ(GameManager::Instance().SceneName, "Level9");
}

}  // namespace
}  // namespace level08test
