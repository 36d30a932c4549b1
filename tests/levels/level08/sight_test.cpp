// Every rubbed card of level 8, played to Next, counts exactly what the player can see when it
// is made: rubbing every seen pixel, and no other, finishes it.
#include "tests/levels/card_sight.h"
#include "tests/levels/level08/level08_test_support.h"

namespace level08test {
namespace {

class SightTest : public Level8Test {};

// The level's cards by module number; the covers are the front hair, the caption plate and Home.
TEST_F(SightTest, EveryCardCountsWhatIsSeenAndNothingElse) {
  ASSERT_TRUE(loadLevel());
  expectCardsCountWhatIsSeen(rt, *finger, {"HairFront", "LV_Txt", "HomeBtn"}, {4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}, 1200);
}

}  // namespace
}  // namespace level08test
