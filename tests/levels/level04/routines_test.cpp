// Level 4's routines on the level's own scene, its module list swapped for plain modules so that
// each routine can be started alone and its hand-back timed on game time.
#include "engine/fx/animation.h"
#include "engine/input/collider.h"
#include "engine/render/canvas.h"
#include "engine/render/sprite_renderer.h"
#include "engine/render/ui_image.h"
#include "pipeline/makeup_tool.h"
#include "pipeline/pimple_pinch.h"
#include "tests/levels/level04/level04_test_support.h"

namespace level04test {
namespace {

class RoutinesTest : public LevelRuntime {
 protected:
  void SetUp() override {
    LevelRuntime::SetUp();
    // Plain modules: the first zooms (so a CheckZoomIn shows as the sequencer's zoom routine).
    ASSERT_TRUE(loadEdited("Face4_Treatment", [](json& doc) {
      json plain = json::array();
      for (int i = 0; i < 16; ++i)
        plain.push_back({{"moduleType", "None"}, {"haveZoom", true}, {"character", "#/Character"},
                         {"characterScale", {0.85, 0.85}}, {"charcterPosition", {0, -2.82}}});
      for (auto& o : doc["objects"])
        if (o.value("name", "") == "Modules") o["components"][0]["makeUpModules"] = plain;
    }));
    quietTargets();
    runFor(2.0);  // the first module's zoom has run out
    mc = ModulesControl::instance.get();
    ASSERT_NE(mc, nullptr);
    ASSERT_EQ(mc->runningRoutines(), 0u);
  }

  // As during a pinch animation, no target takes contacts while a tool plays over it (a finished
  // pinch switches them back on).
  void quietTargets() {
    for (PimplePinch* p : rt.findObjectsOfType<PimplePinch>(true)) p->gameObject().getComponent<Collider>()->setEnabled(false);
  }

  void call(const std::string& op) { callLevel(op); }
  void makeCurrent(std::string_view path) { LevelTest::makeCurrent(pimple(path)); }

