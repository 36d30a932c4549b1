// Level 1's routines step by step: each is started by its operation name on the level's own scene
// (its module list swapped for plain modules, so a routine runs alone) and what it does, read from
// the step trace, is checked row for row against the level's tables. Times are sums of the waits.
#include "tests/levels/level01/level01_test_support.h"

namespace level01test {
namespace {

using steptable::kDefault;
using steptable::Step;

// The state a routine expects to find when it is called by hand. A default Context, written {},
// leaves the freshly loaded scene as it is: setContext skips the pimple part when pimple is null
// and the card part when cardTool is null.
struct Context {
  const char* pimple = nullptr;    // the current pimple (tool openings of pimple steps, pinches)
  int step = 0;                    // its pinch step
  const char* cardTool = nullptr;  // the first input object of the current card, switched off first
  bool pulled = false;             // the pimple's child 0 has been taken away by the step before
};

struct RoutineSteps {
  const char* op;
  Context context;
  std::vector<Step> rows;
};

// Builds the tables from the loaded scene and then runs each routine against its own. The row
// builders read paths, names and marker positions from live objects, so the scene has to be loaded
// and still untouched by any routine when they are called.
class StepsTest : public Level1Test {
 protected:
  // Can be initialised from rt here because rt belongs to a base class, and bases are constructed
  // before this member.
  steptable::SceneNames names{rt};
  // Returned as a plain Component because routines are called by operation name. The result is
  // dereferenced unchecked, so a scene with a Controller must be loaded first.
  Component& controller() { return *at("Controller").getComponentByTypeName("ModulesManage"); }
  std::string kid(std::string_view path, std::initializer_list<size_t> chain) { return names.kid(path, chain); }
  std::string sfx(size_t k) { return names.sfx(k); }
  std::string pos(std::string_view marker) { return names.pos(marker); }
  // Writes a 2D position with z as 0, so it compares as text with the three-part positions in the
  // rows.
  static std::string xy(Vec2 v) { return steptable::vec({v.x, v.y, 0}); }
  std::string posXY(std::string_view path) { return xy(at(path).transform().localPosition.xy()); }
  // Follows the same naming rule as pimple() but yields only the path, without touching the scene.
  // The letter at index 7 picks the group: "Ch1SpotB_2" gives
  // "Character/FaceLayers/PimplesB/Ch1SpotB_2". A name shorter than seven characters makes substr
  // throw.
  static std::string pimplePath(std::string_view name) {
    std::string n(name);
    return "Character/FaceLayers/Pimples" + n.substr(7, 1) + "/" + n;
  }
  // The path of the tool a pimple wants at a pinch step. The step is the same zero-based index
  // that makeCurrent stores in count, so a table must use one number for both; at() throws if the
  // pimple has no such step.
  std::string toolOf(std::string_view name, int step) { return pimple(name).pinchAnimation.at(size_t(step)).pinchTool->path(); }

  // Has to run after the scene is loaded, since it changes live objects and leaves a reference to
  // one of them as the current pimple.
  void setContext(const Context& c) {
    if (c.pimple) {
      // Puts child 0 where the pull or wipe of the step before leaves it, under ChildObj. The
      // remaining children each move up one index, which is what the routine under test will find.
      if (c.pulled) pimple(c.pimple).gameObject().child(0)->setParent(&at("ChildObj"), true);
      makeCurrent(c.pimple, c.step);
    }
    if (c.cardTool) {
      cardWithTool(c.cardTool);
      // The tables of card tools end with a "MakeupTool on" row or have one near their end, so the
      // tool has to be off beforehand for the routine to be what turns it on.
      at(c.cardTool).getComponent<MakeupTool>()->setEnabled(false);
    }
  }
  // Loads the scene anew for each routine, so objects moved, reparented or hidden by the one
  // before cannot affect this one. The rows survive the reload because they name objects by path
  // and do not point at them.
  void expectRoutine(const RoutineSteps& r) {
    SCOPED_TRACE(r.op);
    loadPlain();
    // An ASSERT that fails inside loadPlain returns only from loadPlain, so the failure is checked
    // here before any object is looked up. It stays set for the rest of the test, so the routines
    // after it stop here as well.
    if (HasFatalFailure()) return;
    setContext(r.context);
    steptable::expectRoutine(rt, controller(), r.op, r.rows);
  }

