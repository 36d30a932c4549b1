// Plays level 4 from a fresh start to its Next button with the pointer, the way a finger does: it
// picks colours on the panels, rubs each tool over its card and carries each pinch tool onto the
// targets of its step, then checks what the level reported on the way.
#include <algorithm>
#include <set>

#include "tests/levels/level04/level04_test_support.h"
#include "tests/levels/early_next.h"

namespace level04test {
namespace {

class PlayTest : public LevelRuntime {};

TEST_F(PlayTest, FreshInstallPlaysToNextAndGoesOnToLevelTwo) {
  ASSERT_TRUE(loadLevel());
  double start = now();
  double shown = playToNext(start + 900);
  if (shown < 0) printTraceTail(40);
  ASSERT_GE(shown, 0) << "the Next button never showed; stuck in module " << ModulesControl::instance->scratchNum;

  // Every module began and ended, in order, each ending before the next began.
  auto begins = Trace::recorded("module_begin"), ends = Trace::recorded("module_end");
  ASSERT_EQ(begins.size(), 15u);
  ASSERT_EQ(ends.size(), 15u);
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(begins[size_t(i)]["module"], i);
    EXPECT_EQ(ends[size_t(i)]["module"], i);
    EXPECT_LE(begins[size_t(i)]["t"].get<double>(), ends[size_t(i)]["t"].get<double>());
    if (i > 0) {
      EXPECT_LE(ends[size_t(i - 1)]["t"].get<double>(), begins[size_t(i)]["t"].get<double>());
    }
  }
  EXPECT_EQ(begins[0]["type"], "PimplePinch");
  EXPECT_EQ(begins[7]["type"], "MakeOver");

  // The advert breaks: after modules 3 and 6, at the start of modules 8 and 11, after module 13,
  // and the finale's own.
  std::vector<double> breaks;
  for (auto& e : Trace::recorded("advert_break"))
    if (e["phase"] == "begin") breaks.push_back(e["t"].get<double>());
  ASSERT_EQ(breaks.size(), 6u);
  auto during = [&](double t) {
    for (int i = 14; i >= 0; --i)
      if (t >= begins[size_t(i)]["t"].get<double>()) return i;
    return -1;
  };
  std::vector<int> where;
  for (double t : breaks) where.push_back(during(t));
  EXPECT_EQ(where, (std::vector<int>{2, 5, 7, 10, 12, 14}));
  EXPECT_GE(Trace::recorded("ad").size(), 6u);

  EXPECT_EQ(Trace::recorded("level_end").size(), 1u);
  EXPECT_TRUE(Trace::recorded("error").empty()) << Trace::recorded("error")[0].dump();
  // Every target of the eye treatment had its step, whichever one the tool met first.
  std::set<std::string> finished;
  for (PimplePinch* p : rt.findObjectsOfType<PimplePinch>(true))
    if (std::all_of(p->phase.begin(), p->phase.end(), [](bool b) { return b; }) && !p->phase.empty()) finished.insert(p->gameObject().name);
  EXPECT_EQ(finished, (std::set<std::string>{"Injury", "Cut", "Allergy", "Thorn_1", "Thorn_2", "Bruise", "MedicineDrops",
                                            "Swelling", "Bandage_1", "Bandage_2"}));
  EXPECT_EQ(finger->chosen.size(), 2u);
  std::printf("level 4 played in %.2f game seconds with %d gestures\n", shown - start, finger->gestures);

  // Next stores the progress and goes through the loading scene to level 2.
  EXPECT_EQ(Settings::get("Lvl_Comp"), 0) << "finishing the finale alone stores no progress";
  std::string loaded;
  scenes->onSceneLoaded([&](Scene&) { loaded = scenes->activeSceneName(); });
  finger->tap(at("LevelFrame/NextBtn"));
  runFor(0.4);
  EXPECT_EQ(Settings::get("Lvl_Comp"), 2);
  EXPECT_EQ(GameManager::Instance().SceneName, "Level2");
  EXPECT_EQ(loaded, "Loading");
}

// A makeup panel's Next pressed after the colour was chosen but before it was painted on, at any
// moment of the tool's coming in (tests/levels/early_next.h says what must happen).
class EarlyNextTest : public LevelRuntime, public ::testing::WithParamInterface<leveltest::EarlyNext> {};

TEST_P(EarlyNextTest, EverythingThePanelBroughtInLeavesAndStaysAway) {
  const leveltest::EarlyNext& c = GetParam();
  ASSERT_TRUE(loadLevel());
  leveltest::EarlyNextWatch watch(c, rt);
  Finger finger(rt, *es, [&] {
    frame();
    watch();
  });
  auto step = [&] {
    if (!finger.act()) {
      frame();
      watch();
    }
  };
  auto idle = [&] {
    frame();
    watch();
  };
  double pressed = 0;
  leveltest::playWithEarlyNext(rt, c, step, idle, [&](Vec2 p) { finger.tap(p); }, pressed);
  if (HasFatalFailure()) return;
  watch.expectLeftAndAway(pressed, 15u);
}

// Right after the choice (the card is still to come), while the tool flies in, during the brush's
// dip into the kit, and once it is handed over.
INSTANTIATE_TEST_SUITE_P(Panels, EarlyNextTest,
                         ::testing::Values(leveltest::EarlyNext{11, "EyeShadowKit/Tool2_MU", "EyeShadowKit", 0},
                                           leveltest::EarlyNext{11, "EyeShadowKit/Tool2_MU", "EyeShadowKit", 0.3},
                                           leveltest::EarlyNext{11, "EyeShadowKit/Tool2_MU", "EyeShadowKit", 2.0},
                                           leveltest::EarlyNext{11, "EyeShadowKit/Tool2_MU", "EyeShadowKit", 4.5},
                                           leveltest::EarlyNext{13, "Tool4_MU", "Tool4_MU", 0}, leveltest::EarlyNext{13, "Tool4_MU", "Tool4_MU", 0.3},
                                           leveltest::EarlyNext{13, "Tool4_MU", "Tool4_MU", 2.0}));

}  // namespace
}  // namespace level04test
