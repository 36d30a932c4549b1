// Level 3's routines step by step: each is started by its operation name on the level's own scene
// (its module list swapped for plain modules, so a routine runs alone) and what it does, read from
// the step trace, is checked row for row against the level's tables. Times are sums of the waits.
#include "pipeline/makeup_tool.h"
#include "pipeline/modules_control.h"
#include "pipeline/pimple_pinch.h"
#include "tests/levels/level03/level03_test_support.h"

namespace level03test {
namespace {

using steptable::kDefault;
using steptable::Step;

// How a routine finds the level when it is called.
struct Context {
  const char* pimple = nullptr;    // the current pimple (tool openings of pimple steps, pinches)
  int step = 0;                    // its pinch step
  const char* cardTool = nullptr;  // the first input object of the current card, switched off first
  const char* shown = nullptr;     // an object the routine finds switched on (the tray it takes away)
};

struct RoutineSteps {
  const char* op;
  Context context;
  std::vector<Step> rows;
};

class StepsTest : public Level3Test {
 protected:
  steptable::SceneNames names{rt};
  std::string kid(std::string_view path, std::initializer_list<size_t> chain) { return names.kid(path, chain); }
  std::string sfx(size_t k) { return names.sfx(k); }
  std::string pos(std::string_view marker) { return names.pos(marker); }
  static std::string xy(Vec2 v) { return steptable::vec({v.x, v.y, 0}); }
  std::string posXY(std::string_view marker) { return xy(at(marker).transform().localPosition.xy()); }
  std::string toolOf(std::string_view pimple, int step) { return pimple3(pimple).pinchAnimation.at(size_t(step)).pinchTool->path(); }

  void setContext(const Context& c) {
    if (c.shown) at(c.shown).setActive(true);
    if (c.pimple) makeCurrent(c.pimple, c.step);
    if (c.cardTool) cardWithOffTool(c.cardTool);
  }

  void expectRoutine(const RoutineSteps& r) {
    SCOPED_TRACE(r.op);
    loadPlain();
    if (HasFatalFailure()) return;
    setContext(r.context);
    steptable::expectRoutine(rt, levelController(), r.op, r.rows);
  }

  // The shampoo bottle's table: three squeezes across the head, the zoom, the brush to its place.
  std::vector<Step> bottleRows() {
    const std::string b = "HairKit/ShampooBtl", pump = kid(b, {1}), drop = kid(b, {2});
    const std::string drops = "FaceObj/FaceLayers/DropObj", brush = "HairKit/ShampooBrush";
    std::vector<Step> rows = {
        {0.27, "sound", sfx(0), "sounds/whoosh"},
        {0.27, "tween", b, "position (246 1229 0) 0.3 Linear"},
        {0.57, "tween", b, "rotation 24.2 0.24 Linear"},
    };
    // Each squeeze: the pump goes down, the nozzle drop swells, the pump comes up as the drop shoots.
    struct Squeeze {
      double at;
      Vec2 shot;
    };
    for (const Squeeze& s : {Squeeze{0.81, {-245, 415}}, Squeeze{1.54, {-203, 411}}, Squeeze{2.27, {-235, 401}}}) {
      rows.push_back({s.at, "sound", sfx(1), "sounds/squish"});
      rows.push_back({s.at, "tween", pump, "position.y 448 0.13 Linear"});
      rows.push_back({s.at + 0.13, "tween", drop, "scale (1.006671 1.006671) 0.13 Linear"});
      rows.push_back({s.at + 0.26, "tween", pump, "position.y 486.9 0.3 Linear"});
      rows.push_back({s.at + 0.26, "tween", drop, "position " + xy(s.shot) + " 0.15 Linear"});
      rows.push_back({s.at + 0.41, "tween", drop, "scale (0 0) 0 " + kDefault});
    }
    std::vector<Step> more = {
        {1.22, "tween", drop, "position (-177.5 516.7 0) 0 " + kDefault},
        {1.22, "tween", kid(drops, {0}), "scale (1.108608 1.108608) 0.4 Linear"},
        {1.32, "tween", b, "position (440 1146 0) 0.22 InQuart"},
        {1.95, "tween", drop, "position (-176.6 558 0) 0 " + kDefault},
        {1.95, "tween", kid(drops, {2}), "scale (1.108608 1.108608) 0.4 Linear"},
        {2.05, "tween", b, "position (-36 1140 0) 0.22 InQuart"},
        {2.68, "tween", kid(drops, {1}), "scale (0.9722452 0.9722452) 0.4 Linear"},
        {2.68, "tween", b, "rotation 0 0.15 Linear"},
        {2.88, "sound", sfx(0), "sounds/whoosh"},
        {2.88, "tween", b, "position (1119 1140 0) 0.4 OutBack"},
        // HairTool1Start_Wait
        {3.28, "switch", b, "off"},
        {3.28, "tween", "FaceObj", "position (-0.07 1.159 0) 0.35 Linear"},
        {3.28, "tween", "FaceObj", "scale (0.6886453 0.6886453) 0.35 Linear"},
        {3.63, "tween", brush, "position " + pos(kid("HairKit", {2})) + " 0.3 OutBack"},
        {3.98, "enable", brush, "MakeupTool on"},
    };
    rows.insert(rows.end(), more.begin(), more.end());
    return rows;
  }