  // Start and end routines of the modules. In the two makeup tool starts the tool slides for 0.4
  // s, its clip begins at 0.45, and the Animation goes off no later than the MakeupTool comes on.
  // A "parent" row names the object by its path before the move, which is why the mascara's part
  // is still written as a grandchild of Tool3_MU.
  std::vector<RoutineSteps> moduleRoutines() {
    return {
        {"Module1StartFunction", {}, {
            {0.1, "sound", sfx(2), "sounds/whoosh"},
            {0.1, "tween", "Tool1Parent", "position " + pos("Markers/tool1StartPos") + " 0.5 " + kDefault}}},
        {"Module2EndFun", {}, steptable::advertBreak(0.1)},
        {"Module5StartFun", {}, steptable::advertBreak(0.1)},
        {"Module6EndFun", {}, steptable::advertBreak(0.1)},
        {"Module8EndFun", {}, steptable::advertBreak(0.1)},
        {"SpaModule3Fun", {}, {{1.05, "switch", "Character/FaceLayers/SpaModule5", "off"}}},
        {"ModuleEndPimple", {}, {{0.1, "tween", "Table", "position.y -14.86 0.3 Linear"}}},
        {"Module11Start_Fun", {nullptr, 0, "Tool3_MU"}, {
            {0, "sound", sfx(9), "sounds/whoosh_soft"},
            {0, "tween", "Tool3_MU", "position " + pos("Markers/Tool3_MU_ScenePos") + " 0.4 Linear"},
            {0.45, "enable", "Tool3_MU", "Animation on"},
            {0.45, "clip", "Tool3_MU", "Mascara_Open"},
            {1.87, "enable", "Tool3_MU", "Animation off"},
            {1.87, "parent", kid("Tool3_MU", {0, 0}), "Tool3_MU"},
            {1.92, "enable", "Tool3_MU", "MakeupTool on"}}},
        {"Module13Start_Fun", {nullptr, 0, "Tool5_MU"}, {
            {0, "sound", sfx(9), "sounds/whoosh_soft"},
            {0, "tween", "Tool5_MU", "position " + pos("Markers/Tool5_MU_ScenePos") + " 0.4 Linear"},
            {0.45, "enable", "Tool5_MU", "Animation on"},
            {0.45, "clip", "Tool5_MU", "Blush_Dip"},
            {3.35, "enable", "Tool5_MU", "Animation off"},
            {3.35, "enable", "Tool5_MU", "MakeupTool on"}}},
    };
  }

  // Routines that open or load a tool before it can be used. In both spa routines child 1 flies to
  // the place of its sibling, child 3, and is switched off 0.5 s after the MakeupTool comes on:
  // 3.67 + 0.5 = 4.17 for SpaTool_2 and 1.9 + 0.5 = 2.4 for SpaTool_4. The pimple contexts matter
  // for the last two, which are started at pinch steps 2 and 1.
  std::vector<RoutineSteps> openings() {
    return {
        {"MU_Tool2_StartAnim", {nullptr, 0, "EyeShadowKit/Tool2_MU"}, {
            {0, "tween", "EyeShadowKit/Tool2_MU", "position " + pos("EyeShadowKit/Tool2_MU_ScenePos") + " 0.4 Linear"},
            {0.4, "enable", "EyeShadowKit/Tool2_MU", "Animation on"},
            {0.4, "clip", "EyeShadowKit/Tool2_MU", "ShadowBrush_Dip"},
            {3.0, "enable", "EyeShadowKit/Tool2_MU", "Animation off"},
            {3.12, "enable", "EyeShadowKit/Tool2_MU", "MakeupTool on"}}},
        {"SpaM1_Animfun", {nullptr, 0, "SpaTool_2"}, {
            {0.1, "enable", "SpaTool_2", "Animation on"},
            {0.1, "clip", "SpaTool_2", "SpaTool4_Foam"},
            {3.3, "tween", kid("SpaTool_2", {1}), "position " + posXY(kid("SpaTool_2", {3})) + " 0.5 OutBack"},
            {3.67, "enable", "SpaTool_2", "Animation off"},
            {3.67, "enable", "SpaTool_2", "MakeupTool on"},
            {4.17, "switch", kid("SpaTool_2", {1}), "off"}}},
        {"SpaM4_Animfun", {nullptr, 0, "SpaTool_4"}, {
            {0.1, "enable", "SpaTool_4", "Animation on"},
            {0.1, "clip", "SpaTool_4", "FanBrush_Serum"},
            {1.55, "enable", "SpaTool_4", "Animation off"},
            {1.55, "tween", kid("SpaTool_4", {1}), "position " + posXY(kid("SpaTool_4", {3})) + " 0.6 OutBack"},
            {1.9, "enable", "SpaTool_4", "MakeupTool on"},
            {2.4, "switch", kid("SpaTool_4", {1}), "off"}}},
        {"M1_Tool3_Anim", {"Ch1SpotA_1", 2}, {
            {0.2, "enable", kid("Tool1Parent/M1_Tool3", {0, 0}), "Animation on"},
            {0.2, "clip", kid("Tool1Parent/M1_Tool3", {0, 0}), "Tool4_CapPop"},
            {1.75, "clip_stop", kid("Tool1Parent/M1_Tool3", {0, 0}), "Tool4_CapPop"},
            {1.75, "enable", kid("Tool1Parent/M1_Tool3", {0, 0}), "Animation off"},
            {1.75, "enable", "Tool1Parent/M1_Tool3", "MakeupTool on"},
            {1.75, "enable", "Tool1Parent/M1_Tool3", "BoxCollider2D on"}}},
        // The pinch tool comes on with its collider (a tool without one never touches a pimple).
        {"Tool1StartAnim", {"Ch1SpotA_1", 1}, {
            {0.5, "enable", "Tool1Parent/Tool2Holder/Tool2", "MakeupTool on"},
            {0.5, "enable", "Tool1Parent/Tool2Holder/Tool2", "BoxCollider2D on"}}},
    };
  }

