// Level 6's routines step by step: each is started by its operation name on the level's own scene
// (its module list swapped for plain modules, so a routine runs alone) and what it does, read from
// the step trace, is checked row for row against the level's tables. Times are sums of the waits.
// The routines level 6 runs as level 1 does are level 1's code and tested there row for row; here
// a few of them run on level 6's own objects and sound slots.
#include "tests/levels/level06/level06_test_support.h"

namespace level06test {
namespace {

using steptable::kDefault;
using steptable::Step;

struct Context {
  const char* pimple = nullptr;    // the current pimple (tool openings of pimple steps, pinches)
  int step = 0;                    // its pinch step
  const char* cardTool = nullptr;  // the first input object of the current card, switched off first
};

struct RoutineSteps {
  const char* op;
  Context context;
  std::vector<Step> rows;
};

class StepsTest : public Level6Test {
 protected:
  steptable::SceneNames names{rt};
  Component& controller() { return *at("Controller").getComponentByTypeName("Face6_Treatment"); }
  std::string kid(std::string_view path, std::initializer_list<size_t> chain) { return names.kid(path, chain); }
  std::string sfx(size_t k) { return names.sfx(k); }
  std::string pos(std::string_view marker) { return names.pos(marker); }
  static std::string xy(Vec2 v) { return steptable::vec({v.x, v.y, 0}); }

  void setContext(const Context& c) {
    if (c.pimple) makeCurrent(c.pimple, c.step);
    if (c.cardTool) {
      cardWithTool(c.cardTool);
      at(c.cardTool).getComponent<MakeupTool>()->setEnabled(false);
    }
  }
  void expectRoutine(const RoutineSteps& r) {
    SCOPED_TRACE(r.op);
    loadPlain();
    if (HasFatalFailure()) return;
    setContext(r.context);
    steptable::expectRoutine(rt, controller(), r.op, r.rows);
  }

  // Level 6's own routines.
  std::vector<RoutineSteps> ownRoutines() {
    const std::string face = "Character/FaceLayers/";
    PimplePinch& circle = pimple("Ch6Circle_1");
    const std::string pen = "M4_Tool4/Pen", bottle = "Tool3_Drops/Bottle";
    const std::string circleFrames = circle.childBase->path(), dropFrames = pimple("Ch6EyeDrop_1").childBase->path();
    return {
        {"Module1StartFunction", {}, {
            {0, "tween", "Character", "position (0 0 0) 0.45 Linear"},
            {0, "tween", "Character", "scale (1.2375 1.2375) 0.45 Linear"},
            {0.56, "sound", sfx(1), "sounds/whoosh"},
            {0.56, "tween", "Tool1Parent", "position " + pos("Markers/tool1StartPos") + " 0.5 " + kDefault}}},
        {"Module4Start_fun", {}, {
            {0.1, "sound", sfx(1), "sounds/whoosh"},
            {0.1, "tween", "M4_Tool4", "position " + pos("Markers/M4_T4ScenePos") + " 0.4 Linear"}}},
        // The opening stops the sound it started, sfx 12.
        {"Tool4_StartAnim_fun", {"Ch6Circle_1", 0}, {
            {0.2, "enable", "M4_Tool4", "Animation on"},
            {0.2, "clip", "M4_Tool4", "SerumPen_Open"},
            {1.5, "sound", sfx(12), "sounds/pop"},
            {2.15, "sound_stop", sfx(12), "sounds/pop"},
            {4.15, "enable", "M4_Tool4", "Animation off"},
            {4.15, "enable", pen, "MakeupTool on"},
            {4.15, "enable", pen, "BoxCollider2D on"}}},
        {"Tool4Animation", {"Ch6Circle_1", 0}, {
            {0, "tween", pen, "position " + xy(circle.PinchPos) + " 0.15 Linear"},
            {0.15, "tween", kid(pen, {1}), "scale.y 0.4 0.6 Linear"},
            {0.15, "tween", pen, "position (141 451 0) 0.6 Linear"},
            {0.95, "tween", kid(pen, {3}), "position (0 206.1 0) 1 Linear"},
            {0.95, "tween", kid(pen, {2}), "scale.y 0 1 Linear"},
            {1.55, "tween", kid("Character", {0, 8}), "SpriteRenderer.alpha 0 1.2 Linear"},
            {2.4, "tween", pen, "position (115 372 0) 0.4 InQuart"},
            {2.4, "tween", kid(pen, {1}), "scale.y 1 0.4 InQuart"},
            {3.0, "switch", circleFrames, "on"}}},
        {"Tool3_StartAnim_fun", {"Ch6EyeDrop_1", 0}, {
            {0.2, "enable", kid("Tool3_Drops", {0, 1}), "Animation on"},
            {0.2, "clip", kid("Tool3_Drops", {0, 1}), "Drops_Ready"},
            {2.03, "enable", kid("Tool3_Drops", {0, 1}), "Animation off"},
            {2.03, "enable", bottle, "MakeupTool on"},
            {2.03, "enable", bottle, "BoxCollider2D on"}}},
        {"Tool3_Drops_Animatin", {"Ch6EyeDrop_1", 0}, {
            {0.2, "enable", kid("Tool3_Drops", {0}), "Animation on"},
            {0.2, "clip", kid("Tool3_Drops", {0}), "Drops_Squeeze"},
            {1.6, "sound", sfx(11), "sounds/drops"},
            {2.0, "clip_stop", kid("Tool3_Drops", {0}), "Drops_Squeeze"},
            {2.0, "enable", kid("Tool3_Drops", {0}), "Animation off"},
            {2.0, "tween", face + "EyeRedness", "SpriteRenderer.alpha 0 1 " + kDefault},
            {2.1, "switch", dropFrames, "on"}}},
    };
  }

