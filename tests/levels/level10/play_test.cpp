// Plays level 10 from its start to the Next button with the pointer, the way a finger does: it
// rubs each tool over its card, carries each pinch tool onto its target, drags the bandage from
// its tray onto the face, picks colours on the panels and presses their Next, gives the rate
// prompt five stars, then checks what the level reported on the way and the healed, finished look.
#include "engine/storage/settings.h"
#include "shell/game_manager.h"
#include "tests/levels/on_screen.h"
#include "tests/levels/shot_plan.h"
#include "tests/levels/level10/level10_test_support.h"

namespace level10test {
namespace {

class PlayTest : public Level10Test {};

TEST_F(PlayTest, PlaysEveryModuleInOrderThroughTheRatePromptToNextAndGoesOnToLevelFour) {
  std::unique_ptr<Shots> shots;
  std::unique_ptr<ShotPlan> plan;
  if (const char* dir = std::getenv("BLOOM_LEVEL10_SHOTS")) shots = std::make_unique<Shots>(dir, 540, 960);
  ASSERT_TRUE(loadLevel());
  // What each module brought in has left the screen 0.8 s after the next module has begun, and at
  // the finale.
  const std::vector<std::vector<const char*>> broughtIn = {
      {"Tool1"}, {"Tool2", "TrayRig"}, {"TuserRig", "T2_M3", "T2_Surgical"}, {"SpaTool_4"}, {"ShowerTool"}, {"SpaTool_6"},
      {"Towel"}, {"CottonPadWet"}, {"Moisturiser"}, {"EyeShadowKit"}, {"Tool3_MU"}, {"Tool4_MU"}};
  ExitWatch exits(rt, broughtIn);
  double promptShown = -1;
  finger->onFrame = [&] {
    exits.onFrame();
    if (promptShown < 0 && at(kRatePanel).activeInHierarchy()) {
      promptShown = now();
      if (shots) probe(now() + 0.6, [&] { shots->take(rt, "rate-prompt"); });
    }
    if (plan) (*plan)();
  };
  if (shots) plan = std::make_unique<ShotPlan>(rt, *shots);
  double start = now();
  double shown = playToNext10(start + 1200);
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
  EXPECT_EQ(types, (std::vector<std::string>{M, P, P, M, M, M, M, M, M, M, M, M, M}));

  // Advert breaks: the bandage's (module 2), the ends of modules 3, 5 and 11, the start of 9, and
  // the finale's own (module 13).
  std::vector<int> where;
  for (auto& e : Trace::recorded("advert_break"))
    if (e["phase"] == "begin") where.push_back(moduleAt(begins, e["t"].get<double>()) + 1);
  EXPECT_EQ(where, (std::vector<int>{2, 3, 5, 9, 11, 13}));

  // The rate prompt came after the finale, and Next only after a star was pressed.
  auto levelEnd = Trace::recorded("level_end");
  ASSERT_EQ(levelEnd.size(), 1u);
  EXPECT_EQ(levelEnd[0]["level"], 10);
  EXPECT_GE(promptShown, levelEnd[0]["t"].get<double>() - 1e-6);
  EXPECT_GT(shown, promptShown + 1);
  EXPECT_EQ(Settings::get("IsRate"), 1);
  EXPECT_TRUE(Trace::recorded("error").empty()) << Trace::recorded("error")[0].dump();
  EXPECT_EQ(finger->chosen.size(), 2u);
  for (const std::string& n : {kCut, kSplinter})
    EXPECT_EQ(comp<PimplePinch>(n).count, int(comp<PimplePinch>(n).pinchAnimation.size())) << n;
  std::printf("level 10 played in %.2f game seconds with %d gestures\n", shown - start, finger->gestures);

  // Healed: the cut, its swelling and the bandage are off, the wounds and the hurt look put away,
  // the splinter lies in the dish off screen, its wound and cream faded; the blood showed on the
  // patch; the finale dressed her in level 10's look.
  for (const std::string& off : {kFace + "/FaceSwalling", kCut, kFace + "/FaceBandage"})
    EXPECT_FALSE(at(off).getComponent<SpriteRenderer>()->enabled()) << off;
  EXPECT_FALSE(at("Character/Injuries").activeSelf());
  EXPECT_EQ(at("Character/SplinterSpot/Splinter").child(3), nullptr) << "the piece is no longer in the face";
  EXPECT_EQ(alpha(kSplinter), 0);
  EXPECT_EQ(alpha(kSplinter + "/CreamDab"), 0);
  EXPECT_EQ(alpha("T2_Surgical/Piece") > 0, true);
  EXPECT_EQ(alpha("Tool1/CottonPatch/Blood"), 1);
  EXPECT_FALSE(at(kFace + "/FaceDirt").activeSelf());
  auto spritePath = [&](std::string_view path) {
    auto* r = at(path).getComponent<SpriteRenderer>();
    return r && r->sprite ? r->sprite->path() : std::string();
  };
  EXPECT_EQ(spritePath("BG"), "Obj/BG_Ch5");
  EXPECT_EQ(spritePath("Character/Body/BodySprite"), "Obj/Ch10_Body");
  EXPECT_TRUE(at("Glow").activeSelf());
  EXPECT_TRUE(at("LevelFrame/FrameObj").activeSelf());
  for (size_t k : {7, 8}) EXPECT_TRUE(faceLayer(k).activeSelf()) << k;
  EXPECT_FALSE(faceLayer(0).activeSelf());

  std::string loaded;
  scenes->onSceneLoaded([&](Scene&) { loaded = scenes->activeSceneName(); });
  finger->tap(screenOf(at("LevelFrame/NextBtn")));
  runFor(0.4);
  EXPECT_EQ(Settings::get("Lvl_Comp"), 1);
  EXPECT_EQ(GameManager::Instance().SceneName, "Level4");
  EXPECT_EQ(loaded, "Loading");
}

}  // namespace
}  // namespace level10test
