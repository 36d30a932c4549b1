#pragma once
// The game's autoplay bot on a level test's runtime, with the players the game gives it: from the
// loaded level it plays with the same pointer events a finger sends, through Next, until the next
// scene loads.
#include <cstdio>
#include <memory>
#include <string>

#include "tests/levels/level_fixture.h"
#include "tools/autoplay/autoplay.h"

namespace leveltest {

template <class LevelFixture>
class BotTestOf : public LevelFixture {
 protected:
  // Plays until a scene loads, the bot fails or `limit` game seconds have passed; the bot must not
  // fail, the loading scene comes next, the level ended once and nothing logged an error.
  void playWithBotToLoading(unsigned seed, double limit) {
    bloom::Autoplay::Options options;
    options.seed = seed;
    bot_ = std::make_unique<bloom::Autoplay>(this->rt, *this->es, options);
    bot_->addPlayer("level", bloom::playLevel);
    bot_->addPlayer("buttons", bloom::pressButtons);
    bot_->install();
    this->scenes->onSceneLoaded([this](Scene&) { loaded_ = this->scenes->activeSceneName(); });
    while (this->now() < limit && loaded_.empty() && !bot_->failed()) this->frame();

    ASSERT_FALSE(bot_->failed()) << bot_->failure();
    EXPECT_EQ(loaded_, "Loading");
    EXPECT_EQ(Trace::recorded("level_end").size(), 1u);
    EXPECT_TRUE(Trace::recorded("error").empty()) << Trace::recorded("error")[0].dump();
    std::printf("bot: %d actions, %.1f game seconds\n", bot_->actions(), this->now());
  }

 private:
  std::unique_ptr<bloom::Autoplay> bot_;
  std::string loaded_;
};

}  // namespace leveltest
