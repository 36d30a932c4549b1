// Plays level 1 from its start to the Next button with the pointer, the way a finger does: it
// carries each pinch tool onto the pimples of its step, rubs each tool over its card, picks colours
// on the panels and presses their Next, then checks what the level reported on the way and the
// finished look.
#include "engine/fx/particle_system.h"
#include "tests/levels/shot_plan.h"
#include "tests/levels/level01/level01_test_support.h"

namespace level01test {
namespace {

class PlayTest : public Level1Test {};

TEST_F(PlayTest, PlaysEveryModuleInOrderToNextAndGoesOnToLevelFive) {
  std::unique_ptr<Shots> shots;
  std::unique_ptr<ShotPlan> plan;
  if (const char* dir = std::getenv("BLOOM_LEVEL1_SHOTS")) shots = std::make_unique<Shots>(dir, 540, 960);
  ASSERT_TRUE(loadLevel());
  if (shots) {
    plan = std::make_unique<ShotPlan>(rt, *shots);
    finger->onFrame = [&] { (*plan)(); };
    probe(now() + 0.05, [&] { shots->take(rt, "m00-start"); });
  }
  double start = now();
  double shown = playToNext(start + 1200);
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
  EXPECT_EQ(types, (std::vector<std::string>{P, M, M, M, P, P, P, M, M, M, M, M, M}));

  // Advert breaks: after module 2, at the start of module 5, after modules 6 and 8, after each
  // panel (modules 10 and 12), and the finale's own.
  std::vector<int> where;
  for (auto& e : Trace::recorded("advert_break"))
    if (e["phase"] == "begin") where.push_back(moduleAt(begins, e["t"].get<double>()) + 1);
  EXPECT_EQ(where, (std::vector<int>{2, 5, 6, 8, 10, 12, 13}));
  int interstitials = 0;
  for (auto& e : Trace::recorded("ad"))
    if (e.value("call", "") == "interstitial" && e.value("index", -1) == 4) ++interstitials;
  EXPECT_EQ(interstitials, 7);

  EXPECT_EQ(Trace::recorded("level_end").size(), 1u);
  EXPECT_TRUE(Trace::recorded("error").empty()) << Trace::recorded("error")[0].dump();
  EXPECT_EQ(finger->chosen.size(), 2u);
  for (const std::string& n : kPimples) EXPECT_EQ(pimple(n).count, int(pimple(n).pinchAnimation.size())) << n;
  std::vector<std::string> ready;
  for (auto& e : Trace::recorded("tool_ready")) ready.push_back(e["tool"]);
  EXPECT_EQ(ready, (std::vector<std::string>{"Tool1", "Tool2", "M1_Tool3", "SpaTool_2", "ShowerTool", "SpaTool_4", "M2_Tool1",
                                             "M2_Tool2", "M3_Tool1", "M3_Tool2", "M4_Tool1", "M4_Tool2", "IcePack", "Moisturiser",
                                             "Tool2_MU", "Tool3_MU", "Tool4_MU", "Tool5_MU"}));
  std::printf("level 1 played in %.2f game seconds with %d gestures\n", shown - start, finger->gestures);

  // The finished look: the foam, the redness and the worried brows (with the spa headband) are
  // gone, every pimple has faded, the pulled plugs and wiped pus are put away under ChildObj, the
  // used extractor heads lie on the tray, and the finale dressed her in level 1's look.
  auto spritePath = [&](std::string_view path) {
    auto* r = at(path).getComponent<SpriteRenderer>();
    return r && r->sprite ? r->sprite->path() : std::string();
  };
  const std::string face = "Character/FaceLayers/";
  for (const char* gone : {"SpaModule5", "SpaLook"}) EXPECT_FALSE(at(face + gone).activeSelf()) << gone;
  EXPECT_TRUE(at(face + "HappyLook").activeSelf());
  for (const char* erased : {"Module_3_Object", "Module_8_Object"})
    EXPECT_FALSE(at(face + erased + "/Surface").getComponent<SpriteRenderer>()->enabled()) << erased;
  for (const std::string& n : kPimples) EXPECT_EQ(pimple(n).gameObject().getComponent<SpriteRenderer>()->color.a, 0) << n;
  EXPECT_NEAR(at(face + "Module_9_Object/Surface").getComponent<SpriteRenderer>()->color.a, 0.25, 1e-4) << "the cream soaked in";
  EXPECT_EQ(at("ChildObj").childCount(), 5u) << "three plugs and two heaps of pus";
  EXPECT_EQ(at("TraySpace/TrayObj").childCount(), 3u) << "the rim and the two used heads";
  EXPECT_EQ(spritePath("BG"), "Obj/Ch1_Bg");
  EXPECT_EQ(spritePath("Character/Body"), "Obj/Ch1_Body");
  EXPECT_EQ(spritePath(face + "EyesOpen"), "Obj/Ch1_LenseReady");
  EXPECT_TRUE(comp<ParticleSystem>("DustParticles").isPlaying());
  EXPECT_TRUE(at("LevelFrame/FrameObj").activeSelf());

  std::string loaded;
  scenes->onSceneLoaded([&](Scene&) { loaded = scenes->activeSceneName(); });
  finger->tap(screenOf(at("LevelFrame/NextBtn")));
  runFor(0.4);
  EXPECT_EQ(Settings::get("Lvl_Comp"), 5);
  EXPECT_EQ(GameManager::Instance().SceneName, "Level5");
  EXPECT_EQ(loaded, "Loading");
}

}  // namespace
}  // namespace level01test
