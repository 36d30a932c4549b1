// Plays level 9 from its start to the Next button with the pointer, the way a finger does: it
// carries each pinch tool onto its target and rubs each tool over its card, then checks what the
// level reported on the way and the finished look.
#include "tests/levels/on_screen.h"
#include "tests/levels/shot_plan.h"
#include "tests/levels/level09/level09_test_support.h"

namespace level09test {
namespace {

class PlayTest : public Level9Test {};

TEST_F(PlayTest, PlaysEveryModuleInOrderToNextAndGoesOnToLevelTen) {
  std::unique_ptr<Shots> shots;
  std::unique_ptr<ShotPlan> plan;
  if (const char* dir = std::getenv("BLOOM_LEVEL9_SHOTS")) shots = std::make_unique<Shots>(dir, 540, 960);
  ASSERT_TRUE(loadLevel());
  // What each module brought in has left the screen 0.8 s after the next module has begun (the
  // tool's and its kit's way out), and at the finale.
  const std::vector<std::vector<const char*>> broughtIn = {
      {"Tool1_M1"}, {"M2_Tool1", "M2_Tool2_Parent", "Tool7", "PushTool"}, {"Tool3_Parent"}, {"Tool4"},
      {"CleaningTool"}, {"Tool8_Parent"}, {"SpaTowel"}, {"Tool10_Parent"}, {"SerumBrush"}, {"Tool12_Parent"},
      {"IceRoller"}};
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
  ASSERT_EQ(begins.size(), 12u);
  ASSERT_EQ(ends.size(), 12u);
  std::vector<std::string> types;
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(begins[size_t(i)]["module"], i);
    EXPECT_EQ(ends[size_t(i)]["module"], i);
    if (i > 0) EXPECT_LE(ends[size_t(i - 1)]["t"].get<double>(), begins[size_t(i)]["t"].get<double>());
    types.push_back(begins[size_t(i)]["type"]);
  }
  const std::string P = "PimplePinch", M = "MakeOver";
  EXPECT_EQ(types, (std::vector<std::string>{P, P, P, M, M, M, M, M, M, M, M, M}));

  // Advert breaks: at the ends of modules 2, 4, 6, 8 and 10, and the finale's own (module 12).
  std::vector<int> where;
  for (auto& e : Trace::recorded("advert_break"))
    if (e["phase"] == "begin") where.push_back(moduleAt(begins, e["t"].get<double>()) + 1);
  EXPECT_EQ(where, (std::vector<int>{2, 4, 6, 8, 10, 12}));

  EXPECT_EQ(Trace::recorded("level_end").size(), 1u);
  EXPECT_TRUE(Trace::recorded("error").empty()) << Trace::recorded("error")[0].dump();
  for (const std::string& n : kTargets)
    EXPECT_EQ(comp<PimplePinch>(n).count, int(comp<PimplePinch>(n).pinchAnimation.size())) << n;
  std::printf("level 9 played in %.2f game seconds with %d gestures\n", shown - start, finger->gestures);

  // The finished look: the cut, its redness and bruise are gone under the balm, the pimple and
  // every layer of it are gone, the lips are healed, the worried brows and the mask are off, and
  // the finale dressed her in level 9's look.
  EXPECT_EQ(alpha(kCut), 0);
  EXPECT_FALSE(at(kFace + "FaceCut").getComponent<SpriteRenderer>()->enabled());
  EXPECT_EQ(alpha(kFace + "FaceCut/Bruise"), 0);
  EXPECT_NEAR(at(kCut + "/Balm").transform().localScale.x, 1.35548, 1e-5);
  EXPECT_EQ(alpha(kPimple), 0);
  EXPECT_EQ(at(kPimple + "/Head").transform().localScale.x, 0);
  for (const char* layer : {"/Bulge", "/Red", "/Cream"}) EXPECT_EQ(alpha(kPimple + layer), 0) << layer;
  EXPECT_EQ(alpha(kFace + "UglyLip"), 0);
  EXPECT_FALSE(at("Character/WorriedBrows").activeSelf());
  EXPECT_FALSE(at(kFace + "SpaModule6").activeSelf());
  auto spritePath = [&](std::string_view path) {
    auto* r = at(path).getComponent<SpriteRenderer>();
    return r && r->sprite ? r->sprite->path() : std::string();
  };
  EXPECT_EQ(spritePath("BG"), "Obj/Ch4_Bg");
  EXPECT_EQ(spritePath("Character/Body/BodySprite"), "Obj/Ch9_Body");
  EXPECT_TRUE(at("Particles_BP").activeSelf());
  EXPECT_TRUE(at("LevelFrame/FrameObj").activeSelf());
  EXPECT_TRUE(at("Character/FaceLayers").child(6)->activeSelf());
  EXPECT_FALSE(at("Character/FaceLayers").child(0)->activeSelf());

  std::string loaded;
  scenes->onSceneLoaded([&](Scene&) { loaded = scenes->activeSceneName(); });
  finger->tap(screenOf(at("LevelFrame/NextBtn")));
  runFor(0.4);
  EXPECT_EQ(Settings::get("Lvl_Comp"), 10);
  EXPECT_EQ(GameManager::Instance().SceneName, "Level10");
  EXPECT_EQ(loaded, "Loading");
}

}  // namespace
}  // namespace level09test