  ModulesControl* mc = nullptr;
};

// What each routine hands back and when, after it is called.
enum class Back { ZoomIn, NextModule, ToolOn, Pinched };
struct HandBack {
  const char* op;
  double at;
  Back back;
  const char* pimple;  // the current target, for tool openings and pinch animations
  const char* tool;    // the tool switched on, for openings
};

const HandBack kHandBacks[] = {
    {"Module1Start_fun", 0.55, Back::ZoomIn, nullptr, nullptr},
    {"Tool3End_Fun", 0.6 + 6.56 + 0.87, Back::NextModule, nullptr, nullptr},
    {"Module6EndFun", 0.6 + 6.56 + 0.75, Back::NextModule, nullptr, nullptr},
    {"Module8Start_fun", 0.1 + 6.56 + 0.3 + 0.48 + 3.1, Back::ZoomIn, nullptr, nullptr},
    {"Module9Start_fun", 0.1, Back::ZoomIn, nullptr, nullptr},
    {"Module10Start_fun", 0.65 + 0.48 + 1.45 + 0.35, Back::ZoomIn, nullptr, nullptr},
    {"Module11Start_fun", 0.6 + 6.56 + 0.1, Back::ZoomIn, nullptr, nullptr},
    {"Module11EndFun", 0.75, Back::NextModule, nullptr, nullptr},
    {"Module13EndFun", 0.6 + 6.56 + 0.8, Back::NextModule, nullptr, nullptr},
    {"Module15Start_Fun", 0.45 + 2.9 + 0.03, Back::ZoomIn, nullptr, nullptr},
    {"Tool1_StartAnim_fun", 4.15, Back::ToolOn, "EyeInjury_Obj/Injury", "Tool1/Head"},
    {"Tool2_StartAnim_fun", 6.35, Back::ToolOn, "EyeInjury_Obj/Cut", "Tool2/Pad"},
    {"Tool4_StartAnim_fun", 2.03, Back::ToolOn, "EyeInjury_Obj/Bruise", "Tool4/Tube"},
    {"Tool6_StartAnim_fun", 1.89, Back::ToolOn, "EyeInjury_Obj/Swelling", "Tool6"},
    {"MU_Tool2_StartAnim", 3.12, Back::ToolOn, nullptr, "EyeShadowKit/Tool2_MU"},
    {"Tool1Animation", 2.95, Back::Pinched, "EyeInjury_Obj/Injury", nullptr},
    {"Tool2Animatin", 2.4, Back::Pinched, "AllergyObj/Allergy", nullptr},
    {"Tool4Animatin", 2.1, Back::Pinched, "EyeInjury_Obj/Bruise", nullptr},
    {"Tool5Animation", 4.22, Back::Pinched, "MedicineDrp_Obj/MedicineDrops", nullptr},
    {"Tool6Animation", 2.05, Back::Pinched, "EyeInjury_Obj/Swelling", nullptr},
    {"Tool7Animation", 1.4, Back::Pinched, "BandageObj/Bandage_1", nullptr},
    // Last: it removes the injury objects the rows above treat.
    {"Tool7End_Fun", 3.1, Back::NextModule, nullptr, nullptr},
};

TEST_F(RoutinesTest, EachRoutineHandsBackWhenItsStepsHaveRun) {
  for (const HandBack& h : kHandBacks) {
    SCOPED_TRACE(h.op);
    std::function<bool()> handedBack;
    switch (h.back) {
      case Back::ZoomIn:
        handedBack = [this] { return mc->runningRoutines() > 0; };
        break;
      case Back::NextModule: {
        int from = mc->scratchNum;
        handedBack = [this, from] { return mc->scratchNum == from + 1; };
        break;
      }
      case Back::ToolOn: {
        if (h.pimple) makeCurrent(h.pimple);
        if (!h.pimple) cardWithTool(h.tool);
        auto* tool = at(h.tool).getComponent<MakeupTool>();
        tool->setEnabled(false);
        handedBack = [tool] { return tool->enabled(); };
        break;
      }
      case Back::Pinched: {
        makeCurrent(h.pimple);
        PimplePinch* p = &pimple(h.pimple);
        handedBack = [p] { return p->runningRoutines() > 0; };
        break;
      }
    }
    quietTargets();
    call(h.op);
    expectAt(h.at, handedBack, std::string(h.op) + " handing back");
    runFor(12);  // let its tweens, zooms and later steps run out before the next routine
  }
}

// The bandage grows to its drawn size only on the two bandage places; anything else keeps its scale.
TEST_F(RoutinesTest, Tool7AnimationScalesTheOverlayByTargetName) {
  struct Case {
    const char* target;
    Vec2 scale;
  };
  const Case cases[] = {
      {"BandageObj/Bandage_1", {2.224223f, 2.224223f}},
      {"BandageObj/Bandage_2", {1.388618f, 1.490622f}},
      {"EyeInjury_Obj/Thorn_1", {1, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    PimplePinch& p = pimple(c.target);
    GameObject& overlay = *p.childBase;
    Vec2 before = overlay.transform().localScale;
    makeCurrent(c.target);
    GameObject& plaster = at("Tool7/Plaster");
    double t0 = now();
    bool hiddenAtStart = !overlay.activeSelf();
    Vec2 atPinch, landed;
    bool shownAtPinch = false;
    probe(t0 + 0.45 + 1e-6, [&] {
      atPinch = plaster.transform().localPosition.xy();
      shownAtPinch = overlay.activeSelf() && overlay.getComponent<SpriteRenderer>()->enabled();
    });
    probe(t0 + 1.05 + 1e-6, [&] { landed = overlay.transform().localScale; });
    quietTargets();
    call("Tool7Animation");
    runFor(3);
    if (std::string(c.target).find("Bandage") != std::string::npos) {
      EXPECT_TRUE(hiddenAtStart);
      EXPECT_FLOAT_EQ(landed.x, c.scale.x);
      EXPECT_FLOAT_EQ(landed.y, c.scale.y);
      // On the face the bandage ends at its drawn size: the target's scale undoes the tween's.
      EXPECT_NEAR(overlay.transform().lossyScale().x / comp<Face4_Treatment>("Controller").FaceObj->transform().localScale.x, 1, 1e-4);
    } else {
      EXPECT_EQ(landed.x, before.x);
      EXPECT_EQ(landed.y, before.y);
    }
    EXPECT_TRUE(shownAtPinch);
    EXPECT_NEAR(atPinch.x, p.PinchPos.x, 1e-5);
    EXPECT_NEAR(atPinch.y, p.PinchPos.y, 1e-5);
    EXPECT_EQ(plaster.transform().localPosition.xy(), at("Tool7").child(1)->transform().localPosition.xy());
  }
}

// The dim is full when the injuries go, and the sequencer gets the level back 3.1 s after the call.
TEST_F(RoutinesTest, Tool7EndRemovesTheInjuriesUnderAFullDimAndHandsBackAfterThreeSeconds) {
  auto& dim = comp<UiImage>("LevelFrame/DimScreen");
  std::vector<GameObject*> injuries = {&at("Character/FaceLayers/EyeInjury_Obj"), &at("Character/FaceLayers/BandageObj"),
                                       &at("Character/FaceLayers/MedicineDrp_Obj"), &at("Character/FaceLayers/AllergyObj")};
  double t0 = now();
  int module = mc->scratchNum;
  float alphaAtRemoval = -1, alphaAtHandBack = -1;
  bool presentJustBefore = true, goneAt = false;
  probe(t0 + 1.0 - 1e-6, [&] { presentJustBefore = std::all_of(injuries.begin(), injuries.end(), [](GameObject* o) { return o->activeSelf(); }); });
  probe(t0 + 1.0 + 1e-6, [&] {
    goneAt = std::none_of(injuries.begin(), injuries.end(), [](GameObject* o) { return o->activeSelf(); });
    alphaAtRemoval = dim.color.a;
  });
  probe(t0 + 3.1 + 1e-6, [&] { alphaAtHandBack = dim.color.a; });
  call("Tool7End_Fun");
  EXPECT_EQ(dim.color.a, 0);
  runFor(3.2);
  EXPECT_TRUE(presentJustBefore);
  EXPECT_TRUE(goneAt);
  EXPECT_FLOAT_EQ(alphaAtRemoval, 1);
  EXPECT_FLOAT_EQ(alphaAtHandBack, 0);
  EXPECT_EQ(mc->scratchNum, module + 1);
  auto begins = Trace::recorded("module_begin");
  ASSERT_FALSE(begins.empty());
  EXPECT_NEAR(begins.back()["t"].get<double>() - t0, 3.1, 1e-6);
}

// Module 8 waits for its advert break and the spa tool's whole opening before the zoom-in.
TEST_F(RoutinesTest, Module8HandsBackOnlyAfterItsBreakAndTheSpaToolsOpening) {
  GameObject& kit = at("Tool1_Spa");
  GameObject& bowl = *kit.child(1);
  auto* clip = kit.getComponent<Animation>();
  GameObject& loading = at("LevelFrame/LoadingObj");
  double t0 = now();
  const double handBack = 0.1 + 6.56 + 0.1 + 0.2 + 0.48 + 3.1;
  bool overlayGoneBeforeTool = false, bowlAtHandBack = true, clipOnDuring = false, clipOffAfter = false;
  Vec3 kitWhenPlaying;
  probe(t0 + 0.1 + 6.56 + 0.3 - 1e-6, [&] { overlayGoneBeforeTool = !loading.activeSelf(); });
  probe(t0 + 0.1 + 6.56 + 0.3 + 0.48 + 1e-6, [&] {
    clipOnDuring = clip->enabled() && clip->isPlaying();
    kitWhenPlaying = kit.transform().localPosition;
  });
  probe(t0 + handBack - 1e-6, [&] { EXPECT_EQ(mc->runningRoutines(), 0u); });
  probe(t0 + handBack + 1e-6, [&] {
    bowlAtHandBack = bowl.activeSelf();
    clipOffAfter = !clip->enabled();
    EXPECT_EQ(mc->runningRoutines(), 1u);
  });
  call("Module8Start_fun");
  runFor(handBack + 0.2);
  EXPECT_TRUE(overlayGoneBeforeTool);
  EXPECT_TRUE(clipOnDuring);
  EXPECT_EQ(kitWhenPlaying, level().Tool1_ScenePos->transform().localPosition);
  EXPECT_FALSE(bowlAtHandBack);
  EXPECT_TRUE(clipOffAfter);
  // Its advert break asked for the interstitial of scene index 4 at 6.1 s.
  bool asked = false;
  for (auto& e : Trace::recorded("ad"))
    if (std::abs(e["t"].get<double>() - (t0 + 0.1 + 6.0)) < 1e-6) asked = true;
  EXPECT_TRUE(asked);
}

// The antiseptic's last fade belongs to whichever target is current 0.3 s after the hand-back.
TEST_F(RoutinesTest, Tool2LastFadeActsOnTheTargetTreatedNext) {
  PimplePinch& cut = pimple("EyeInjury_Obj/Cut");
  PimplePinch& allergy = pimple("AllergyObj/Allergy");
  auto* cutSprite = cut.gameObject().getComponent<SpriteRenderer>();
  auto* allergySprite = allergy.gameObject().getComponent<SpriteRenderer>();
  allergySprite->color.a = 0.8f;
  makeCurrent("EyeInjury_Obj/Cut");
  double t0 = now();
  probe(t0 + 2.5, [&] { makeCurrent("AllergyObj/Allergy"); });
  call("Tool2Animatin");
  runFor(4.2);
  EXPECT_FLOAT_EQ(cutSprite->color.a, 1);
  EXPECT_FLOAT_EQ(allergySprite->color.a, 0);
}

// Before its module's card exists the blush routine has no current tool to switch on; the card
// the lipstick's module left is not its module's either.
TEST_F(RoutinesTest, Module15SwitchesOnTheCurrentCardsToolOrNothing) {
  auto* lipstick = at("Tool4_MU").getComponent<MakeupTool>();
  ModulesControl::manager.reset();
  call("Module15Start_Fun");
  runFor(3.5);
  EXPECT_FALSE(lipstick->enabled());
  EXPECT_FALSE(at("Tool5_MU").getComponent<Animation>()->enabled());
  EXPECT_EQ(at("Tool5_MU").transform().localPosition, level().Tool5_MU_ScenePos->transform().localPosition);

  runFor(3);
  earlierCardWithTool("Tool4_MU");
  call("Module15Start_Fun");
  runFor(3.5);
  EXPECT_FALSE(lipstick->enabled()) << "an earlier module's tool";

  runFor(3);
  cardWithTool("Tool4_MU");
  double t0 = now();
  bool offBefore = false, onAt = false;
  probe(t0 + 3.35 - 1e-6, [&] { offBefore = !lipstick->enabled(); });
  probe(t0 + 3.35 + 1e-6, [&] { onAt = lipstick->enabled(); });
  call("Module15Start_Fun");
  runFor(3.5);
  EXPECT_TRUE(offBefore);
  EXPECT_TRUE(onAt);
}

// A finger that presses anywhere on most of a tool picks it up.
TEST_F(RoutinesTest, EveryToolIsPickedUpWhereItIsDrawn) {
  ASSERT_TRUE(loadLevel());
  for (auto& g : toolGrips(rt)) {
    EXPECT_GE(g.covered, 0.7f) << g.tool << ": only this share of what is drawn of it picks it up";
  }
}

}  // namespace
}  // namespace level04test
