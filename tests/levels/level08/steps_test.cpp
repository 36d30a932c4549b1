// Level 8's routines step by step: each is started by its operation name on the level's own scene
// (its module list swapped for plain modules, so a routine runs alone) and what it does, read from
// the step trace, is checked row for row against the level's tables. Times are sums of the waits.
// The routines level 8 runs through the shared bodies are checked here on level 8's own objects,
// sound slots and numbers.
#include "tests/levels/level08/level08_test_support.h"

namespace level08test {
namespace {

using steptable::kDefault;
using steptable::Step;

// What has to be in place before a routine can run alone: plain modules supply neither a pinched
// target nor a card tool, so a routine that reads one gets it from here. A field left null is
// skipped, so an empty context leaves the scene just as loadPlain made it.
struct Context {
  // A bare pointer, kept while scenes are reloaded: the tables point it at the namespace's path
  // constants, which outlive the test. A temporary string's c_str() would dangle by the time
  // setContext reads it.
  const char* pimple = nullptr;    // the current pimple (tool openings of pimple steps, pinches)
  // Becomes the target's count in makeCurrent, and is ignored when pimple is null.
  int step = 0;                    // its pinch step
  // Switched off so that a "MakeupTool on" row, such as the one 3.12 s into MU_Tool2_StartAnim,
  // can only be the routine's own doing.
  const char* cardTool = nullptr;  // the first input object of the current card, switched off first
};

// One table: the operation to start, the state it starts from and the trace rows expected of it.
// Row times count from the routine's start, so a row at 0 is due at once.
struct RoutineSteps {
  const char* op;
  Context context;
  std::vector<Step> rows;
};


class StepsTest : public Level8Test {
 protected:
  // Turns scene objects, sound slots and markers into the text used in the rows, so the tables
  // follow the scene instead of repeating its coordinates.
  steptable::SceneNames names{rt};
  Component& controller() { return *at("Controller").getComponentByTypeName("Face8_Treatment"); }
  // Walks down from path by child index: {0, 5} from Character is the sixth child of its first
  // child. Reordering children in the scene therefore changes which object a row means.
  std::string kid(std::string_view path, std::initializer_list<size_t> chain) { return names.kid(path, chain); }
  std::string sfx(size_t k) { return names.sfx(k); }
  std::string pos(std::string_view marker) { return names.pos(marker); }
  // Pinch positions are Vec2, but position rows carry three coordinates, as in (-137 368 0), so z
  // is filled in as 0.
  static std::string xy(Vec2 v) { return steptable::vec({v.x, v.y, 0}); }

  // Must follow loadPlain, because it changes components of the scene now loaded and the next load
  // replaces them.
  void setContext(const Context& c) {
    if (c.pimple) makeCurrent(c.pimple, c.step);
    if (c.cardTool) {
      cardWithTool(c.cardTool);
      at(c.cardTool).getComponent<MakeupTool>()->setEnabled(false);
    }
  }
  // Reloads the scene for each routine, so alphas, scales and switches left by the one before
  // cannot change what this one does.
  void expectRoutine(const RoutineSteps& r) {
    // Adds the operation's name to every failure below, since all tables run inside a single test.
    SCOPED_TRACE(r.op);
    loadPlain();
    // An ASSERT inside loadPlain returns only from loadPlain, so the failure has to be looked for
    // here. It stays set for the whole test, so the tables after it are not checked either.
    if (HasFatalFailure()) return;
    setContext(r.context);
    steptable::expectRoutine(rt, controller(), r.op, r.rows);
  }

