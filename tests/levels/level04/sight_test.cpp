// Every rubbed card of level 4, played by the finger, counts exactly what the player can see when
// it is made: rubbing every seen pixel, and no other, finishes it.
#include "tests/levels/card_sight.h"
#include "tests/levels/level04/level04_test_support.h"

namespace level04test {
namespace {

class SightTest : public LevelRuntime {};

// The level's cards by module number; the covers are the front hair, the caption plate and Home.
TEST_F(SightTest, EveryCardCountsWhatIsSeenAndNothingElse) {
  ASSERT_TRUE(loadLevel());
  expectCardsCountWhatIsSeen(rt, *finger, {"HairFront", "LV_Txt", "HomeBtn"}, {8, 9, 10, 11, 12, 13, 14, 15});
}

}  // namespace
}  // namespace level04test
