// The game's autoplay bot, with the players the game gives it, plays level 1 through to the loading
// scene after Next with the same pointer events a finger sends: the scene's tools must be where it
// can grip and steer them, its cards rubbable where they show, and every panel's Next reachable.
#include "tests/levels/level01/level01_test_support.h"
#include "tests/levels/bot_run.h"

namespace level01test {
namespace {

class BotTest : public leveltest::BotTestOf<Level1Test> {};

TEST_F(BotTest, TheAutoplayBotFinishesTheLevelAndGoesOnToLevelFive) {
  ASSERT_TRUE(loadLevel());
  playWithBotToLoading(1, 1200);
  if (HasFatalFailure()) return;
  EXPECT_EQ(Trace::recorded("module_end").size(), 13u);
  EXPECT_EQ(Settings::get("Lvl_Comp"), 5);
  EXPECT_EQ(GameManager::Instance().SceneName, "Level5");
}

}  // namespace
}  // namespace level01test