  // Tool1Animtion on pimple A1, then Pimple_PushAnim from 1.02 s.
  RoutineSteps tool1() {
    PimplePinch& p = pimple("Ch1SpotA_1");
    // The tool comes from step 0, matching the context below, and tip is the tool's own child 0,
    // whose sprite is swapped at 0.4 and swapped again at 0.97.
    std::string tool = toolOf("Ch1SpotA_1", 0), tip = kid(tool, {0}), pp = pimplePath("Ch1SpotA_1");
    std::string pus = kid(pp, {1}), ring = kid(pp, {0}), over = p.childBase->path();
    // Start of the second routine; its rows are written as offsets from here, so its clip is
    // expected at 1.02 + 0.05 = 1.07 s. If the first routine's waits change, this one number moves
    // all of them.
    const double push = 1.02;
    return {"Tool1Animtion", {"Ch1SpotA_1", 0}, {
        {0, "tween", tool, "position " + xy(p.PinchPos) + " 0.1 Linear"},
        {0.1, "tween", tool, "position " + xy(p.PosAnim) + " 0.25 Linear"},
        {0.2, "tween", tip, "position.x 427 0.2 Linear"},
        {0.2, "sound", sfx(1), "sounds/buzz"},
        {0.4, "tween", pp, "scale (1.3 1.3) 0.09 InOutSine Ch1SpotA_1"},
        {0.4, "sprite", tip, "SpriteRenderer Obj/TipFade"},
        {0.4, "enable", pus, "SpriteRenderer on"},
        {0.4, "tween", pus, "scale (1.1 1.1) 0.3 Linear"},
        {0.75, "tween", pp, "scale (1.1623 1.1623) 0 " + kDefault},
        {0.87, "tween", tool, "position " + xy(p.PinchBack) + " 0.2 Linear"},
        {0.97, "sprite", tip, "SpriteRenderer Obj/TipFull"},
        {push + 0.05, "enable", "ToolAnim_Obj", "Animation on"},
        {push + 0.05, "clip", "ToolAnim_Obj", "Push_Ch1SpotA_1"},
        {push + 0.65, "tween", pus, "scale.y 0.6914 0.3 Linear"},
        {push + 0.8, "switch", over, "on"},
        {push + 0.8, "tween", over, "scale (1.13 1.13) 0.4 Linear"},
        {push + 0.95, "tween", pus, "scale.y 1.1 0.2 Linear"},
        {push + 1.3, "enable", "ToolAnim_Obj", "Animation off"},
        {push + 1.3, "tween", "ToolAnim_Obj", "worldPosition.x -10.84 0.4 " + kDefault},
        {push + 1.3, "tween", ring, "SpriteRenderer.value 0 0.8 OutQuad " + at(ring).name}}};
  }

