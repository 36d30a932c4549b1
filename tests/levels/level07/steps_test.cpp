// Level 7's routines step by step: each is started by its operation name on the level's own scene
// (its module list swapped for plain modules, so a routine runs alone) and what it does, read from
// the step trace, is checked row for row against the level's tables. Times are sums of the waits.
#include "pipeline/makeup_tool.h"
#include "pipeline/modules_control.h"
#include "pipeline/pimple_pinch.h"
#include "tests/levels/level07/level07_test_support.h"

namespace level07test {
namespace {

using steptable::kDefault;
using steptable::Step;

// How a routine finds the level when it is called.
struct Context {
  // Empty means no pimple is made current, and step is then ignored; the card routines pass "" and
  // 0 only to reach cardTool.
  std::string pimple;              // path of the current pimple (tool openings of pimple steps, pinches)
  int step = 0;                    // its pinch step
  // Null skips the card set-up. When it is set, the tool starts switched off, so a later
  // "MakeupTool on" row, such as SpaTool_1's at 3.47 s, is the routine's own doing.
  const char* cardTool = nullptr;  // the first input object of the current card, switched off first
};

// One routine's table. Row times are seconds from the call of op, not from the previous row. It
// holds names, paths and numbers rather than scene objects, so it stays usable after the scene it
// was built on is replaced.
struct RoutineSteps {
  const char* op;
  Context context;
  std::vector<Step> rows;
};

class StepsTest : public Level7Test {
 protected:
  steptable::SceneNames names{rt};
  // The chain is child indices from path downwards, so {0, 0} is the first child of the first
  // child. Reordering siblings in the scene therefore changes which object a row names.
  std::string kid(std::string_view path, std::initializer_list<size_t> chain) { return names.kid(path, chain); }
  std::string sfx(size_t k) { return names.sfx(k); }
  std::string pos(std::string_view marker) { return names.pos(marker); }
  // Fixes z at 0, for moves whose target is a 2D point such as PinchPos.
  static std::string xy(Vec2 v) { return steptable::vec({v.x, v.y, 0}); }
  // Unlike pos, drops the marker's own z before writing the position.
  std::string posXY(std::string_view marker) { return xy(at(marker).transform().localPosition.xy()); }
  // Reads the tool from the pinch step itself, so the table follows the scene's wiring; at()
  // throws if the pimple has no such step.
  std::string toolOf(const std::string& pimple, int step) {
    return comp<PimplePinch>(pimple).pinchAnimation.at(size_t(step)).pinchTool->path();
  }

  // Reloads the scene for every routine, because each one moves, fades or reparents objects the
  // next would otherwise find changed. The context must be set after that load, which replaces the
  // objects it touches.
  void expectRoutine(const RoutineSteps& r) {
    SCOPED_TRACE(r.op);
    loadPlain();
    // A failed ASSERT inside loadPlain only leaves that helper, so the failure has to be checked
    // here before the scene is used.
    if (HasFatalFailure()) return;
    if (!r.context.pimple.empty()) makeCurrentAt(r.context.pimple, r.context.step);
    if (r.context.cardTool) cardWithOffTool(r.context.cardTool);
    // Qualified because this member has the same name and would hide the namespace's function.
    steptable::expectRoutine(rt, levelController(), r.op, r.rows);
  }

  // Takes only the wait before the break. The wait after it, 0.1 s for Module1End_fun or 0.57 s
  // for Module3End_fun, is covered by the end-routine test in edge_cases_test.cpp.
  std::vector<Step> breakThen(double before) { return steptable::advertBreak(before); }

