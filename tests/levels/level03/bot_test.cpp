// The game's autoplay bot plays level 3 through to the loading scene after Next with the same
// pointer events a finger sends: the scene's tools must be where it can grip and steer them.
#include "tests/levels/level03/level03_test_support.h"
#include "tests/levels/bot_run.h"

namespace level03test {
namespace {

class BotTest : public leveltest::BotTestOf<Level3Test> {};

TEST_F(BotTest, TheAutoplayBotFinishesTheLevelAndGoesOnToLevelOne) {
  ASSERT_TRUE(loadLevel3());
  playWithBotToLoading(3, 900);
  if (HasFatalFailure()) return;
  EXPECT_EQ(Trace::recorded("module_end").size(), 10u);
  EXPECT_EQ(Settings::get("Lvl_Comp"), 4);
  EXPECT_EQ(GameManager::Instance().SceneName, "Level1");
}

}  // namespace
}  // namespace level03test