  // Level 1's routines on level 6's objects and sound slots.
  std::vector<RoutineSteps> templateRoutines() {
    return {
        {"Module2EndFun", {}, steptable::advertBreak(0.1)},
        {"Module5StartFun", {}, steptable::advertBreak(0.1)},
        {"Module6EndFun", {}, steptable::advertBreak(0.1)},
        {"Module8EndFun", {}, steptable::advertBreak(0.1)},
        {"SpaModule3Fun", {}, {{1.05, "switch", "Character/FaceLayers/SpaModule5", "off"}}},
        {"Module11Start_Fun", {nullptr, 0, "Tool3_MU"}, {
            {0, "sound", sfx(9), "sounds/whoosh_soft"},
            {0, "tween", "Tool3_MU", "position " + pos("Markers/Tool3_MU_ScenePos") + " 0.4 Linear"},
            {0.45, "enable", "Tool3_MU", "Animation on"},
            {1.87, "enable", "Tool3_MU", "Animation off"},
            {1.87, "parent", kid("Tool3_MU", {0, 0}), "Tool3_MU"},
            {1.92, "enable", "Tool3_MU", "MakeupTool on"}}},
        {"Module13Start_Fun", {nullptr, 0, "Tool5_MU"}, {
            {0, "sound", sfx(9), "sounds/whoosh_soft"},
            {0, "tween", "Tool5_MU", "position " + pos("Markers/Tool5_MU_ScenePos") + " 0.4 Linear"},
            {0.45, "enable", "Tool5_MU", "Animation on"},
            {3.35, "enable", "Tool5_MU", "Animation off"},
            {3.35, "enable", "Tool5_MU", "MakeupTool on"}}},
        {"Tool1StartAnim", {"Ch6SpotA_1", 1}, {
            {0.5, "enable", "Tool1Parent/Tool2Holder/Tool2", "MakeupTool on"},
            {0.5, "enable", "Tool1Parent/Tool2Holder/Tool2", "BoxCollider2D on"}}},
        // The pipette loads level 6's own controller for the pimple.
        {"Tool2Animation", {"Ch6SpotA_2", 1}, {
            {0.1, "enable", "Tool1Parent/Tool2Holder", "Animator on"},
            {0.1, "sound", sfx(3), "sounds/foam_loop"},
            {2.1, "sound_stop", sfx(3), "sounds/foam_loop"},
            {2.1, "enable", "Tool1Parent/Tool2Holder", "Animator off"}}},
    };
  }
};

TEST_F(StepsTest, EachOwnRoutineTakesTheStepsOfItsTable) {
  loadPlain();
  for (const RoutineSteps& r : ownRoutines()) expectRoutine(r);
  EXPECT_TRUE(Trace::recorded("error").empty()) << Trace::recorded("error")[0].dump();
}

TEST_F(StepsTest, LevelOnesRoutinesRunOnLevelSixsObjects) {
  loadPlain();
  for (const RoutineSteps& r : templateRoutines()) expectRoutine(r);
  EXPECT_TRUE(Trace::recorded("error").empty()) << Trace::recorded("error")[0].dump();
}

}  // namespace
}  // namespace level06test
