// Every rubbed card of level 6, played to Next, counts exactly what the player can see when it
// is made: rubbing every seen pixel, and no other, finishes it.
#include "tests/levels/card_sight.h"
#include "tests/levels/level06/level06_test_support.h"

namespace level06test {
namespace {

class SightTest : public Level6Test {};

// The level's cards by module number; the covers are the front hair, the caption plate and Home.
TEST_F(SightTest, EveryCardCountsWhatIsSeenAndNothingElse) {
  ASSERT_TRUE(loadLevel());
  expectCardsCountWhatIsSeen(rt, *finger, {"HairFront", "LV_Txt", "HomeBtn"}, {2, 3, 7, 8, 9, 10, 11, 12, 13}, 1200);
}

}  // namespace
}  // namespace level06test
