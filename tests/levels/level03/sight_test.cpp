// Every rubbed card of level 3, played to Next, counts exactly what the player can see when it
// is made: rubbing every seen pixel, and no other, finishes it.
#include "tests/levels/card_sight.h"
#include "tests/levels/level03/level03_test_support.h"

namespace level03test {
namespace {

class SightTest : public Level3Test {};

// The level's cards by module number; the covers are the front hair, the caption plate and Home.
TEST_F(SightTest, EveryCardCountsWhatIsSeenAndNothingElse) {
  ASSERT_TRUE(loadLevel3());
  expectCardsCountWhatIsSeen(rt, *finger, {"HairFront", "LV_Txt", "HomeBtn"}, {1, 2, 3, 5, 6, 7, 8, 9, 10}, 1200);
}

}  // namespace
}  // namespace level03test
