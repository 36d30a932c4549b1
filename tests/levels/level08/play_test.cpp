// Plays level 8 from its start to the Next button with the pointer, the way a finger does: it
// carries each pinch tool onto its targets, rubs each tool over its card, picks colours on the
// panels and presses their Next, then checks what the level reported on the way and the finished look.
#include "engine/fx/particle_system.h"
#include "tests/levels/early_next.h"
#include "tests/levels/on_screen.h"
#include "tests/levels/shot_plan.h"
#include "tests/levels/level08/level08_test_support.h"

namespace level08test {
namespace {

class PlayTest : public Level8Test {};

TEST_F(PlayTest, PlaysEveryModuleInOrderToNextAndGoesOnToLevelNine) {
  std::unique_ptr<Shots> shots;
  std::unique_ptr<ShotPlan> plan;
  if (const char* dir = std::getenv("BLOOM_LEVEL8_SHOTS")) shots = std::make_unique<Shots>(dir, 540, 960);
  ASSERT_TRUE(loadLevel());
  // What each module brought in has left the screen 0.8 s after the next module has begun (the
  // tool's and its kit's way out), and at the finale.
  const std::vector<std::vector<const char*>> broughtIn = {
      {"Tool1"}, {"Tool4_Drops"}, {"FC_Tool3"}, {"CleaningTool"}, {"Tool5"}, {"Tool6"}, {"Tool7"}, {"Tool1_Spa"},
      {"Tool2_Spa"}, {"SpaTool_3"}, {"Tool4_Spa"}, {"EyeShadowKit"}, {"Tool3_MU"}, {"Tool4_MU"}};
  ExitWatch exits(rt, broughtIn);
  if (shots) {
    plan = std::make_unique<ShotPlan>(rt, *shots);
    probe(now() + 0.05, [&] { shots->take(rt, "m00-start"); });
  }
  finger->onFrame = [&] {
    exits.onFrame();
    if (plan) (*plan)();
  };
  double start = now();
  double shown = playToNext(start + 1200);
  exits.atFinale();
  EXPECT_TRUE(exits.leftBehind().empty()) << ::testing::PrintToString(exits.leftBehind());
  if (shown < 0) printTraceTail(30);
  ASSERT_GE(shown, 0) << "the Next button never showed; stuck in module " << ModulesControl::instance->scratchNum;

  auto begins = Trace::recorded("module_begin"), ends = Trace::recorded("module_end");
  ASSERT_EQ(begins.size(), 15u);
  ASSERT_EQ(ends.size(), 15u);
  std::vector<std::string> types;
  for (int i = 0; i < 15; ++i) {
    EXPECT_EQ(begins[size_t(i)]["module"], i);
    EXPECT_EQ(ends[size_t(i)]["module"], i);
    if (i > 0) EXPECT_LE(ends[size_t(i - 1)]["t"].get<double>(), begins[size_t(i)]["t"].get<double>());
    types.push_back(begins[size_t(i)]["type"]);
  }
  const std::string P = "PimplePinch", M = "MakeOver";
  EXPECT_EQ(types, (std::vector<std::string>{P, P, P, M, M, M, M, M, M, M, M, M, M, M, M}));

  // Advert breaks: at the ends of modules 2, 4, 6, 8 and 11, and the finale's own (module 15).
  std::vector<int> where;
  for (auto& e : Trace::recorded("advert_break"))
    if (e["phase"] == "begin") where.push_back(moduleAt(begins, e["t"].get<double>()) + 1);
  EXPECT_EQ(where, (std::vector<int>{2, 4, 6, 8, 11, 15}));

  EXPECT_EQ(Trace::recorded("level_end").size(), 1u);
  EXPECT_TRUE(Trace::recorded("error").empty()) << Trace::recorded("error")[0].dump();
  EXPECT_EQ(finger->chosen.size(), 2u);
  for (const std::string& n : kTargets)
    EXPECT_EQ(comp<PimplePinch>(n).count, int(comp<PimplePinch>(n).pinchAnimation.size())) << n;
  std::printf("level 8 played in %.2f game seconds with %d gestures\n", shown - start, finger->gestures);

  // The finished look: the red eyes and the swollen nose have faded, every pimple and its cream
  // mark are gone, the worried look is off, and the finale dressed him in level 8's look.
  auto alpha = [&](const std::string& path) { return at(path).getComponent<SpriteRenderer>()->color.a; };
  for (const char* faded : {"EyeRedness", "UglyNose"}) EXPECT_EQ(alpha(kFace + faded), 0) << faded;
  for (int i = 1; i <= 3; ++i) {
    const std::string spot = kFace + "Pimples/Spot_" + std::to_string(i);
    EXPECT_EQ(alpha(spot + "/Pimple_" + std::to_string(i)), 0) << i;
    EXPECT_EQ(alpha(spot + "/CreamMark"), 0) << i;
    EXPECT_EQ(at(spot + "/CreamMark").transform().localScale.x, 1) << i;
  }
  EXPECT_FALSE(at(kFace + "HurtLook").getComponent<SpriteRenderer>()->enabled());
  EXPECT_FALSE(at(kFace + "HairTrigger").activeSelf());
  EXPECT_FALSE(at(kFace + "Module6").activeSelf());
  auto spritePath = [&](std::string_view path) {
    auto* r = at(path).getComponent<SpriteRenderer>();
    return r && r->sprite ? r->sprite->path() : std::string();
  };
  EXPECT_EQ(spritePath("BG"), "Obj/BG_Ch2");
  EXPECT_TRUE(at("FireBeam").activeSelf());
  EXPECT_TRUE(at("LevelFrame/FrameObj").activeSelf());
  for (size_t k : {6, 7, 8}) EXPECT_TRUE(at("Character/FaceLayers").child(k)->activeSelf()) << k;
  EXPECT_FALSE(at("Character/FaceLayers").child(0)->activeSelf());

  std::string loaded;
  scenes->onSceneLoaded([&](Scene&) { loaded = scenes->activeSceneName(); });
  finger->tap(screenOf(at("LevelFrame/NextBtn")));
  runFor(0.4);
  EXPECT_EQ(Settings::get("Lvl_Comp"), 9);
  EXPECT_EQ(GameManager::Instance().SceneName, "Level9");
  EXPECT_EQ(loaded, "Loading");
}

// The lipstick panel's Next pressed after the colour was chosen but before it was painted on, at
// any moment of the lipstick's coming in (tests/levels/early_next.h says what must happen).
class EarlyNextTest : public Level8Test, public ::testing::WithParamInterface<leveltest::EarlyNext> {};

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

INSTANTIATE_TEST_SUITE_P(Panels, EarlyNextTest,
                         ::testing::Values(leveltest::EarlyNext{11, "EyeShadowKit/Tool2_MU", "EyeShadowKit", 0},
                                           leveltest::EarlyNext{11, "EyeShadowKit/Tool2_MU", "EyeShadowKit", 1.0},
                                           leveltest::EarlyNext{13, "Tool4_MU", "Tool4_MU", 0},
                                           leveltest::EarlyNext{13, "Tool4_MU", "Tool4_MU", 2.0}));

}  // namespace
}  // namespace level08test
