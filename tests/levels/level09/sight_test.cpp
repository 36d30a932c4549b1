// Every rubbed card of level 9, played to Next, counts exactly what the player can see when it
// is made: rubbing every seen pixel, and no other, finishes it.
#include "tests/levels/card_sight.h"
#include "tests/levels/level09/level09_test_support.h"

namespace level09test {
namespace {

class SightTest : public Level9Test {};

// The level's cards by module number; the covers are the front hair, the caption plate and Home.
TEST_F(SightTest, EveryCardCountsWhatIsSeenAndNothingElse) {
  ASSERT_TRUE(loadLevel());
  expectCardsCountWhatIsSeen(rt, *finger, {"HairFront", "LV_Txt", "HomeBtn"}, {4, 5, 6, 7, 8, 9, 10, 11, 12}, 1200);
}

}  // namespace
}  // namespace level09test