  RoutineSteps tool2() {
    PimplePinch& p = pimple("Ch1SpotA_2");
    // The Animator sits on the tool's parent, while the alpha that fades in belongs to the tool's
    // child 0. Both fades start at 0.7 and last 1.4 s, so they end at 2.1, just when the sound
    // stops and the Animator goes off.
    std::string tool = toolOf("Ch1SpotA_2", 1), holder = at(tool).parent()->path();
    return {"Tool2Animation", {"Ch1SpotA_2", 1}, {
        {0.1, "enable", holder, "Animator on"},
        {0.1, "sound", sfx(3), "sounds/foam_loop"},
        {0.7, "tween", kid(tool, {0}), "SpriteRenderer.alpha 1 1.4 " + kDefault},
        {0.7, "tween", p.childBase->path(), "SpriteRenderer.alpha 0 1.4 " + kDefault},
        {2.1, "sound_stop", sfx(3), "sounds/foam_loop"},
        {2.1, "enable", holder, "Animator off"}}};
  }

  // What differs between the four cream routines; their shared times are in cream(). One child,
  // grown, is scaled up and fades last, and the children in faded go together with the pimple
  // itself.
  struct Cream {
    const char* op;
    const char* pimple;
    int step;
    size_t grown;
    // Used for both x and y.
    double scale;
    std::vector<size_t> faded;  // children as the scene builds them
    // Adds a turn of the tool to a fixed angle at time 0 with no duration.
    bool turn;
    bool pulled;  // child 0 went with the step before, so the routine's indices are one lower
  };
  // The pimple and its faded children take 1.55 s from 0.84, so they are gone at 2.39, when the
  // grown child starts its own fade of 1.1 s. Indices are resolved on the untouched scene even for
  // a pulled pimple: for Ch1SpotC_1 grown is 4 here, while the routine, run after child 0 has
  // left, finds that object as child 3.
  RoutineSteps cream(const Cream& c) {
    PimplePinch& pp = pimple(c.pimple);
    std::string tool = toolOf(c.pimple, c.step), p = pimplePath(c.pimple);
    std::vector<Step> rows = {
        {0, "tween", tool, "position " + xy(pp.CreamPos) + " 0.1 Linear"},
        {0.23, "sound", sfx(0), "sounds/cream"},
        {0.23, "particles", kid(tool, {1}), "on"},
        {0.84, "tween", kid(p, {c.grown}), "scale " + steptable::vec({c.scale, c.scale}) + " 1.1 Linear"},
        {0.84, "tween", p, "SpriteRenderer.alpha 0 1.55 " + kDefault},
        {1.34, "particles", kid(tool, {1}), "off"},
        {1.99, "sound_stop", sfx(0), "sounds/cream"},
        {2.39, "tween", kid(p, {c.grown}), "SpriteRenderer.alpha 0 1.1 " + kDefault}};
    // Added after later rows, so the list is not in time order; each row carries its own time.
    for (size_t k : c.faded) rows.push_back({0.84, "tween", kid(p, {k}), "SpriteRenderer.alpha 0 1.55 " + kDefault});
    if (c.turn) rows.push_back({0, "tween", tool, "rotation -76.827 0 " + kDefault});
    // Passing pulled on makes setContext take child 0 away after the reload, once these paths have
    // been worked out.
    return {c.op, {c.pimple, c.step, nullptr, c.pulled}, rows};
  }