  // The level's tables, row for row (built on a loaded scene: rows name marker positions).
  std::vector<RoutineSteps> tables() {
    loadPlain();
    const std::string face = kLayers, pen = "FC_Tool4/Pen", eye = eyeBagPath();
    // Rows that start on another's end must move together when a wait changes. In M4Tool2Anim the
    // eye bag fades from 0.84 s for 1.55 s, and child 2's fade begins at 0.84 + 1.55 = 2.39. The
    // SpaTool_1, SpaTool_3 and FC_Tool1 openings switch child 1 off 0.5 s after handing the tool
    // over, as in 3.47 + 0.5 = 3.97.
    std::vector<RoutineSteps> t = {
        {"Module1End_fun", {}, breakThen(0.2)},
        {"Module2End_fun", {}, {{0.2, "enable", kid(face, {0}), "SpriteRenderer off"}}},
        {"Module3End_fun", {}, breakThen(0.1)},
        {"Module4Start_fun", {}, {
            {0.1, "sound", sfx(0), "sounds/whoosh"},
            {0.1, "tween", "FC_Tool4", "position " + pos("Markers/FC_Tool4_PosIn") + " 0.4 Linear"}}},
        {"Tool4_StartAnim_fun", {eye, 0}, {
            {0.2, "enable", "FC_Tool4", "Animation on"},
            {0.2, "clip", "FC_Tool4", "SerumPen_Open"},
            {1.5, "sound", sfx(6), "sounds/buzz"},
            {2.15, "sound_stop", sfx(6), "sounds/buzz"},
            {4.15, "enable", "FC_Tool4", "Animation off"},
            {4.15, "enable", pen, "MakeupTool on"}}},
        {"Tool4Animation", {eye, 0}, {
            {0, "tween", pen, "position " + xy(comp<PimplePinch>(eye).PinchPos) + " 0.15 Linear"},
            {0.15, "tween", kid(pen, {1}), "scale.y 0.4 0.6 Linear"},
            {0.15, "tween", pen, "position (-102 605 0) 0.6 Linear"},
            {0.95, "tween", kid(pen, {3}), "position (0 206.1 0) 1 Linear"},
            {0.95, "tween", kid(pen, {2}), "scale.y 0 1 Linear"},
            {1.55, "tween", kid(face, {7}), "SpriteRenderer.alpha 0 1.2 Linear"},
            {2.4, "tween", kid(pen, {3}), "position (0 -197 0) 0.6 InQuart"},
            {2.4, "tween", kid(pen, {1}), "scale.y 1 0.6 InQuart"},
            {2.4, "tween", pen, "position (-225 473 0) 0.8 InQuart"}}},
        {"M4_Tool2_Anim", {eye, 1}, {
            {0.2, "enable", kid("M4_Tool2", {0, 0}), "Animation on"},
            {0.2, "clip", kid("M4_Tool2", {0, 0}), "GelCap_Pop"},
            {1.75, "clip_stop", kid("M4_Tool2", {0, 0}), "GelCap_Pop"},
            {1.75, "enable", kid("M4_Tool2", {0, 0}), "Animation off"},
            {1.75, "enable", "M4_Tool2", "MakeupTool on"}}},
        {"M4Tool2Anim", {eye, 1}, {
            {0, "tween", "M4_Tool2", "position " + xy(comp<PimplePinch>(eye).CreamPos) + " 0.1 Linear"},
            {0.23, "particles", kid("M4_Tool2", {1}), "on"},
            {0.23, "sound", sfx(4), "sounds/spray"},
            {0.84, "tween", kid(eye, {2}), "scale (0.2165978 0.2165978) 1.1 Linear"},
            {0.84, "tween", eye, "SpriteRenderer.alpha 0 1.55 " + kDefault},
            {0.84, "tween", kid(eye, {0}), "SpriteRenderer.alpha 0 1.55 " + kDefault},
            {0.84, "tween", kid(eye, {1}), "SpriteRenderer.alpha 0 1.55 " + kDefault},
            {1.34, "particles", kid("M4_Tool2", {1}), "off"},
            {1.99, "sound_stop", sfx(4), "sounds/spray"},
            {2.39, "tween", kid(eye, {2}), "SpriteRenderer.alpha 0 1.1 " + kDefault}}},
        {"Module5End_fun", {}, breakThen(0.1)},
        {"Module6Start_fun", {}, {{1.15, "switch", face + "/SpaModule5", "off"}}},
        {"Module8End_fun", {}, breakThen(0.1)},
        {"Module10Start_fun", {"", 0, "MU_Tool3"}, {
            {0.8, "sound", sfx(5), "sounds/whoosh_soft"},
            {0.8, "tween", "MU_Tool3", "position " + pos("Markers/MU_Tool3_In") + " 0.4 Linear"},
            {1.26, "enable", "MU_Tool3", "Animation on"},
            {1.26, "clip", "MU_Tool3", "Gloss_Open"},
            {2.63, "enable", "MU_Tool3", "Animation off"},
            {2.63, "parent", kid("MU_Tool3", {0, 0}), "MU_Tool3"}}},
        {"SpaM1_Animfun", {"", 0, "SpaTool_1"}, {
            {0.1, "enable", "SpaTool_1", "Animation on"},
            {0.1, "clip", "SpaTool_1", "SpaTool1_Scoop"},
            {3.1, "tween", kid("SpaTool_1", {1}), "position " + posXY(kid("SpaTool_1", {3})) + " 0.8 OutBack"},
            {3.47, "enable", "SpaTool_1", "Animation off"},
            {3.47, "enable", "SpaTool_1", "MakeupTool on"},
            {3.97, "switch", kid("SpaTool_1", {1}), "off"}}},
        {"SpaM3_Animfun", {"", 0, "SpaTool_3"}, {
            {0.1, "enable", "SpaTool_3", "Animation on"},
            {0.1, "clip", "SpaTool_3", "SpaTool3_Fill"},
            {1.55, "enable", "SpaTool_3", "Animation off"},
            {1.55, "tween", kid("SpaTool_3", {1}), "position " + posXY(kid("SpaTool_3", {3})) + " 0.65 OutBack"},
            {1.9, "enable", "SpaTool_3", "MakeupTool on"},
            {2.4, "switch", kid("SpaTool_3", {1}), "off"}}},
        {"FC_Tool1_Animfun", {"", 0, "FC_Tool1"}, {
            {0.4, "enable", "FC_Tool1", "Animation on"},
            {0.4, "clip", "FC_Tool1", "FoamBrush_Open"},
            {2.65, "enable", "FC_Tool1", "MakeupTool on"},
            {3.15, "switch", kid("FC_Tool1", {1}), "off"}}},
    };
    // M1Tool1Anim: pimple 2's plug drawn out and carried off by Tool5_Anim.
    {
      // The plug is child 0 only until it is reparented at 3.15 s, which shifts its siblings down.
      // The paths are taken now, before anything runs, and the last row using child 1 of the
      // pimple is at 2.35 s.
      const std::string p = pimplePath("Pimple_2"), h = holderPath("Pimple_2"), tool = toolOf(p, 0), part = kid(p, {0});
      PimplePinch& pp = comp<PimplePinch>(p);
      // The final parent row names the plug under Tool5_Anim because its path changed at 3.15 s.
      // Child 1 of p is stretched while child 1 of the holder h, the mark, is faded, so the two
      // must not be swapped.
      std::vector<Step> rows = {
          {0, "tween", tool, "position " + xy(pp.PinchPos) + " 0.1 Linear"},
          {0.12, "tween", tool, "position " + xy(pp.PosAnim) + " 0.4 Linear"},
          {0.52, "sound", sfx(3), "sounds/pop"},
          {0.52, "tween", kid(p, {2}), "scale (0.8847212 0.8847212) 0.3 Linear"},
          {0.92, "tween", tool, "position " + xy(pp.PinchBack) + " 0.2 Linear"},
          {0.92, "tween", "Tool5_Anim", "position.x -10 0 Linear"},
          {1.17, "enable", "Tool5_Anim", "SpriteRenderer on"},
          {1.17, "enable", "Tool5_Anim", "Animation on"},
          {1.17, "clip", "Tool5_Anim", "Face7_Pimple_2"},
          {1.47, "tween", kid(p, {1}), "scale.y 1.25 0.3 Linear"},
          {1.67, "tween", kid(h, {1}), "SpriteRenderer.alpha 0 0.85 Linear"},
          {1.67, "enable", part, "SpriteRenderer on"},
          {2.35, "tween", kid(p, {1}), "scale.y 1.618255 0.3 Linear"},
          {3.15, "parent", part, "Tool5_Anim"},
          {3.5, "enable", "Tool5_Anim", "SpriteRenderer off"},
          {3.5, "parent", "Tool5_Anim/" + at(part).name, "ChildObj"}};
      // The plug's four children come on one after another at 1.79, 1.91, 2.03 and 2.15 s, after
      // the plug itself at 1.67. They are appended last, so this table is not in time order.
      for (size_t k = 0; k < 4; ++k) rows.push_back({1.79 + 0.12 * double(k), "enable", kid(part, {k}), "SpriteRenderer on"});
      // Step 0 must match the step given to toolOf above, or the rows would name another step's
      // tool.
      t.push_back({"M1Tool1Anim", {p, 0}, rows});
    }
    return t;
  }
};

TEST_F(StepsTest, EachRoutineTakesTheStepsOfItsTable) {
  // The tables are all built once, before the first routine runs, so the positions in them come
  // from an untouched scene.
  for (const RoutineSteps& r : tables()) expectRoutine(r);
  // The streamed message is evaluated only when the check fails, so entry 0 is read only if an
  // error was recorded.
  EXPECT_TRUE(Trace::recorded("error").empty()) << Trace::recorded("error")[0].dump();
}

}  // namespace
}  // namespace level07test
