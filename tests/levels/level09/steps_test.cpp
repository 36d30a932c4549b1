// Level 9's routines step by step: each is started by its operation name on the level's own scene
// (its module list swapped for plain modules, so a routine runs alone) and what it does, read from
// the step trace, is checked row for row against the level's tables. Times are sums of the waits.
// The routines level 9 runs through the shared bodies are checked here on level 9's own objects,
// sound slots and numbers.
#include "tests/levels/level09/level09_test_support.h"

namespace level09test {
namespace {

using steptable::kDefault;
using steptable::Step;

// State to set up before a routine starts. A null pimple, as in the rows written {}, means that no
// target is made current, and step is then ignored.
struct Context {
  const char* pimple = nullptr;  // the current target (tool openings of pimple steps, pinches)
  int step = 0;                  // its pinch step
};

// One routine's expectations: what to start, what must be current first, and the trace it must
// leave. op and context.pimple are borrowed pointers (string literals and c_str() of the path
// constants), so the strings behind them must outlive the table and stay unmodified.
struct RoutineSteps {
  const char* op;
  Context context;
  // Each row gives seconds since the routine's start, the verb, the target's scene path or sound
  // slot, and the detail text. All of it is plain text and numbers, so a row stays valid after the
  // scene it was built from is replaced.
  std::vector<Step> rows;
};

// Fixture that builds the expected tables from the loaded scene and replays each routine against
// them. The small helpers turn scene objects and positions into the text that the step trace uses,
// so rows can mix literals with values read from the scene.
class StepsTest : public Level9Test {
 protected:
  steptable::SceneNames names{rt};
  // The chain holds child indexes followed downwards from path: {0, 0} is the first child of the
  // first child. Reordering children in the scene therefore changes which object a row expects.
  std::string kid(std::string_view path, std::initializer_list<size_t> chain) { return names.kid(path, chain); }
  std::string sfx(size_t k) { return names.sfx(k); }
  std::string pos(std::string_view marker) { return names.pos(marker); }
  // Pinch poses are two-dimensional but the trace writes positions with three components, so z is
  // filled with 0: {-92, 414} takes the form "(-92 414 0)", as in the literal rows.
  static std::string xy(Vec2 v) { return steptable::vec({v.x, v.y, 0}); }

  // Runs one routine from a freshly loaded scene, so that tweens, switched objects and moved tools
  // from the routine before cannot leak into its trace.
  void expectRoutine(const RoutineSteps& r) {
    // All routines fail at the same source lines, so the operation name is what tells a reader
    // which one went wrong.
    SCOPED_TRACE(r.op);
    loadPlain();
    // A fatal assertion inside a helper leaves only that helper, so it has to be checked here. The
    // flag holds for the whole test: after one fatal failure, each later routine still loads its
    // scene and then stops at this point.
    if (HasFatalFailure()) return;
    // Has to come after the load, because the target is looked up by path in the scene that is now
    // loaded.
    if (r.context.pimple) makeCurrent(r.context.pimple, r.context.step);
    // The qualifier is needed: inside the class the plain name finds this member function and
    // hides the shared one.
    steptable::expectRoutine(rt, controller(), r.op, r.rows);
  }

