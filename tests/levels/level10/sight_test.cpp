// Every rubbed card of level 10, played to Next, counts exactly what the player can see when it
// is made: rubbing every seen pixel, and no other, finishes it.
#include "tests/levels/card_sight.h"
#include "tests/levels/level10/level10_test_support.h"

namespace level10test {
namespace {

class SightTest : public Level10Test {};

// The level's cards by module number; the covers are the front hair, the caption plate and Home.
TEST_F(SightTest, EveryCardCountsWhatIsSeenAndNothingElse) {
  ASSERT_TRUE(loadLevel());
  // The bandage and the rate prompt are the level's own moves; the finger does the rest.
  auto play = [&](const std::function<bool()>& done, double limit) {
    while (now() < limit) {
      if (done()) return true;
      if (!finger->act() && !levelTenMove(5)) finger->frame();
    }
    return done();
  };
  expectCardsCountWhatIsSeen(rt, play, {"HairFront", "LV_Txt", "HomeBtn"}, {1, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}, 1200);
}

}  // namespace
}  // namespace level10test