  // M2Tool1Anim on pimple B1 (number 1): the head change and the tray.
  RoutineSteps m2tool1() {
    PimplePinch& pp = pimple("Ch1SpotB_1");
    std::string tool = toolOf("Ch1SpotB_1", 0), p = pimplePath("Ch1SpotB_1");
    // The fresh head is the first one in the holder, and the old head is the tool's child 2. The
    // paths are taken before anything moves: head is still under Table until 2.35 and old is on
    // the tool until 3.25. The stages follow on from each other, for instance 1.8 + 0.55 = 2.35
    // for screwing on the fresh head and 2.6 + 0.25 = 2.85 for the tray sliding in.
    std::string heads = kid("Table", {1}), head = kid("Table", {1, 0}), old = kid(tool, {2});
    const char* tray = "TraySpace/TrayObj";
    return {"M2Tool1Anim", {"Ch1SpotB_1", 0}, {
        {0, "tween", tool, "position " + xy(pp.PinchPos) + " 0.1 Linear"},
        {0.1, "enable", kid(p, {0}), "SpriteRenderer off"},
        {0.1, "switch", head, "on"},
        {0.1, "enable", tool, "Animation on"},
        {0.1, "clip", tool, "M2_Tool1_Twist"},
        {0.7, "enable", tool, "Animation off"},
        {0.7, "tween", kid(p, {1}), "scale (0.85 0.85) 0.15 InOutSine Ch1SpotB_1_Anim"},
        {0.7, "sound", sfx(5), "sounds/squish"},
        {0.7, "tween", tool, "rotation -57.828 0.3 Linear"},
        {1.6, "sound_stop", sfx(5), "sounds/squish"},
        {1.6, "tween", head, "position (18.4 947.9 0) 0 " + kDefault},
        {1.8, "tween", tool, "position " + xy(pp.PinchBack) + " 0.55 Linear"},
        {1.8, "tween", head, "scale.x 1.304176 0.55 Linear"},
        {2.35, "parent", head, tool},
        {2.35, "tween", old, "scale.x 0.8449987 0.25 InElastic"},
        {2.35, "sound", sfx(6), "sounds/pop_small"},
        {2.35, "tween", old, "position (-337.7 -49.2 0) 0.25 InElastic"},
        {2.6, "sound", sfx(2), "sounds/whoosh"},
        {2.6, "tween", tray, "position (-1103 -54 0) 0 " + kDefault},
        {2.6, "enable", tray, "SpriteRenderer on"},
        {2.6, "tween", tray, "position (-46 -54 0) 0.25 Linear"},
        {2.85, "tween", tool, "rotation -21.804 0.25 Linear"},
        {3.1, "tween", old, "position (-334 -55 0) 0.15 Linear"},
        {3.1, "tween", old, "rotation 0 0.15 Linear"},
        {3.25, "parent", old, tray},
        {3.31, "tween", tray, "position.x -1057 0.2 Linear"},
        {3.51, "enable", tray, "SpriteRenderer off"},
        {3.51, "enable", kid(tray, {0}), "SpriteRenderer off"}}};
  }

  // M3Tool1Anim on pimple C2 (number 2), then TuserFun(2) from 1.4 s.
  RoutineSteps m3tool1() {
    PimplePinch& pp = pimple("Ch1SpotC_2");
    // The plug is child 0 of the pimple only until the tweezers take it at t + 0.59. From then on
    // its path begins with "TuserObj/", so the last two rows build the path from its name.
    std::string tool = toolOf("Ch1SpotC_2", 0), p = pimplePath("Ch1SpotC_2"), plug = kid(p, {0});
    // Base time of the tweezers' rows. The slide takes 0.3 s, the clip starts at t + 0.31, and at
    // t + 1.09 the arms and the plug are hidden and the plug goes to ChildObj.
    const double t = 1.0;
    return {"M3Tool1Anim", {"Ch1SpotC_2", 0}, {
        {0, "tween", tool, "position " + xy(pp.PinchPos) + " 0.1 Linear"},
        {0.1, "tween", tool, "position " + xy(pp.PosAnim) + " 0.4 Linear"},
        {0.2, "tween", p, "scale.y 0.55 0.5 Linear"},
        {0.3, "sound", sfx(7), "sounds/squish"},
        {0.4, "tween", plug, "scale (1.023451 1.223984) 0.6 Linear"},
        {0.7, "tween", p, "scale.y 1.119477 0.3 Linear"},
        {1.0, "enable", kid(p, {1}), "SpriteRenderer on"},
        {1.0, "enable", kid(p, {3}), "SpriteRenderer on"},
        {1.0, "enable", kid(p, {2}), "SpriteRenderer off"},
        {1.0, "tween", tool, "position " + xy(pp.PinchBack) + " 0.2 Linear"},
        {t, "sound", sfx(8), "sounds/tweezers"},
        {t, "tween", "TuserObj", "position (-10.19 -8.13 0) 0 " + kDefault},
        {t, "enable", kid("TuserObj", {0}), "SpriteRenderer on"},
        {t, "enable", kid("TuserObj", {1}), "SpriteRenderer on"},
        {t, "tween", "TuserObj", "position (3.1 -8.13 0) 0.3 Linear"},
        {t + 0.31, "enable", "TuserObj", "Animation on"},
        {t + 0.31, "clip", "TuserObj", "Ch1SpotC_2_Anim"},
        {t + 0.59, "parent", plug, "TuserObj"},
        {t + 1.09, "enable", "TuserObj", "Animation off"},
        {t + 1.09, "enable", kid("TuserObj", {0}), "SpriteRenderer off"},
        {t + 1.09, "enable", kid("TuserObj", {1}), "SpriteRenderer off"},
        {t + 1.09, "enable", "TuserObj/" + at(plug).name, "SpriteRenderer off"},
        {t + 1.09, "parent", "TuserObj/" + at(plug).name, "ChildObj"}}};
  }

