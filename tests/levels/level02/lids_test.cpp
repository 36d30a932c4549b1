// Level 2 played to its Next button: every frame with an eye makeup card, a blink would close lids
// drawn above that card, never the makeup's lash line round an empty eye. Also after as many picks
// of every eye item as a player would make: each new card sorts one higher.
#include "tests/levels/level02/level02_test_support.h"
#include "tests/levels/lids_over_makeup.h"

namespace level02test {
namespace {

struct LidsCase {
  const char* name;
  int picks;  // cards already made over each eye placeholder when the level opens; 0: as authored
};

void PrintTo(const LidsCase& c, std::ostream* os) { *os << c.name; }

class LidsTest : public LevelRuntime, public ::testing::WithParamInterface<LidsCase> {};

TEST_P(LidsTest, ClosedLidsCoverTheEyeMakeupCards) {
  const LidsCase& c = GetParam();
  ASSERT_TRUE(c.picks ? loadEdited([&](json& scene) { stackEyeCards(scene, c.picks); }) : loadLevel());
  LidsWatch watch;
  finger->onFrame = [&] { checkLidsOverEyeCards(rt, watch, ""); };
  ASSERT_GE(playToNext(now() + 900), 0) << "stuck in module " << ModulesControl::instance->scratchNum;
  EXPECT_GT(watch.framesWithEyeCards, 0);
  ASSERT_TRUE(watch.faults.empty()) << watch.faults.size() << " faults, first: " << watch.faults.front();
}

INSTANTIATE_TEST_SUITE_P(Picks, LidsTest, ::testing::Values(LidsCase{"AsAuthored", 0}, LidsCase{"AfterFiftyPicksOfEachEyeItem", 50}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace level02test