  // Builds the whole table. It reads poses, markers and child paths from the scene, so a scene
  // must already be loaded when it is called.
  std::vector<RoutineSteps> routines() {
    const std::string tube = "Tool1_M1/Tube", vacuum = "M2_Tool1", wand = "M2_Tool2_Parent/M2_Tool2", pen = "Tool3_Parent/Pen";
    const std::string cutCap = kid("Tool1_M1", {0, 0}), gelCap = kid("Tool7", {0}), tip = kid(vacuum, {0});
    // These references are used only while the table is being built. Their poses and paths are
    // copied out as text, because the reload before each routine would leave a kept reference
    // pointing at the earlier scene's component.
    PimplePinch& cut = comp<PimplePinch>(kCut);
    PimplePinch& pimple = comp<PimplePinch>(kPimple);
    PimplePinch& lips = comp<PimplePinch>(kLips);
    // Each pinch routine switches its target's childBase on once its tool work is done, for
    // example at 2.88 s for the cut and 3.0 s for the lips. It is dereferenced here, so all three
    // targets need it set in the scene.
    const std::string cutFrames = cut.childBase->path(), pimpleFrames = pimple.childBase->path(),
                      lipFrames = lips.childBase->path();
    // The pimple's children carry over between its steps: child 2 grows during step 0 and is faded
    // out by the wand in step 1, while child 3 is scaled up and faded in step 2.
    auto pimpleKid = [&](size_t k) { return kid(kPimple, {k}); };
    // Operation names must match the registered spelling exactly, "M2_Tool1Animtion" and
    // "Module5tart_fun" included. Times add up from the waits: in M2_Tool2Animation the buzz
    // starts at 0.1, the fades start at 0.7 and last 1.4 s, so the sound stops at 2.1. A later row
    // may cut an earlier tween short: the cut's 20 s fade begins at 1.13 and is overridden at 2.88
    // by one of zero length.
    return {
        {"M1_Tool1_Anim", {kCut.c_str(), 0}, {
            {0.2, "enable", cutCap, "Animation on"},
            {0.2, "clip", cutCap, "Tube_CapOff"},
            {1.75, "clip_stop", cutCap, "Tube_CapOff"},
            {1.75, "enable", cutCap, "Animation off"}}},
        {"M1_Tool1Animation", {kCut.c_str(), 0}, {
            {0, "tween", tube, "position " + xy(cut.CreamPos) + " 0.1 Linear"},
            {0.23, "sound", sfx(10), "sounds/cream_loop"},
            {0.23, "particles", kid(tube, {1}), "on"},
            {1.13, "tween", kid(kCut, {1}), "scale (1.35548 1.236876) 2 Linear"},
            {1.13, "tween", kCut, "SpriteRenderer.alpha 0 20 " + kDefault},
            {2.23, "particles", kid(tube, {1}), "off"},
            {2.88, "sound_stop", sfx(10), "sounds/cream_loop"},
            {2.88, "switch", cutFrames, "on"},
            {2.88, "tween", kCut, "SpriteRenderer.alpha 0 0 Linear"},
            {2.88, "enable", kFace + "FaceCut", "SpriteRenderer off"},
            {4.88, "tween", kid(kFace + "FaceCut", {1}), "SpriteRenderer.alpha 0 1 Linear"}}},
        {"M2_Tool1Animtion", {kPimple.c_str(), 0}, {
            {0, "tween", vacuum, "position " + xy(pimple.PinchPos) + " 0.1 Linear"},
            {0.1, "tween", vacuum, "position " + xy(pimple.PosAnim) + " 0.35 Linear"},
            {0.2, "tween", tip, "position.x 427 0.2 Linear"},
            {0.2, "sound", sfx(9), "sounds/bubble"},
            {0.4, "tween", kPimple, "scale (1.1 1.1) 0.12 InOutSine Pimple_1"},
            {0.4, "sprite", tip, "SpriteRenderer Obj/TipFade"},
            {0.4, "enable", pimpleKid(1), "SpriteRenderer on"},
            {0.4, "tween", pimpleKid(1), "scale (0.8266463 0.7977918) 0.3 Linear"},
            {0.75, "tween", kPimple, "scale (0.8203304 0.85) 0 " + kDefault},
            {0.87, "tween", vacuum, "position " + xy(pimple.PinchBack) + " 0.2 Linear"},
            {0.97, "sprite", tip, "SpriteRenderer Obj/TipFull"},
            // Pimple_PushAnim, run 1.02 s in.
            {1.07, "enable", "PushTool", "Animation on"},
            {1.07, "clip", "PushTool", "PushTool_Press"},
            {1.27, "tween", pimpleKid(1), "scale (0.8266463 0.5584542) 0.6 Linear"},
            {1.57, "tween", pimpleKid(0), "scale (0 0) 0.9 Linear"},
            {1.57, "tween", pimpleKid(2), "scale (1.219021 1.176471) 0.9 Linear"},
            {1.97, "tween", pimpleKid(1), "scale (0.8266463 0.7977918) 0.2 Linear"},
            {2.62, "enable", "PushTool", "Animation off"},
            {2.62, "tween", "PushTool", "worldPosition.x -12 0.4 " + kDefault},
            {2.62, "switch", pimpleFrames, "on"}}},
        {"M2_Tool2Animation", {kPimple.c_str(), 1}, {
            {0.1, "enable", "M2_Tool2_Parent", "Animation on"},
            {0.1, "clip", "M2_Tool2_Parent", "LedWand_Circle"},
            {0.1, "sound", sfx(11), "sounds/buzz"},
            {0.7, "tween", kid(wand, {0}), "SpriteRenderer.alpha 1 1.4 " + kDefault},
            {0.7, "tween", pimpleKid(2), "SpriteRenderer.alpha 0 1.4 " + kDefault},
            {2.1, "sound_stop", sfx(11), "sounds/buzz"},
            {2.1, "clip_stop", "M2_Tool2_Parent", "LedWand_Circle"},
            {2.1, "switch", pimpleFrames, "on"}}},
        {"M7_Tool_Anim", {kPimple.c_str(), 2}, {
            {0.2, "enable", gelCap, "Animation on"},
            {0.2, "clip", gelCap, "Gel_CapOff"},
            {1.75, "clip_stop", gelCap, "Gel_CapOff"},
            {1.75, "enable", gelCap, "Animation off"}}},
        {"M2_Tool3Animation", {kPimple.c_str(), 2}, {
            {0, "tween", "Tool7", "position " + xy(pimple.CreamPos) + " 0.1 Linear"},
            {0.23, "sound", sfx(10), "sounds/cream_loop"},
            {0.23, "particles", kid("Tool7", {1}), "on"},
            {0.84, "tween", pimpleKid(3), "scale (1.7 1.7) 1.1 Linear"},
            {0.84, "tween", kPimple, "SpriteRenderer.alpha 0 1.55 " + kDefault},
            {0.84, "tween", pimpleKid(1), "SpriteRenderer.alpha 0 1.55 " + kDefault},
            {1.34, "particles", kid("Tool7", {1}), "off"},
            {1.99, "sound_stop", sfx(10), "sounds/cream_loop"},
            {1.99, "switch", pimpleFrames, "on"},
            {2.99, "tween", pimpleKid(3), "SpriteRenderer.alpha 0 1.5 " + kDefault}}},
        {"Tool2End_Fun", {}, steptable::advertBreak(0.1)},
        {"Module3Start_fun", {}, {
            {0.8, "switch", kid("Character", {1}), "off"},
            {0.8, "sound", sfx(0), "sounds/whoosh"},
            {0.8, "tween", "Tool3_Parent", "position " + pos("Markers/Tool3_ScenePos") + " 0.4 Linear"}}},
        {"Tool3_StartAnim_fun", {kLips.c_str(), 0}, {
            {0.2, "enable", "Tool3_Parent", "Animation on"},
            {0.2, "clip", "Tool3_Parent", "LipPen_Draw"},
            {1.5, "sound", sfx(1), "sounds/squish"},
            {2.15, "sound_stop", sfx(1), "sounds/squish"},
            {4.15, "enable", "Tool3_Parent", "Animation off"}}},
        {"Tool3Animation", {kLips.c_str(), 0}, {
            {0, "tween", pen, "position " + xy(lips.PinchPos) + " 0.15 Linear"},
            {0.15, "tween", kid(pen, {1}), "scale.y 0.4 0.6 Linear"},
            {0.15, "tween", pen, "position (-92 414 0) 0.6 Linear"},
            {0.95, "tween", kid(pen, {3}), "position (0 206.1 0) 1 Linear"},
            {0.95, "tween", kid(pen, {2}), "scale.y 0 1 Linear"},
            {1.55, "tween", kFace + "UglyLip", "SpriteRenderer.alpha 0 1.2 Linear"},
            {2.4, "tween", pen, "position (-232 272 0) 0.4 InQuart"},
            {2.4, "tween", kid(pen, {1}), "scale.y 1 0.4 InQuart"},
            {3.0, "switch", lipFrames, "on"}}},
        {"Tool4End_Fun", {}, steptable::advertBreak(0.9)},
        {"Module5tart_fun", {}, {
            {0.1, "sound", sfx(0), "sounds/whoosh"},
            {0.1, "tween", "CleaningTool", "position " + pos("Markers/CleaningT_ScenePos") + " 0.4 Linear"},
            {0.65, "enable", "CleaningTool", "Animation on"},
            {0.65, "clip", "CleaningTool", "CleaningTool_Open"},
            {3.65, "switch", kid("CleaningTool", {1}), "off"},
            {3.65, "enable", "CleaningTool", "Animation off"}}},
        {"Module6Start_fun", {}, {
            {0.4, "sound", sfx(0), "sounds/whoosh"},
            {0.4, "tween", "Tool8_Parent", "position " + pos("Markers/Tool8_PosIn") + " 0.4 Linear"},
            {0.88, "enable", "Tool8_Parent", "Animation on"},
            {0.88, "clip", "Tool8_Parent", "MaskBrush_Dip"},
            {3.83, "switch", kid("Tool8_Parent", {1}), "off"},
            {3.83, "enable", "Tool8_Parent", "Animation off"}}},
        {"Tool6End_Fun", {}, steptable::advertBreak(0.1)},
        {"Module7Start_fun", {}, {{1.15, "switch", kFace + "SpaModule6", "off"}}},
        {"Module8Start_fun", {}, {
            {0.65, "sound", sfx(5), "sounds/whoosh_soft"},
            {0.65, "tween", "Tool10_Parent", "position " + pos("Markers/Tool10_PosIn") + " 0.44 Linear"},
            {1.13, "enable", "Tool10_Parent", "Animation on"},
            {1.13, "clip", "Tool10_Parent", "FoamPump"},
            {2.58, "enable", "Tool10_Parent", "Animation off"},
            {2.58, "tween", kid("Tool10_Parent", {1}), "position " + pos(kid("Tool10_Parent", {3})) + " 0.65 OutBack"},
            {3.93, "switch", kid("Tool10_Parent", {1}), "off"}}},
        {"Tool8End_Fun", {}, steptable::advertBreak(0.1)},
        {"Module10Start_fun", {}, {
            {0.8, "sound", sfx(5), "sounds/whoosh_soft"},
            {0.8, "tween", "Tool12_Parent", "position " + pos("Markers/Tool12_PosIn") + " 0.4 Linear"},
            {1.26, "enable", "Tool12_Parent", "Animation on"},
            {1.26, "clip", "Tool12_Parent", "CreamJar_Open"},
            {2.63, "enable", "Tool12_Parent", "Animation off"},
            {2.63, "parent", kid("Tool12_Parent", {0, 0}), "Tool12_Parent"}}},
        {"Tool10End_Fun", {}, steptable::advertBreak(0.1)},
        {"Module12Start_Fun", {}, {
            {0, "sound", sfx(5), "sounds/whoosh_soft"},
            {0, "tween", "Tool14_Parent", "position " + pos("Markers/Tool14_PosIn") + " 0.4 Linear"},
            {0.45, "enable", "Tool14_Parent", "Animation on"},
            {0.45, "clip", "Tool14_Parent", "Mist_Shake"},
            {3.35, "enable", "Tool14_Parent", "Animation off"}}},
    };
  }
};

TEST_F(StepsTest, EachRoutineTakesTheStepsOfItsTable) {
  // This first load exists for routines(), which reads the scene; expectRoutine loads again for
  // itself.
  loadPlain();
  // The table is built once, before the first pass, and the temporary vector lives until the loop
  // ends.
  for (const RoutineSteps& r : routines()) expectRoutine(r);
  // The streamed message is evaluated only when the check fails, so element 0 is not touched while
  // the list is empty.
  EXPECT_TRUE(Trace::recorded("error").empty()) << Trace::recorded("error")[0].dump();
}

}  // namespace
}  // namespace level09test
