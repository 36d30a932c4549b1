// Plays level 6 from its start to the Next button with the pointer, the way a finger does: it
// carries each pinch tool onto the pimples of its step, rubs each tool over its card, picks colours
// on the panels and presses their Next, then checks what the level reported on the way and the
// finished look.
#include "engine/fx/particle_system.h"
#include "tests/levels/early_next.h"
#include "tests/levels/on_screen.h"
#include "tests/levels/shot_plan.h"
#include "tests/levels/level06/level06_test_support.h"

namespace level06test {
namespace {

class PlayTest : public Level6Test {};

TEST_F(PlayTest, PlaysEveryModuleInOrderToNextAndGoesOnToLevelSeven) {
  std::unique_ptr<Shots> shots;
  std::unique_ptr<ShotPlan> plan;
  if (const char* dir = std::getenv("BLOOM_LEVEL6_SHOTS")) shots = std::make_unique<Shots>(dir, 540, 960);
  ASSERT_TRUE(loadLevel());
  // What each module brought in has left the screen 0.8 s after the next module has begun (the
  // tool's and its kit's way out), and at the finale.
  const std::vector<std::vector<const char*>> broughtIn = {
      {"Tool1Parent"}, {"SpaTool_2"}, {"ShowerTool"}, {"M4_Tool4"}, {"Tool3_Drops"}, {"M3_Tool1", "M3_Tool2"}, {"SpaTool_4"},
      {"IcePack"}, {"Moisturiser"}, {"EyeShadowKit"}, {"Tool3_MU"}, {"Tool4_MU"}};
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
  ASSERT_EQ(begins.size(), 13u);
  ASSERT_EQ(ends.size(), 13u);
  std::vector<std::string> types;
  for (int i = 0; i < 13; ++i) {
    EXPECT_EQ(begins[size_t(i)]["module"], i);
    EXPECT_EQ(ends[size_t(i)]["module"], i);
    if (i > 0) EXPECT_LE(ends[size_t(i - 1)]["t"].get<double>(), begins[size_t(i)]["t"].get<double>());
    types.push_back(begins[size_t(i)]["type"]);
  }
  const std::string P = "PimplePinch", M = "MakeOver";
  EXPECT_EQ(types, (std::vector<std::string>{P, M, M, P, P, P, M, M, M, M, M, M, M}));

  // Advert breaks: after module 2, at the start of module 5, after modules 6 and 8, after the
  // eye-shadow panel (module 10; the lipstick panel has none in this level), and the finale's own.
  std::vector<int> where;
  for (auto& e : Trace::recorded("advert_break"))
    if (e["phase"] == "begin") where.push_back(moduleAt(begins, e["t"].get<double>()) + 1);
  EXPECT_EQ(where, (std::vector<int>{2, 5, 6, 8, 10, 13}));
  int interstitials = 0;
  for (auto& e : Trace::recorded("ad"))
    if (e.value("call", "") == "interstitial" && e.value("index", -1) == 4) ++interstitials;
  EXPECT_EQ(interstitials, 6);

  EXPECT_EQ(Trace::recorded("level_end").size(), 1u);
  EXPECT_TRUE(Trace::recorded("error").empty()) << Trace::recorded("error")[0].dump();
  EXPECT_EQ(finger->chosen.size(), 2u);
  for (const std::string& n : kPimples) EXPECT_EQ(pimple(n).count, int(pimple(n).pinchAnimation.size())) << n;
  std::vector<std::string> ready;
  for (auto& e : Trace::recorded("tool_ready")) ready.push_back(e["tool"]);
  EXPECT_EQ(ready, (std::vector<std::string>{"Tool1", "Tool2", "M1_Tool3", "SpaTool_2", "ShowerTool", "Pen", "Bottle", "M3_Tool1",
                                             "M3_Tool2", "SpaTool_4", "IcePack", "Moisturiser", "Tool2_MU", "Tool3_MU", "Tool4_MU",
                                             "Tool5_MU"}));
  std::printf("level 6 played in %.2f game seconds with %d gestures\n", shown - start, finger->gestures);

  // The finished look: the foam, the redness, the dark circles, the red eyes and the worried brows
  // (with the spa wrap) are gone, every pimple has faded, the pulled plugs are put away under
  // ChildObj, the kit and the pen have left the screen, and the finale dressed her in level 6's look.
  auto spritePath = [&](std::string_view path) {
    auto* r = at(path).getComponent<SpriteRenderer>();
    return r && r->sprite ? r->sprite->path() : std::string();
  };
  const std::string face = "Character/FaceLayers/";
  for (const char* gone : {"SpaModule5", "SpaLook"}) EXPECT_FALSE(at(face + gone).activeSelf()) << gone;
  EXPECT_TRUE(at(face + "HappyLook").activeSelf());
  for (const char* erased : {"Module_3_Object", "Module_8_Object"})
    EXPECT_FALSE(at(face + erased + "/Surface").getComponent<SpriteRenderer>()->enabled()) << erased;
  for (const char* faded : {"DarkCircles", "EyeRedness"}) {
    EXPECT_EQ(at(face + faded).getComponent<SpriteRenderer>()->color.a, 0) << faded;
    EXPECT_TRUE(at(face + faded).activeSelf()) << faded;
  }
  for (const std::string& n : {"Ch6SpotA_1", "Ch6SpotA_2", "Ch6SpotC_1", "Ch6SpotC_2", "Ch6SpotC_3"})
    EXPECT_EQ(pimple(n).gameObject().getComponent<SpriteRenderer>()->color.a, 0) << n;
  EXPECT_NEAR(at(face + "Module_9_Object/Surface").getComponent<SpriteRenderer>()->color.a, 0.25, 1e-4) << "the cream soaked in";
  EXPECT_EQ(at("ChildObj").childCount(), 3u) << "three plugs";
  for (const char* kit : {"Tool1Parent", "M4_Tool4"})
    EXPECT_GT(std::abs(at(kit).transform().localPosition.x), 6) << kit << " has left the screen";
  EXPECT_EQ(spritePath("BG"), "Obj/BG_Ch5");
  EXPECT_EQ(spritePath("Character/Body"), "Obj/Ch6_Body");
  EXPECT_EQ(spritePath(face + "EyesOpen"), "Obj/Ch1_LenseReady");
  EXPECT_TRUE(comp<ParticleSystem>("DustParticles").isPlaying());
  EXPECT_TRUE(at("LevelFrame/FrameObj").activeSelf());

  std::string loaded;
  scenes->onSceneLoaded([&](Scene&) { loaded = scenes->activeSceneName(); });
  finger->tap(screenOf(at("LevelFrame/NextBtn")));
  runFor(0.4);
  EXPECT_EQ(Settings::get("Lvl_Comp"), 7);
  EXPECT_EQ(GameManager::Instance().SceneName, "Level7");
  EXPECT_EQ(loaded, "Loading");
}

// The lipstick panel's Next pressed after the colour was chosen but before it was painted on, at
// any moment of the lipstick's coming in (tests/levels/early_next.h says what must happen). The
// eye-shadow panel closes through an advert break in this level, so its Next moves on later than
// the shared check's time and is left to the play test.
class EarlyNextTest : public Level6Test, public ::testing::WithParamInterface<leveltest::EarlyNext> {};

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
  watch.expectLeftAndAway(pressed, 13u);
}

INSTANTIATE_TEST_SUITE_P(Panels, EarlyNextTest,
                         ::testing::Values(leveltest::EarlyNext{11, "Tool4_MU", "Tool4_MU", 0}, leveltest::EarlyNext{11, "Tool4_MU", "Tool4_MU", 0.3},
                                           leveltest::EarlyNext{11, "Tool4_MU", "Tool4_MU", 2.0}));

}  // namespace
}  // namespace level06test
