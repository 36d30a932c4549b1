// The game's autoplay bot plays level 5 through to the loading scene after Next with the same
// pointer events a finger sends: the tools where it can grip and steer them, the bandages dragged onto their places.
#include "tests/levels/level05/level05_test_support.h"
#include "tests/levels/bot_run.h"

namespace level05test {
namespace {

class BotTest : public leveltest::BotTestOf<Level5Test> {};

TEST_F(BotTest, TheAutoplayBotFinishesTheLevelAndGoesOnToLevelSix) {
  ASSERT_TRUE(loadLevel5());
  playWithBotToLoading(3, 900);
  if (HasFatalFailure()) return;
  EXPECT_EQ(Trace::recorded("module_end").size(), 12u);
  EXPECT_EQ(Settings::get("Lvl_Comp"), 6);
  EXPECT_EQ(GameManager::Instance().SceneName, "Level6");
}

}  // namespace
}  // namespace level05test
