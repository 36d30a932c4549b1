// Every rubbed card of level 2, played by the finger, counts exactly what the player can see when
// it is made: rubbing every seen pixel, and no other, finishes it.
#include "tests/levels/card_sight.h"
#include "tests/levels/level02/level02_test_support.h"

namespace level02test {
namespace {

class SightTest : public LevelRuntime {};

// The level's cards by module number; the covers are the front hair, the caption plate and Home.
TEST_F(SightTest, EveryCardCountsWhatIsSeenAndNothingElse) {
  ASSERT_TRUE(loadLevel());
  expectCardsCountWhatIsSeen(rt, *finger, {"HairFront", "LV_Txt", "HomeBtn"}, {2, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
}

}  // namespace
}  // namespace level02test