  // M4Tool1Anim on pimple D1: its pus wiped away on Tool5_Anim.
  RoutineSteps m4tool1() {
    PimplePinch& pp = pimple("Ch1SpotD_1");
    // The pus starts as the pimple's child 0 and is handed to Tool5_Anim at 3.13, so the row at
    // 3.48 names it by its new path. Once it is under ChildObj the pimple has one child fewer,
    // which is the state the cream table for Ch1SpotD_2 sets up with pulled.
    std::string tool = toolOf("Ch1SpotD_1", 0), p = pimplePath("Ch1SpotD_1"), pus = kid(p, {0});
    std::vector<Step> rows = {
        {0, "tween", tool, "position " + xy(pp.PinchPos) + " 0.1 Linear"},
        {0.1, "tween", tool, "position " + xy(pp.PosAnim) + " 0.4 Linear"},
        {0.3, "sound", sfx(4), "sounds/pop"},
        {0.5, "tween", kid(p, {2}), "scale (0.352031 0.3657465) 0.3 Linear"},
        {0.9, "tween", tool, "position " + xy(pp.PinchBack) + " 0.2 Linear"},
        {0.9, "tween", "Tool5_Anim", "position.x -10 0 " + kDefault},
        {1.15, "enable", "Tool5_Anim", "SpriteRenderer on"},
        {1.15, "enable", "Tool5_Anim", "Animation on"},
        {1.15, "clip", "Tool5_Anim", "Ch1SpotD_1_Anim"},
        {1.45, "tween", p, "scale (1.4602 1.295927) 0.3 Linear"},
        {1.65, "tween", kid(p, {1}), "SpriteRenderer.alpha 0 0.85 " + kDefault},
        {1.65, "enable", pus, "SpriteRenderer on"},
        {2.33, "tween", p, "scale (1.4602 1.4602) 0.1 Linear"},
        {3.13, "parent", pus, "Tool5_Anim"},
        {3.48, "enable", "Tool5_Anim", "SpriteRenderer off"},
        {3.48, "parent", "Tool5_Anim/" + at(pus).name, "ChildObj"}};
    // The four parts of the pus appear one after another, 0.12 s apart: at 1.77, 1.89, 2.01 and
    // 2.13, all before the pus changes parent at 3.13.
    for (size_t k = 0; k < 4; ++k) rows.push_back({1.77 + 0.12 * double(k), "enable", kid(pus, {k}), "SpriteRenderer on"});
    return {"M4Tool1Anim", {"Ch1SpotD_1", 0}, rows};
  }

  // Collects every table on one fresh load. No routine has run yet, so child indices and positions
  // are those the scene was built with.
  std::vector<RoutineSteps> tables() {
    loadPlain();
    std::vector<RoutineSteps> t = moduleRoutines();
    for (auto& r : openings()) t.push_back(r);
    t.push_back(tool1());
    t.push_back(tool2());
    // The cream steps: after a part has been pulled away, the pimple's children have moved up.
    for (const Cream& c : {Cream{"Tool3Animation", "Ch1SpotA_1", 2, 2, 0.27, {1}, true, false},
                           Cream{"M2Tool2Anim", "Ch1SpotB_2", 1, 2, 0.2144356, {1}, false, false},
                           Cream{"M3Tool2Anim", "Ch1SpotC_1", 1, 4, 0.1887368, {2, 1, 3}, false, true},
                           Cream{"M4Tool2Anim", "Ch1SpotD_2", 1, 3, 0.1262467, {2}, false, true}})
      t.push_back(cream(c));
    t.push_back(m2tool1());
    t.push_back(m3tool1());
    t.push_back(m4tool1());
    return t;
  }
};

TEST_F(StepsTest, EachRoutineTakesTheStepsOfItsTable) {
  // tables() is evaluated once, before the first pass of the loop, and its result lives until the
  // loop ends. Calling it again between routines would read a scene that a routine has already
  // changed.
  for (const RoutineSteps& r : tables()) expectRoutine(r);
  // The first error is read only if the expectation fails, so indexing an empty list cannot happen
  // here.
  EXPECT_TRUE(Trace::recorded("error").empty()) << Trace::recorded("error")[0].dump();
}

}  // namespace
}  // namespace level01test
