// Level 10's edge cases: the bandage step, where only the player's drag moves the level on; the
// blood on the cotton patch, once; the stitched cut's end values; the dim that heals the face; the
// tweezers' fixed poses on their one target; and the scene rules the level's routines rely on.
#include "engine/render/ui_image.h"
#include "engine/storage/settings.h"
#include "tests/levels/on_screen.h"
#include "tests/levels/level10/level10_test_support.h"

namespace level10test {
namespace {

constexpr double kEps = 1e-6;

class EdgeCasesTest : public Level10Test {
 protected:
  // Plays with the finger (bandage and prompt included) until `done` holds; fails after `limit` s.
  void playUntil(const std::function<bool()>& done, double limit = 300) {
    double end = now() + limit;
    while (!done() && now() < end)
      if (!finger->act() && !levelTenMove(5)) finger->frame();
    ASSERT_TRUE(done()) << "stuck in module " << ModulesControl::instance->scratchNum + 1;
  }
  bool bandageWaits() {
    GameObject* b = rt.findPath(kBandage);
    return b && b->getComponent<Face5_Drag>() && finger->reachable(*b);
  }
  json moduleListOf() {
    json doc = json::parse(readText(scenesDir / "Face10_Treatment.json"));
    return steptable::moduleList(doc);
  }
};

// Between Module2EndFun and Apply_Bandage the sequencer stands still; a bandage let go off the
// face goes back to where the drag began and the hint stays; dropped on the face, the level goes on.
TEST_F(EdgeCasesTest, OnlyTheBandageOnTheFaceMovesTheLevelOnFromTheStitchedCut) {
  ASSERT_TRUE(loadLevel());
  playUntil([&] { return bandageWaits(); });
  GameObject& bandage = at(kBandage);
  GameObject& hint = at(kFace + "/BandageHint");
  EXPECT_TRUE(hint.activeInHierarchy());
  runFor(30);
  EXPECT_EQ(ModulesControl::instance->scratchNum, 1) << "Module2EndFun must not advance";
  EXPECT_EQ(Trace::recorded("module_begin").size(), 2u);

  const Vec3 rest = bandage.transform().position();
  Vec2 from = screenOf(bandage), beside = screenOf(at(kFace + "/EyesOpen")) + Vec2{0, -500};
  finger->drag({from, beside}, 20);
  runFor(0.2);
  EXPECT_NEAR(bandage.transform().position().x, rest.x, 1e-4);
  EXPECT_NEAR(bandage.transform().position().y, rest.y, 1e-4);
  EXPECT_TRUE(hint.activeInHierarchy());
  EXPECT_NE(bandage.getComponent<Face5_Drag>(), nullptr);
  runFor(5);
  EXPECT_EQ(ModulesControl::instance->scratchNum, 1);

  double t0 = -1;
  {
    steptable::StepTrace on;
    finger->drag({screenOf(bandage), screenOf(at(kFace + "/FaceBandage"))}, 24);
    // Apply_Bandage's first row: the hint goes as the bandage lands, within the drag.
    for (auto& e : Trace::recorded("step"))
      if (e.value("target", "") == kFace + "/BandageHint" && !e.value("on", true)) t0 = e["t"].get<double>();
  }
  ASSERT_GE(t0, 0) << "the bandage on the face did not apply it";
  runFor(0.05);
  EXPECT_FALSE(hint.activeInHierarchy());
  EXPECT_EQ(bandage.getComponent<Face5_Drag>(), nullptr);
  EXPECT_EQ(bandage.getComponent<BoxCollider2D>(), nullptr);
  runFor(8);
  auto begins = Trace::recorded("module_begin");
  ASSERT_EQ(begins.size(), 3u);
  // 0.26 + 0.1 + 0.7 s, the advert break (6.56 s), 0.1 s.
  EXPECT_NEAR(begins[2]["t"].get<double>() - t0, 7.72, 1e-5);
  EXPECT_TRUE(at(kFace + "/FaceBandage").getComponent<SpriteRenderer>()->enabled());
  EXPECT_FALSE(bandage.getComponent<SpriteRenderer>()->enabled());
  EXPECT_EQ(drawnOnScreen(at("TrayRig")), "") << "the tray has left";
}

// The blood shows on the patch once, from the first report of a third wiped, and stays.
TEST_F(EdgeCasesTest, TheBloodFadesInOnTheCottonPatchOnceWhileTheBloodIsWiped) {
  ASSERT_TRUE(loadLevel());
  json first = moduleListOf()[0];
  ASSERT_EQ(first["tool"][0], "#/Tool1/CottonPatch") << "the sequencer looks for the tool named CottonPatch";
  ASSERT_EQ(at("Tool1/CottonPatch").name, "CottonPatch");
  steptable::StepTrace on;
  playUntil([&] { return ModulesControl::instance->scratchNum >= 1; });
  int fades = 0;
  for (auto& e : Trace::recorded("step"))
    if (e.value("verb", "") == "tween" && e.value("target", "") == "Tool1/CottonPatch/Blood") ++fades;
  EXPECT_EQ(fades, 1);
  runFor(3);
  EXPECT_EQ(alpha("Tool1/CottonPatch/Blood"), 1);
}

// The table holds over the row that would have it fully opaque: the stitches peak just above 0.9
// and end at 0.9, the swelling at 0.7; no later routine of the level fades them, the dim takes them.
TEST_F(EdgeCasesTest, TheStitchedCutEndsAtNineTenthsAndTheSwellingAtSevenTenths) {
  loadPlain();
  makeCurrent(kCut, 0);
  float peak = 0;
  callLevel("Tool2Animatin");
  for (double end = now() + 4; now() < end;) {
    frame();
    peak = std::max(peak, alpha(kCut));
  }
  EXPECT_NEAR(alpha(kCut), 0.9f, 1e-5);
  EXPECT_NEAR(alpha(kFace + "/FaceSwalling"), 0.7f, 1e-5);
  EXPECT_GT(peak, 0.9f);
  EXPECT_LT(peak, 0.95f);
}

// The needle holder is on screen for its whole opening but only handed over at its end: it looks
// faded until then and comes up to full colour as the player gets it.
TEST_F(EdgeCasesTest, TheNeedleHolderLooksInactiveUntilItIsHandedOver) {
  loadPlain();
  makeCurrent(kCut, 0);
  MakeupTool& holder = comp<MakeupTool>("Tool2");
  holder.setEnabled(false);
  EXPECT_LT(alpha("Tool2"), 0.6f) << "as it arrives";
  double t0 = now();
  float midway = 1, handed = 0;
  bool onMidway = true, onHanded = false;
  probe(t0 + 3, [&] { midway = alpha("Tool2"), onMidway = holder.enabled(); });
  probe(t0 + 6.35 + kEps, [&] { handed = alpha("Tool2"), onHanded = holder.enabled(); });
  callLevel("Tool2_StartAnim_fun");
  runFor(6.5);
  EXPECT_LT(midway, 0.6f);
  EXPECT_FALSE(onMidway);
  EXPECT_EQ(handed, 1);
  EXPECT_TRUE(onHanded);
}

// Under the fully dimmed screen the swelling, the stitched cut and the bandage go, and the wounds.
TEST_F(EdgeCasesTest, TheHealingHappensUnderTheFullyDimmedScreen) {
  loadPlain();
  at(kFace + "/FaceBandage").getComponent<SpriteRenderer>()->setEnabled(true);
  double t0 = now();
  float dimBefore = -1, dimAt = -1;
  bool cutBefore = false, cutAfter = true;
  probe(t0 + 7.86 - kEps, [&] {
    dimBefore = comp<UiImage>("LevelFrame/DimScreen").color.a;
    cutBefore = at(kCut).getComponent<SpriteRenderer>()->enabled();
  });
  probe(t0 + 7.86 + kEps, [&] {
    dimAt = comp<UiImage>("LevelFrame/DimScreen").color.a;
    cutAfter = at(kCut).getComponent<SpriteRenderer>()->enabled();
  });
  callLevel("Module3EndFun");
  runFor(10);
  EXPECT_EQ(dimBefore, 1);
  EXPECT_EQ(dimAt, 1);
  EXPECT_TRUE(cutBefore);
  EXPECT_FALSE(cutAfter);
  EXPECT_EQ(comp<UiImage>("LevelFrame/DimScreen").color.a, 0);
}

// The tweezers press at fixed poses, so the scene puts their one target there: the tips close on
// the splinter, the piece lands in the dish and leaves the scene with it.
TEST_F(EdgeCasesTest, TheTweezersLiftThePieceAtTheirFixedPosesIntoTheDishThatLeavesWithIt) {
  loadPlain();
  // Module 1's zoom, which modules 2 and 3 keep: the poses are worked out for it.
  GameObject& character = at("Character");
  character.transform().localPosition = {0, -5.7f, 0};
  character.transform().localScale = {1.5f, 1.5f};
  makeCurrent(kSplinter, 0);
  // Both tips within a fifth of a unit of the piece's middle.
  float worst = 0;
  auto tipsOn = [&] {
    Vec2 piece = at(kSplinter + "/Piece").transform().position().xy();
    for (const char* arm : {"TuserRig/Tuser/Arm0/Pic", "TuserRig/Tuser/Arm1/Pic"}) {
      // The arm's tip: 4.62 units above its hinge in the picture's own frame.
      Vec2 tip = at(arm).transform().transformPoint({0, 4.62f});
      worst = std::max(worst, (tip - piece).length());
    }
    return worst < 0.2f;
  };
  double t0 = now();
  bool tips = false;
  Vec2 landed{};
  probe(t0 + 0.25 + kEps, [&] { tips = tipsOn(); });
  probe(t0 + 2.04 + kEps, [&] { landed = at("T2_Surgical/Piece").transform().position().xy(); });
  Rect dish{};
  probe(t0 + 2.04 + kEps, [&] { dish = comp<SpriteRenderer>("T2_Surgical").bounds(); });
  callLevel("M3Tool1Anim");
  runFor(3);
  EXPECT_TRUE(tips) << "the tips close on the splinter at the first pose: " << worst << " away";
  EXPECT_TRUE(dish.contains(landed)) << landed.x << ", " << landed.y;
  GameObject& piece = at("T2_Surgical/Piece");
  // Only the z angle: turned upside down in the tilted tweezers, it lies flat in the dish.
  EXPECT_EQ(piece.transform().localEulerAngles.x, 0);
  EXPECT_EQ(piece.transform().localEulerAngles.y, 0);
  EXPECT_NEAR(std::fmod(piece.transform().rotationZ() + 720, 360), std::fmod(-190.507 - 23.669 + 720, 360), 1e-3);
  EXPECT_EQ(drawnOnScreen(at("T2_Surgical")), "") << "the dish left with the piece";
}

// Scene rules of the rulings: ModuleEndPimple is registered and bound to no module (bound, it
// would advance twice), the table starts out of sight, the shower and towel modules do not zoom,
// a tool a routine brings in with its own sound has no arrival sound of its own, start animations
// sit exactly on the tools whose routines open them, and every tool rests unturned.
TEST_F(EdgeCasesTest, TheSceneBindsEachRoutineWhereTheTablesSay) {
  ASSERT_TRUE(loadLevel());
  EXPECT_NE(levelController().type().operation("ModuleEndPimple"), nullptr);
  json modules = moduleListOf();
  ASSERT_EQ(modules.size(), 13u);
  for (auto& m : modules)
    for (const char* list : {"startFunction", "endFunction"})
      for (auto& c : m.value(list, json::array())) EXPECT_NE(c["call"], "ModuleEndPimple");
  EXPECT_EQ(drawnOnScreen(at("Table")), "");
  EXPECT_LT(at("Table").transform().position().y, -9.6f);
  for (int k : {4, 6}) EXPECT_FALSE(modules[size_t(k)].value("haveZoom", false)) << "module " << k + 1;

  for (const char* quiet : {"Tool1/CottonPatch", "Tool2", "Tool3_MU", "Tool5_MU"})
    EXPECT_FALSE(comp<MakeupTool>(quiet).sceneSfx) << quiet;
  std::set<std::string> opened;
  for (MakeupTool* t : rt.findObjectsOfType<MakeupTool>(true)) {
    if (t->haveStartAnimation) opened.insert(t->gameObject().path());
    EXPECT_EQ(t->transform().localEulerAngles.z, 0) << t->gameObject().path();
  }
  EXPECT_EQ(opened, (std::set<std::string>{"Tool2", "T2_M3", "SpaTool_4", "SpaTool_6", "EyeShadowKit/Tool2_MU"}));
  EXPECT_TRUE(comp<MakeupTool>("TuserRig/Tuser").havePinchedEndPos) << "the tweezers are left turned";
  for (auto& g : toolGrips(rt)) EXPECT_GE(g.covered, 0.7f) << g.tool << ": only this share of what is drawn of it picks it up";
}

// One star closes the prompt without a review and brings Next and Replay 0.3 s later; the next
// finale, with a rating stored, skips the prompt.
TEST_F(EdgeCasesTest, ALowRatingClosesThePromptAndTheNextFinaleSkipsIt) {
  loadPlain();
  callLevel("ReadyChar_fun");
  GameObject& panel = at(kRatePanel);
  ASSERT_TRUE(finger->playUntil([&] { return panel.activeInHierarchy(); }, now() + 20));
  runFor(0.6);
  EXPECT_FALSE(at("LevelFrame/NextBtn").activeInHierarchy()) << "Next waits for the prompt";
  double t0 = now();
  finger->tap(at(kRatePanel + "/Modal/Card/Stars/Star1"));
  runFor(1);
  EXPECT_EQ(Settings::get("IsRate"), 1);
  EXPECT_TRUE(at("LevelFrame/NextBtn").activeInHierarchy());
  EXPECT_FALSE(at(kRatePanel + "/Modal").activeInHierarchy()) << "the prompt is closed";
  EXPECT_LT(now() - t0, 1.1);

  loadPlain();
  callLevel("ReadyChar_fun");
  ASSERT_TRUE(finger->playUntil([&] { return at("LevelFrame/NextBtn").activeInHierarchy(); }, now() + 20));
  EXPECT_FALSE(at(kRatePanel).activeSelf());
}

// The prompt's close button gives no rating: Next and Replay come, nothing is stored, and the next
// finale asks again.
TEST_F(EdgeCasesTest, ClosingThePromptWithoutARatingBringsNextAndAsksAgainNextTime) {
  loadPlain();
  callLevel("ReadyChar_fun");
  GameObject& panel = at(kRatePanel);
  ASSERT_TRUE(finger->playUntil([&] { return panel.activeInHierarchy(); }, now() + 20));
  runFor(0.6);
  finger->tap(at(kRatePanel + "/Modal/Card/Later"));
  runFor(1);
  EXPECT_TRUE(at("LevelFrame/NextBtn").activeInHierarchy());
  EXPECT_FALSE(Settings::hasKey("IsRate"));
  EXPECT_FALSE(at(kRatePanel + "/Modal").activeInHierarchy());

  loadPlain();
  callLevel("ReadyChar_fun");
  EXPECT_TRUE(finger->playUntil([&] { return at(kRatePanel).activeInHierarchy(); }, now() + 20));
}

}  // namespace
}  // namespace level10test