  // The level's tables, row for row (built on a loaded scene: rows name marker positions).
  std::vector<RoutineSteps> tables() {
    loadPlain();
    std::vector<RoutineSteps> t = {
        {"HairTool1Anim_fun", {nullptr, 0, "HairKit/ShampooBrush"}, bottleRows()},
        {"HairDirt_fun", {}, {
            {0, "enable", "FaceObj/FaceLayers/Module1/HairDirt_Obj", "Animation on"},
            {0, "clip", "FaceObj/FaceLayers/Module1/HairDirt_Obj", "HairDirt_Show"}}},
        {"Module2Start_fun", {}, {
            {1.25, "switch", "FaceObj/FaceLayers/DropObj", "off"},
            {1.25, "switch", "FaceObj/FaceLayers/Module1", "off"},
            {1.49, "particles", kid("ShowerHair_Tool", {0}), "on"}}},
        {"Module2End_fun", {}, {
            {0.2, "switch", kid("ShowerHair_Tool", {0}), "off"}}},
        {"Module4End_fun", {nullptr, 0, nullptr, "Table"}, {
            {0, "switch", "Table", "off"}}},
        {"Module5Start_fun", {}, steptable::advertBreak(0.2)},
        {"Module6Start_fun", {}, {
            {1.15, "switch", "FaceObj/FaceLayers/SpaModule5", "off"}}},
        {"Module6End_fun", {}, steptable::advertBreak(0.2)},
        {"Module8End_fun", {}, steptable::advertBreak(0.2)},
        {"Module10Start_fun", {nullptr, 0, "MU_Tool3"}, {
            {0.8, "sound", sfx(5), "sounds/whoosh_soft"},
            {0.8, "tween", "MU_Tool3", "position " + pos("Markers/MU_Tool3_In") + " 0.4 Linear"},
            {1.26, "enable", "MU_Tool3", "Animation on"},
            {1.26, "clip", "MU_Tool3", "Gloss_Open"},
            {2.63, "enable", "MU_Tool3", "Animation off"},
            {2.63, "parent", kid("MU_Tool3", {0, 0}), "MU_Tool3"}}},
        {"SpaM1_Animfun", {nullptr, 0, "SpaTool_1"}, {
            {0.1, "enable", "SpaTool_1", "Animation on"},
            {0.1, "clip", "SpaTool_1", "SpaTool1_Scoop"},
            {3.1, "tween", kid("SpaTool_1", {1}), "position " + posXY(kid("SpaTool_1", {3})) + " 0.8 OutBack"},
            {3.47, "enable", "SpaTool_1", "Animation off"},
            {3.47, "enable", "SpaTool_1", "MakeupTool on"},
            {3.97, "switch", kid("SpaTool_1", {1}), "off"}}},
        {"SpaM3_Animfun", {nullptr, 0, "SpaTool_3"}, {
            {0.1, "enable", "SpaTool_3", "Animation on"},
            {0.1, "clip", "SpaTool_3", "SpaTool3_Fill"},
            {1.55, "enable", "SpaTool_3", "Animation off"},
            {1.55, "tween", kid("SpaTool_3", {1}), "position " + posXY(kid("SpaTool_3", {3})) + " 0.65 OutBack"},
            {1.9, "enable", "SpaTool_3", "MakeupTool on"},
            {2.4, "switch", kid("SpaTool_3", {1}), "off"}}},
        {"M4_Tool2_Anim", {"Pimple_1", 1}, {
            {0.2, "enable", kid("Table/M4_Tool2", {0, 0}), "Animation on"},
            {0.2, "clip", kid("Table/M4_Tool2", {0, 0}), "GelCap_Pop"},
            {1.75, "clip_stop", kid("Table/M4_Tool2", {0, 0}), "GelCap_Pop"},
            {1.75, "enable", kid("Table/M4_Tool2", {0, 0}), "Animation off"},
            {1.75, "enable", "Table/M4_Tool2", "MakeupTool on"}}},
    };
    // Module 3's end: the break, then the tray comes up 1.05 s after it.
    {
      std::vector<Step> rows = steptable::advertBreak(0.2);
      rows.push_back({0.2 + 6.56 + 1.05, "switch", "Table", "on"});
      t.push_back({"Module3End_fun", {}, rows});
    }
    // M4Tool1Anim: pimple 1's plug drawn out and carried off by Tool5_Anim.
    {
      PimplePinch& pp = pimple3("Pimple_1");
      std::string tool = toolOf("Pimple_1", 0), h = holderPath("Pimple_1"), p = pimplePath("Pimple_1");
      std::string part = kid(p, {0});
      std::vector<Step> rows = {
          {0, "tween", tool, "position " + xy(pp.PinchPos) + " 0.1 Linear"},
          {0.12, "tween", tool, "position " + xy(pp.PosAnim) + " 0.4 Linear"},
          {0.52, "sound", sfx(3), "sounds/pop"},
          {0.52, "tween", kid(h, {3}), "scale (0.5934034 0.5934034) 0.3 Linear"},
          {0.92, "tween", tool, "position " + xy(pp.PinchBack) + " 0.2 Linear"},
          {0.92, "tween", "Tool5_Anim", "position.x -10 0 Linear"},
          {1.17, "enable", "Tool5_Anim", "SpriteRenderer on"},
          {1.17, "enable", "Tool5_Anim", "Animation on"},
          {1.17, "clip", "Tool5_Anim", "Face3_Pimple_1"},
          {1.47, "tween", h, "scale.y 0.7 0.3 Linear"},
          {1.67, "tween", kid(h, {2}), "SpriteRenderer.alpha 0 0.85 Linear"},
          {1.67, "enable", part, "SpriteRenderer on"},
          {2.35, "tween", h, "scale.y 1.254 0.3 Linear"},
          {3.15, "parent", part, "Tool5_Anim"},
          {3.5, "enable", "Tool5_Anim", "SpriteRenderer off"},
          {3.5, "parent", "Tool5_Anim/" + at(part).name, "ChildObj"}};
      for (size_t k = 0; k < 4; ++k) rows.push_back({1.79 + 0.12 * double(k), "enable", kid(part, {k}), "SpriteRenderer on"});
      t.push_back({"M4Tool1Anim", {"Pimple_1", 0}, rows});
    }
    // M4Tool2Anim: the gel with sparkles, on pimple 2's second step.
    {
      PimplePinch& pp = pimple3("Pimple_2");
      std::string tool = toolOf("Pimple_2", 1), h = holderPath("Pimple_2"), p = pimplePath("Pimple_2");
      t.push_back({"M4Tool2Anim", {"Pimple_2", 1}, {
          {0, "tween", tool, "position " + xy(pp.CreamPos) + " 0.1 Linear"},
          {0.23, "particles", kid(tool, {1}), "on"},
          {0.23, "sound", sfx(4), "sounds/spray"},
          {0.84, "tween", kid(h, {4}), "scale (0.2 0.2) 1.1 Linear"},
          {0.84, "tween", p, "SpriteRenderer.alpha 0 1.55 " + kDefault},
          {0.84, "tween", kid(h, {3}), "SpriteRenderer.alpha 0 1.55 " + kDefault},
          {1.34, "particles", kid(tool, {1}), "off"},
          {1.99, "sound_stop", sfx(4), "sounds/spray"},
          {2.39, "tween", kid(h, {4}), "SpriteRenderer.alpha 0 1.1 " + kDefault}}});
    }
    return t;
  }
};

TEST_F(StepsTest, EachRoutineTakesTheStepsOfItsTable) {
  for (const RoutineSteps& r : tables()) expectRoutine(r);
  EXPECT_TRUE(Trace::recorded("error").empty()) << Trace::recorded("error")[0].dump();
}

}  // namespace
}  // namespace level03test
