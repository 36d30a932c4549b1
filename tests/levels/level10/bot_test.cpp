// The game's autoplay bot, with the players the game gives it, plays level 10 through to the loading
// scene after Next with the same pointer events a finger sends: the bandage, the panels and the
// rate prompt included.
#include "engine/storage/settings.h"
#include "shell/game_manager.h"
#include "tests/levels/level10/level10_test_support.h"
#include "tests/levels/bot_run.h"

namespace level10test {
namespace {

class BotTest : public leveltest::BotTestOf<Level10Test> {};

TEST_F(BotTest, TheAutoplayBotFinishesTheLevelThroughTheRatePromptAndGoesOnToLevelFour) {
  ASSERT_TRUE(loadLevel());
  playWithBotToLoading(1, 1200);
  if (HasFatalFailure()) return;
  EXPECT_EQ(Trace::recorded("module_end").size(), 13u);
  EXPECT_EQ(Settings::get("IsRate"), 1) << "the bot answered the rate prompt";
  EXPECT_EQ(Settings::get("Lvl_Comp"), 1);
  EXPECT_EQ(GameManager::Instance().SceneName, "Level4");
}

}  // namespace
}  // namespace level10test
