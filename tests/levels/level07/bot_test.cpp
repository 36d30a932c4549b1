// The game's autoplay bot plays level 7 through to the loading scene after Next with the same
// pointer events a finger sends: the scene's tools must be where it can grip and steer them.
#include "tests/levels/level07/level07_test_support.h"
#include "tests/levels/bot_run.h"

namespace level07test {
namespace {

class BotTest : public leveltest::BotTestOf<Level7Test> {};

TEST_F(BotTest, TheAutoplayBotFinishesTheLevelAndGoesOnToLevelEight) {
  ASSERT_TRUE(loadLevel7());
  playWithBotToLoading(7, 900);
  if (HasFatalFailure()) return;
  EXPECT_EQ(Trace::recorded("module_end").size(), 10u);
  EXPECT_EQ(Settings::get("Lvl_Comp"), 8);
  EXPECT_EQ(GameManager::Instance().SceneName, "Level8");
}

}  // namespace
}  // namespace level07test
