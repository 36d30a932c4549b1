// Every rubbed card of level 5, played to Next, counts exactly what the player can see when it
// is made: rubbing every seen pixel, and no other, finishes it.
#include "tests/levels/card_sight.h"
#include "tests/levels/level05/level05_test_support.h"

namespace level05test {
namespace {

class SightTest : public Level5Test {};

// The level's cards by module number; the covers are the front hair, the caption plate and Home.
TEST_F(SightTest, EveryCardCountsWhatIsSeenAndNothingElse) {
  ASSERT_TRUE(loadLevel5());
  // The bandages are carried onto the face as a player does; the finger does the rest.
  auto play = [&](const std::function<bool()>& done, double limit) { return playWithBandages(done, limit); };
  expectCardsCountWhatIsSeen(rt, play, {"HairFront", "LV_Txt", "HomeBtn"}, {1, 2, 8, 9, 10, 11, 12}, 1200);
}

}  // namespace
}  // namespace level05test
