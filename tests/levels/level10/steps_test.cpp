// Level 10's routines step by step: each is started by its operation name on the level's own scene
// (its module list swapped for plain modules, so a routine runs alone) and what it does, read from
// the step trace, is checked row for row against the level's tables. Times are sums of the waits;
// an advert break lasts 6.56 s. The routines level 10 runs through the shared bodies are checked
// here on level 10's own objects, sound slots and numbers.
#include "tests/levels/level10/level10_test_support.h"

namespace level10test {
namespace {

using steptable::kDefault;
using steptable::Step;

// Rows that follow an advert break are written as the routine's own waits plus this constant, so
// in Module3EndFun the fade at 0.3 + 6.56 is due at 6.86 s and the face layers go off at 1.3 +
// 6.56 = 7.86 s.
constexpr double kBreak = 6.56;

// What a routine needs in place before it starts alone, since the routines that would normally run
// before it are skipped. A default-constructed value means the freshly loaded scene is enough. The
// pointers are not owned: they must refer to literals or to strings that outlive the table.
struct Context {
  const char* pimple = nullptr;    // the current target (tool openings of pinch steps, pinches)
  // Read only when `pimple` is set; M3Tool1Anim runs as step 0 of the splinter and M3_Tool2_Anim
  // as step 1.
  int step = 0;                    // its pinch step
  // Null leaves the scene's card alone. The tool starts switched off so that the routine's own
  // "MakeupTool on" row, such as the one at 3.47 s for SpaTool_4, is a real change of state.
  const char* cardTool = nullptr;  // the first input object of the current card, switched off first
  // Empty means nothing is shown first. It stands in for the preceding routine: Module2EndFun
  // switches BandageHint on, and Apply_Bandage then expects to switch it off.
  std::string shown;               // an object shown first (active, its sprite on), as the level left it
};

struct RoutineSteps {
  std::string op;
  Context context;
  // Times count in seconds from the start of the routine. The rows need not be in time order,
  // because `withBreak` appends the break's rows after the others.
  std::vector<Step> rows;
};

// Runs each table entry against a newly loaded scene, so nothing one routine moves, hides or
// reparents reaches the next. The small helpers turn scene objects, sound slots and markers into
// the strings the rows are written in.
class StepsTest : public Level10Test {
 protected:
  steptable::SceneNames names{rt};
  // Looks the controller up by type name, so it does not depend on the order of components on the
  // object. The result is dereferenced unchecked, so the scene must be loaded first.
  Component& controller() { return *at("Controller").getComponentByTypeName("Face10_Treatment"); }
  std::string kid(std::string_view path, std::initializer_list<size_t> chain) { return names.kid(path, chain); }
  std::string sfx(size_t k) { return names.sfx(k); }
  std::string pos(std::string_view marker) { return names.pos(marker); }

  // The order matters: the load comes first because it replaces the scene, then the context is
  // applied to the new objects, and only then does the routine start.
  void expectRoutine(const RoutineSteps& r) {
    // A single test covers the whole table, so the operation name is what tells which entry a
    // failure belongs to.
    SCOPED_TRACE(r.op);
    loadPlain();
    // A fatal assertion inside a helper returns only from that helper, so it has to be checked for
    // here. The flag belongs to the whole test: after one fatal failure, later entries stop here
    // too.
    if (HasFatalFailure()) return;
    if (r.context.pimple) makeCurrent(r.context.pimple, r.context.step);
    if (!r.context.shown.empty()) {
      // Both switches are needed because the routines undo different ones: Apply_Bandage turns the
      // BandageHint object off, while Module3EndFun disables only the SpriteRenderer of
      // FaceBandage.
      at(r.context.shown).setActive(true);
      at(r.context.shown).getComponent<SpriteRenderer>()->setEnabled(true);
    }
    if (r.context.cardTool) {
      // Making the card current comes before switching the tool off, so the routine finds the tool
      // as the card's first input object, still disabled.
      cardWithTool(r.context.cardTool);
      at(r.context.cardTool).getComponent<MakeupTool>()->setEnabled(false);
    }
    // The namespace is required: an unqualified call would find this member function instead of
    // the shared checker.
    steptable::expectRoutine(rt, controller(), r.op, r.rows);
  }

