// Level 4 played to its Next button: every frame with an eye makeup card, a blink would close lids
// drawn above that card, never the makeup's lash line round an empty eye.
#include "tests/levels/level04/level04_test_support.h"
#include "tests/levels/lids_over_makeup.h"

namespace level04test {
namespace {

class LidsTest : public LevelRuntime {};

TEST_F(LidsTest, ClosedLidsCoverTheEyeMakeupCards) {
  ASSERT_TRUE(loadLevel());
  LidsWatch watch;
  finger->onFrame = [&] { checkLidsOverEyeCards(rt, watch, "Character/FaceLayers/EyeInjury_Obj"); };
  ASSERT_GE(playToNext(now() + 900), 0) << "stuck in module " << ModulesControl::instance->scratchNum;
  EXPECT_GT(watch.framesWithEyeCards, 0);
  ASSERT_TRUE(watch.faults.empty()) << watch.faults.size() << " faults, first: " << watch.faults.front();
}

}  // namespace
}  // namespace level04test