  // Needs a loaded scene, since it reads positions and paths from live components. The timings
  // interlock: in FC_Tool1_Anim the pimple's fade starts at 0.84 and lasts 1.55, so it ends at
  // 2.39, just when the cream mark's own fade begins.
  std::vector<RoutineSteps> routines() {
    const std::string tube = "Tool1/Tube", head = "FC_Tool3/Head", drops = "Tool4_Drops/Tool4";
    const std::string mark = kFace + "Pimples/Spot_1/CreamMark";
    PimplePinch& p1 = comp<PimplePinch>(kPimple1);
    PimplePinch& nose = comp<PimplePinch>(kNose);
    // Copied as strings because the references above do not outlast the next reload. These are the
    // objects each pinch switches on near its end, for example at 3.4 in Tool3Animation, after the
    // head's last move has finished at 2.4 + 0.8 = 3.2.
    const std::string p1Frames = p1.childBase->path(), noseFrames = nose.childBase->path(),
                      eyeFrames = comp<PimplePinch>(kRedEye).childBase->path();
    return {
        {"Module1Start_fun", {}, {
            {0.1, "sound", sfx(0), "sounds/whoosh"},
            {0.1, "tween", "Tool1", "position " + pos("Markers/Tool1_TScenePos") + " 0.4 Linear"}}},
        {"M1_Tool1_Anim", {kPimple1.c_str(), 0}, {
            {0.2, "enable", kid("Tool1", {0, 0}), "Animation on"},
            {0.2, "clip", kid("Tool1", {0, 0}), "Tool1_CapOff"},
            {1.75, "clip_stop", kid("Tool1", {0, 0}), "Tool1_CapOff"},
            {1.75, "enable", kid("Tool1", {0, 0}), "Animation off"}}},
        {"FC_Tool1_Anim", {kPimple1.c_str(), 0}, {
            {0, "tween", tube, "position " + xy(p1.CreamPos) + " 0.1 Linear"},
            {0.23, "particles", kid(tube, {1}), "on"},
            {0.23, "sound", sfx(7), "sounds/cream_loop"},
            {0.84, "tween", mark, "scale (1 1) 1.1 Linear"},
            {0.84, "tween", kPimple1, "SpriteRenderer.alpha 0 1.55 " + kDefault},
            {1.34, "particles", kid(tube, {1}), "off"},
            {1.99, "sound_stop", sfx(7), "sounds/cream_loop"},
            {1.99, "switch", p1Frames, "on"},
            {2.39, "tween", mark, "SpriteRenderer.alpha 0 1.1 " + kDefault}}},
        {"Tool2_StartAnim_fun", {kRedEye.c_str(), 0}, {
            {0.2, "enable", kid("Tool4_Drops", {0, 1}), "Animation on"},
            {0.2, "clip", kid("Tool4_Drops", {0, 1}), "Drops_Ready"},
            {2.03, "enable", kid("Tool4_Drops", {0, 1}), "Animation off"},
            {2.03, "enable", drops, "MakeupTool on"},
            {2.03, "enable", drops, "BoxCollider2D on"}}},
        {"Tool2Animatin", {kRedEye.c_str(), 0}, {
            {0.2, "enable", drops, "Animation on"},
            {0.2, "clip", drops, "Drops_Squeeze"},
            {1.6, "sound", sfx(3), "sounds/drops"},
            {2.0, "clip_stop", drops, "Drops_Squeeze"},
            {2.0, "enable", drops, "Animation off"},
            {2.0, "tween", kFace + "EyeRedness", "SpriteRenderer.alpha 0 2 " + kDefault},
            {2.1, "switch", eyeFrames, "on"}}},
        {"Tool2End_Fun", {}, steptable::advertBreak(0.1)},
        {"Module3Start_fun", {}, {
            {0.1, "sound", sfx(0), "sounds/whoosh"},
            {0.1, "tween", "FC_Tool3", "position " + pos("Markers/Tool3_TScenePos") + " 0.4 Linear"}}},
        {"Tool3_StartAnim_fun", {kNose.c_str(), 0}, {
            {0.2, "enable", "FC_Tool3", "Animation on"},
            {0.2, "clip", "FC_Tool3", "Tool3_Open"},
            {1.5, "sound", sfx(1), "sounds/squish"},
            {2.15, "sound_stop", sfx(1), "sounds/squish"},
            {4.15, "enable", "FC_Tool3", "Animation off"}}},
        {"Tool3Animation", {kNose.c_str(), 0}, {
            {0, "tween", head, "position " + xy(nose.PinchPos) + " 0.15 Linear"},
            {0, "tween", head, "rotation -23.12 0 " + kDefault},
            {0.15, "tween", kid(head, {1}), "scale.y 0.4 0.6 Linear"},
            {0.15, "tween", head, "position (-137 368 0) 0.6 Linear"},
            {0.95, "tween", kid(head, {3}), "position (0 206.1 0) 1 Linear"},
            {0.95, "tween", kid(head, {2}), "scale.y 0 1 Linear"},
            {1.55, "tween", kFace + "UglyNose", "SpriteRenderer.alpha 0 1 Linear"},
            {2.4, "tween", kid(head, {3}), "position (0 -197 0) 0.6 InQuart"},
            {2.4, "tween", kid(head, {1}), "scale.y 1 0.6 InQuart"},
            {2.4, "tween", head, "position (-262 245 0) 0.8 InQuart"},
            {3.4, "switch", noseFrames, "on"}}},
        {"Module4tart_fun", {}, {
            {0.1, "sound", sfx(0), "sounds/whoosh"},
            {0.1, "tween", "CleaningTool", "position " + pos("Markers/CleaningT_ScenePos") + " 0.4 Linear"},
            {0.65, "enable", "CleaningTool", "Animation on"},
            {0.65, "clip", "CleaningTool", "CleaningTool_Open"},
            {3.65, "switch", kid("CleaningTool", {1}), "off"},
            {3.65, "enable", "CleaningTool", "Animation off"}}},
        {"Tool4End_Fun", {}, steptable::advertBreak(0.1)},
        {"Tool6End_Fun", {}, steptable::advertBreak(0.1)},
        {"Module8Start_fun", {}, {
            {0, "switch", kFace + "HairTrigger", "off"},
            {1.0, "sound", sfx(0), "sounds/whoosh"},
            {1.0, "tween", "Tool1_Spa", "position " + pos("Markers/Tool1_ScenePos") + " 0.4 Linear"},
            {1.48, "enable", "Tool1_Spa", "Animation on"},
            {1.48, "clip", "Tool1_Spa", "MaskBrush_Dip"},
            {4.58, "switch", kid("Tool1_Spa", {1}), "off"},
            {4.58, "enable", "Tool1_Spa", "Animation off"}}},
        {"Tool8End_Fun", {}, steptable::advertBreak(0.1)},
        {"Module9Start_fun", {}, {{1.15, "switch", kFace + "Module6", "off"}}},
        {"Module10Start_fun", {}, {
            {0.65, "sound", sfx(5), "sounds/whoosh_soft"},
            {0.65, "tween", "SpaTool_3", "position " + pos("Markers/Tool3Spa_ScenePos") + " 0.44 Linear"},
            {1.13, "enable", "SpaTool_3", "Animation on"},
            {1.13, "clip", "SpaTool_3", "FoamPump"},
            {2.58, "enable", "SpaTool_3", "Animation off"},
            {2.58, "tween", kid("SpaTool_3", {1}), "position " + pos(kid("SpaTool_3", {3})) + " 0.65 OutBack"},
            {3.93, "switch", kid("SpaTool_3", {1}), "off"}}},
        {"Module11EndFun", {}, {
            {0, "enable", kid("Character", {0, 5}), "SpriteRenderer off"},
            {0.3, "switch", "LevelFrame/LoadingObj", "on"},
            {6.65, "switch", "LevelFrame/LoadingObj", "off"}}},
        {"MU_Tool2_StartAnim", {nullptr, 0, "EyeShadowKit/Tool2_MU"}, {
            {0, "tween", "EyeShadowKit/Tool2_MU", "position " + pos("EyeShadowKit/Tool2_MU_ScenePos") + " 0.4 Linear"},
            {0.4, "enable", "EyeShadowKit/Tool2_MU", "Animation on"},
            {0.4, "clip", "EyeShadowKit/Tool2_MU", "ShadowBrush_Dip"},
            {3.0, "enable", "EyeShadowKit/Tool2_MU", "Animation off"},
            {3.12, "enable", "EyeShadowKit/Tool2_MU", "MakeupTool on"}}},
        {"Module15Start_Fun", {nullptr, 0, "Tool5_MU"}, {
            {0, "sound", sfx(5), "sounds/whoosh_soft"},
            {0, "tween", "Tool5_MU", "position " + pos("Markers/Tool5_MU_ScenePos") + " 0.4 Linear"},
            {0.45, "enable", "Tool5_MU", "Animation on"},
            {0.45, "clip", "Tool5_MU", "BlushBrush_Dip"},
            {3.35, "enable", "Tool5_MU", "Animation off"},
            {3.35, "enable", "Tool5_MU", "MakeupTool on"}}},
    };
  }
};

TEST_F(StepsTest, EachRoutineTakesTheStepsOfItsTable) {
  // This first load only serves routines(), which looks up objects while building the tables;
  // expectRoutine then loads again for each table.
  loadPlain();
  for (const RoutineSteps& r : routines()) expectRoutine(r);
  // The message is evaluated only on failure, so [0] is not reached when the error list is empty.
  EXPECT_TRUE(Trace::recorded("error").empty()) << Trace::recorded("error")[0].dump();
}

}  // namespace
}  // namespace level08test