  // Builds the expected rows partly from the loaded scene (paths, marker positions, the cream
  // position), so a scene must be loaded before the call; `comp` throws when an object or
  // component is missing. The results are kept as strings and copied numbers, which stay valid
  // when each entry reloads the scene.
  std::vector<RoutineSteps> routines() {
    // `piece` names the splinter only until M3Tool1Anim reparents it at 1.15 s, when the 0.25 s
    // pull begun at 0.9 s ends. Later rows must use its path under `tuser`, and from 2.04 s it
    // belongs to T2_Surgical.
    const std::string tray = "TrayRig/SurgicalTray", tuser = "TuserRig/Tuser", piece = kSplinter + "/Piece";
    const std::string needle = kid("Tool2", {0}), cap = kid("T2_M3", {0, 0}), dab = kid(kSplinter, {1});
    const std::string cutFrames = comp<PimplePinch>(kCut).childBase->path();
    const std::string splinterFrames = comp<PimplePinch>(kSplinter).childBase->path();
    // Taken from the component rather than typed in, so M3Tool2Anim's first row follows the
    // scene's own value, with z set to 0.
    const Vec2 cream = comp<PimplePinch>(kSplinter).CreamPos;
    // `rows` is taken by value and extended, so the caller lists only the routine's own steps. For
    // Apply_Bandage these end with the tray leaving at 0.36 s, and the break is added with 1.06.
    auto withBreak = [](double b, std::vector<Step> rows) {
      for (const Step& s : steptable::advertBreak(b)) rows.push_back(s);
      return rows;
    };
    // Each row is time, kind of step, object and detail; tween details end with duration and
    // easing. In the entries with a card tool, "MakeupTool on" never comes before "Animation off":
    // Tool2_MU slides for 0.4 s, plays its clip until 3.0 s and is enabled at 3.12 s.
    return {
        {"Module1StartFunction", {}, {
            {0.1, "sound", sfx(4), "sounds/whoosh"},
            {0.1, "tween", "Tool1", "position " + pos("Markers/Tool1StartPos") + " 0.5 " + kDefault}}},
        {"BloodPatch_fun", {}, {{0, "tween", kid("Tool1", {0, 0}), "SpriteRenderer.alpha 1 2.9 " + kDefault}}},
        {"Module2StartFunction", {}, {
            {0.7, "sound", sfx(4), "sounds/whoosh"},
            {0.7, "tween", "Tool2", "position " + pos("Markers/Tool2StartPos") + " 0.5 " + kDefault}}},
        {"Tool2_StartAnim_fun", {kCut.c_str(), 0}, {
            {0.2, "enable", "Tool2", "Animation on"},
            {0.2, "clip", "Tool2", "Tool2_Ready"},
            {6.35, "enable", "Tool2", "Animation off"}}},
        {"Tool2Animatin", {kCut.c_str(), 0}, {
            {0.1, "enable", needle, "Animation on"},
            {0.1, "clip", needle, "Needle_Stitch"},
            {0.1, "sound", sfx(8), "sounds/snip"},
            {0.3, "tween", kCut, "SpriteRenderer.alpha 1 1.8 Linear"},
            {1.85, "clip_stop", needle, "Needle_Stitch"},
            {1.85, "sound_stop", sfx(8), "sounds/snip"},
            {1.85, "enable", needle, "Animation off"},
            {1.85, "switch", cutFrames, "on"},
            {1.95, "tween", kCut, "SpriteRenderer.alpha 0.9 1.2 Linear"},
            {1.95, "tween", kFace + "/FaceSwalling", "SpriteRenderer.alpha 0.7 1 Linear"}}},
        {"Module2EndFun", {}, {
            {0.75, "tween", tray, "position.x 0.3029451 0.45 Linear"},
            {1.25, "switch", kFace + "/BandageHint", "on"}}},
        {"Apply_Bandage", {.shown = kFace + "/BandageHint"}, withBreak(1.06, {
            {0, "switch", kFace + "/BandageHint", "off"},
            {0, "tween", kBandage, "position (-1.734862 7.721062 0) 0.25 Linear"},
            {0, "tween", kBandage, "scale (0.6774765 0.6774765) 0.25 Linear"},
            {0, "tween", kBandage, "rotation 0 0.25 Linear"},
            {0.26, "enable", kFace + "/FaceBandage", "SpriteRenderer on"},
            {0.26, "enable", kBandage, "SpriteRenderer off"},
            {0.36, "tween", tray, "position.x -12.3 0.45 OutBack"}})},
        {"Module3EndFun", {.shown = kFace + "/FaceBandage"}, withBreak(0.1, {
            {0.3 + kBreak, "tween", "LevelFrame/DimScreen", "UiImage.alpha 1 0.8 Linear"},
            {1.3 + kBreak, "enable", kFace + "/FaceSwalling", "SpriteRenderer off"},
            {1.3 + kBreak, "enable", kCut, "SpriteRenderer off"},
            {1.3 + kBreak, "enable", kFace + "/FaceBandage", "SpriteRenderer off"},
            {1.3 + kBreak, "switch", "Character/Injuries", "off"},
            {1.5 + kBreak, "tween", "LevelFrame/DimScreen", "UiImage.alpha 0 0.9 Linear"}})},
        {"M3Tool1Anim", {kSplinter.c_str(), 0}, {
            {0.1, "tween", tuser, "position (174 930 0) 0.15 Linear"},
            {0.25, "tween", kid(tuser, {0}), "rotation -83.26701 0.4 Linear"},
            {0.25, "tween", kid(tuser, {1}), "rotation -86.23 0.4 Linear"},
            {0.65, "tween", kid(tuser, {0}), "rotation -86.20901 0.25 Linear"},
            {0.65, "tween", kid(tuser, {1}), "rotation -84.91901 0.25 Linear"},
            {0.9, "tween", tuser, "position (215 996 0) 0.25 OutQuad"},
            {0.9, "tween", piece, "position (-0.018 0.363 0) 0.25 OutQuad"},
            {0.9, "tween", piece, "scale (1.378356 1.373753) 0.25 OutQuad"},
            {0.9, "tween", piece, "rotation -2.063 0.25 OutQuad"},
            {1.15, "parent", piece, tuser},
            {1.17, "tween", tuser, "position (245 1031 0) 0.25 OutQuad"},
            {1.37, "tween", "T2_Surgical", "position.x -1.61 0.25 Linear"},
            {1.62, "tween", tuser, "position (104 601 0) 0.25 Linear"},
            {1.62, "tween", tuser, "rotation -23.669 0.25 Linear"},
            {1.88, "tween", tuser + "/Piece", "position (-231 -93 0) 0.15 Linear"},
            {1.88, "tween", tuser + "/Piece", "rotation -190.507 0.15 Linear"},
            {2.04, "parent", tuser + "/Piece", "T2_Surgical"},
            {2.09, "tween", "T2_Surgical", "position.x -11.89 0.35 Linear"},
            {2.34, "switch", splinterFrames, "on"}}},
        {"M3_Tool2_Anim", {kSplinter.c_str(), 1}, {
            {0.2, "enable", cap, "Animation on"},
            {0.2, "clip", cap, "CreamCap_Off"},
            {1.75, "clip_stop", cap, "CreamCap_Off"},
            {1.75, "enable", cap, "Animation off"}}},
        {"M3Tool2Anim", {kSplinter.c_str(), 1}, {
            {0, "tween", "T2_M3", "position " + steptable::vec({cream.x, cream.y, 0}) + " 0.1 Linear"},
            {0.23, "particles", kid("T2_M3", {1}), "on"},
            {0.23, "sound", sfx(2), "sounds/sparkle"},
            {0.84, "tween", dab, "scale (1.0976 1.0976) 1.1 Linear"},
            {0.84, "tween", kSplinter, "SpriteRenderer.alpha 0 1.55 " + kDefault},
            {1.34, "particles", kid("T2_M3", {1}), "off"},
            {1.99, "sound_stop", sfx(2), "sounds/sparkle"},
            {1.99, "switch", splinterFrames, "on"},
            {2.39, "tween", dab, "SpriteRenderer.alpha 0 1.1 " + kDefault}}},
        {"ModuleEndPimple", {}, {{0.1, "tween", "Table", "position.y -14.86 0.3 Linear"}}},
        {"SpaM4_Animfun", {nullptr, 0, "SpaTool_4"}, {
            {0.1, "enable", "SpaTool_4", "Animation on"},
            {0.1, "clip", "SpaTool_4", "SpaTool4_Foam"},
            {3.1, "tween", kid("SpaTool_4", {1}), "position " + pos(kid("SpaTool_4", {3})) + " 0.8 OutBack"},
            {3.47, "enable", "SpaTool_4", "Animation off"},
            {3.47, "enable", "SpaTool_4", "MakeupTool on"},
            {3.97, "switch", kid("SpaTool_4", {1}), "off"}}},
        {"Module5StartFunction", {}, {
            {0.25, "switch", kFace + "/FaceDirt", "off"},
            {1.3, "switch", kFace + "/SpaModule4", "off"},
            {1.53, "particles", kid("ShowerTool", {0}), "on"}}},
        {"Module5EndFun", {}, steptable::advertBreak(0.7)},
        {"SpaM6_Animfun", {nullptr, 0, "SpaTool_6"}, {
            {0.1, "enable", "SpaTool_6", "Animation on"},
            {0.1, "clip", "SpaTool_6", "SpaTool6_Clay"},
            {1.55, "enable", "SpaTool_6", "Animation off"},
            {1.55, "tween", kid("SpaTool_6", {1}), "position " + pos(kid("SpaTool_6", {3})) + " 0.65 OutBack"},
            {1.9, "enable", "SpaTool_6", "MakeupTool on"},
            {2.4, "switch", kid("SpaTool_6", {1}), "off"}}},
        {"Module7StartFunction", {}, {{1.3, "switch", kFace + "/SpaModule6", "off"}}},
        {"Module9Start_fun", {}, steptable::advertBreak(0.6)},
        {"MU_Tool2_StartAnim", {nullptr, 0, "EyeShadowKit/Tool2_MU"}, {
            {0, "tween", "EyeShadowKit/Tool2_MU", "position " + pos("EyeShadowKit/Tool2_MU_ScenePos") + " 0.4 Linear"},
            {0.4, "enable", "EyeShadowKit/Tool2_MU", "Animation on"},
            {0.4, "clip", "EyeShadowKit/Tool2_MU", "ShadowBrush_Dip"},
            {3.0, "enable", "EyeShadowKit/Tool2_MU", "Animation off"},
            {3.12, "enable", "EyeShadowKit/Tool2_MU", "MakeupTool on"}}},
        {"Module11Start_Fun", {nullptr, 0, "Tool3_MU"}, {
            {0, "sound", sfx(6), "sounds/whoosh_soft"},
            {0, "tween", "Tool3_MU", "position " + pos("Markers/Tool3_MU_ScenePos") + " 0.4 Linear"},
            {0.45, "enable", "Tool3_MU", "Animation on"},
            {0.45, "clip", "Tool3_MU", "Mascara_Open"},
            {1.93, "enable", "Tool3_MU", "Animation off"},
            {1.93, "parent", "Tool3_MU/Tube/Wand", "Tool3_MU"},
            {1.98, "enable", "Tool3_MU", "MakeupTool on"}}},
        {"Module11EndFun", {}, steptable::advertBreak(0.75)},
        {"Module13Start_Fun", {nullptr, 0, "Tool5_MU"}, {
            {0, "sound", sfx(6), "sounds/whoosh_soft"},
            {0, "tween", "Tool5_MU", "position " + pos("Markers/Tool5_MU_ScenePos") + " 0.4 Linear"},
            {0.45, "enable", "Tool5_MU", "Animation on"},
            {0.45, "clip", "Tool5_MU", "Blush_Dip"},
            {3.35, "enable", "Tool5_MU", "Animation off"},
            {3.35, "enable", "Tool5_MU", "MakeupTool on"}}},
    };
  }
};

TEST_F(StepsTest, EachRoutineTakesTheStepsOfItsTable) {
  // This load serves only `routines()`, which reads the scene while building the table; every
  // entry then loads its own copy.
  loadPlain();
  // The table is built once, before any routine has run, so its expected positions come from the
  // untouched scene.
  for (const RoutineSteps& r : routines()) expectRoutine(r);
  // The streamed message is evaluated only when the check fails, so element 0 is not read from an
  // empty list.
  EXPECT_TRUE(Trace::recorded("error").empty()) << Trace::recorded("error")[0].dump();
}

}  // namespace
}  // namespace level10test
