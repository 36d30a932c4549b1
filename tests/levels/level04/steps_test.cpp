// Level 4's routines step by step: each is started by its operation name on the level's own scene
// (its module list swapped for plain modules, so a routine runs alone) and what it does, read from
// the step trace, is checked row for row against the level's tables. Times are sums of the waits.
#include "engine/input/collider.h"
#include "pipeline/makeup_tool.h"
#include "pipeline/modules_control.h"
#include "pipeline/pimple_pinch.h"
#include "tests/levels/level_fixture.h"
#include "tests/levels/step_table.h"

namespace level04test {
namespace {

using namespace leveltest;

using steptable::kDefault;
using steptable::Step;

// How a routine finds the level when it is called.
struct Context {
  // Null leaves the current target as the load left it; a path is taken under
  // Character/FaceLayers, as target() adds that prefix.
  const char* pimple = nullptr;  // the current target (tool openings and pinch animations)
  // This is a full scene path, with no prefix added. Rows skip it with {} or reach it past a null
  // target, as {nullptr, "Tool5_MU"} does.
  const char* cardTool = nullptr;  // the first input object of the current card, switched off first
};

// One routine's table: what to prepare, what to call, and the steps the trace must then show. A
// row gives the seconds since the call, the verb, the object's path and the verb's details as
// text.
struct RoutineSteps {
  const char* op;
  Context context;
  std::vector<Step> rows;
};

// The scene is loaded anew for each routine, so the helpers below hand rows paths and positions as
// text. Text stays usable after a reload, where a pointer into the earlier scene would not.
class StepsTest : public LevelTest {
 protected:
  // The level scene with plain modules, fresh for each routine so that nothing a routine before it
  // left running (a pimple's frames, a tool flying back) acts in its rows.
  void loadPlain() {
    // A failed load returns from this method only, since a fatal assertion does not unwind its
    // callers.
    ASSERT_TRUE(loadEdited("Face4_Treatment", [](json& doc) { steptable::moduleList(doc) = steptable::plainModules(16); }));
    // No target takes a contact while a routine plays its tool over it.
    for (PimplePinch* p : rt.findObjectsOfType<PimplePinch>(true)) p->gameObject().getComponent<Collider>()->setEnabled(false);
    // The level gets a second of game time after loading before any routine is called.
    runFor(1.0);
  }

  steptable::SceneNames names{rt};

  

  // The chain holds child indices, followed downwards from the path: {0, 5} is child 5 of child 0.
  // The indices depend on the order of children in the scene, so reordering them there makes a row
  // name another object.
  std::string kid(std::string_view path, std::initializer_list<size_t> chain) { return names.kid(path, chain); }
  std::string sfx(size_t k) { return names.sfx(k); }
  std::string pos(std::string_view marker) { return names.pos(marker); }
  static std::string face(std::string_view p) { return "Character/FaceLayers/" + std::string(p); }
  PimplePinch& target(std::string_view p) { return comp<PimplePinch>(face(p)); }
  // A target's PinchPos, where "move X -> PinchPos" takes X (depth 0).
  std::string pinchPos(std::string_view p) {
    // Read from the loaded scene, so a target moved in the level data moves the expected tween end
    // with it.
    Vec2 v = target(p).PinchPos;
    return steptable::vec({v.x, v.y, 0});
  }

  // Starts the routine the way the scene's callback lists do and checks its steps.
  void expectRoutine(const RoutineSteps& r) {
    // Many routines are checked by one test, so each failure has to carry the operation's name.
    SCOPED_TRACE(r.op);
    loadPlain();
    // Stops a routine from being called on a scene that did not load. The flag covers the whole
    // test, so after one fatal failure the routines that follow are skipped here too.
    if (HasFatalFailure()) return;
    // Must come before the call: openings and pinch animations act on whichever target is current.
    if (r.context.pimple) makeCurrent(target(r.context.pimple));
    if (r.context.cardTool) {
      cardWithTool(r.context.cardTool);
      // The routine is expected to switch this tool on itself, as in the row "MakeupTool on" at
      // 3.35 s for Module15Start_Fun. Starting from off makes that a real change.
      at(r.context.cardTool).getComponent<MakeupTool>()->setEnabled(false);
    }
    // The qualified name picks the shared checker in steptable, not this method, which would call
    // itself.
    steptable::expectRoutine(rt, levelController(), r.op, r.rows);
  }

  // The level's tables, row for row (built on a loaded scene: rows name marker positions).
  std::vector<RoutineSteps> tables() {
    // The rows below read marker positions, PinchPos values and childBase paths while they are
    // being built, so a scene has to be there first.
    loadPlain();
    // Later steps of Module8Start_fun are counted from the end of its break. The overlay goes off
    // at 0.1 + 6.55 = 6.65 s, just before the break ends at 6.66 s, and the spa tool's sound
    // follows at 6.66 + 0.3 = 6.96 s.
    const double brk = 6.56;  // an advert break's length
    // Rows cover every step up to a routine's last, which can come after its hand-back:
    // Module10Start_fun still switches two objects off at 3.93 s. Many times are tied together, so
    // change them as a group. In Tool2Animatin the fade starts at 0.6 s and lasts 1.8 s, ending at
    // 2.4 s, exactly when the clip stops. In Tool5Animation it is 0.45 + 3.65 = 4.1 s.
    std::vector<RoutineSteps> t = {
        {"Module1Start_fun", {}, {
            {0.1, "sound", sfx(0), "sounds/whoosh"},
            {0.1, "tween", "Tool1", "position " + pos("Markers/Tool1_TScenePos") + " 0.4 Linear"}}},
        {"Tool3End_Fun", {}, steptable::advertBreak(0.6)},
        {"Module6EndFun", {}, steptable::advertBreak(0.6)},
        {"Module11Start_fun", {}, steptable::advertBreak(0.6)},
        {"Module13EndFun", {}, steptable::advertBreak(0.6)},
        {"Module8Start_fun", {}, {
            {0.1 + 0.2, "switch", "LevelFrame/LoadingObj", "on"},
            {0.1 + 6.55, "switch", "LevelFrame/LoadingObj", "off"},
            {0.1 + brk + 0.3, "sound", sfx(3), "sounds/squish"},
            {0.1 + brk + 0.3, "tween", "Tool1_Spa", "position " + pos("Markers/Tool1_ScenePos") + " 0.4 Linear"},
            {0.1 + brk + 0.78, "enable", "Tool1_Spa", "Animation on"},
            {0.1 + brk + 0.78, "clip", "Tool1_Spa", "MaskBrush_Dip"},
            {0.1 + brk + 3.88, "switch", kid("Tool1_Spa", {1}), "off"},
            {0.1 + brk + 3.88, "enable", "Tool1_Spa", "Animation off"}}},
        {"Module9Start_fun", {}, {
            {1.15, "sprite", "Character/FaceLayers/RedSpots", "SpriteRenderer Obj/BlackSpots_F4"},
            {1.15, "switch", "Character/FaceLayers/SpaModule8", "off"}}},
        {"Module10Start_fun", {}, {
            {0.65, "sound", sfx(5), "sounds/whoosh_soft"},
            {0.65, "tween", "SpaTool_3", "position " + pos("Markers/Tool3Spa_ScenePos") + " 0.44 Linear"},
            {1.13, "enable", "SpaTool_3", "Animation on"},
            {1.13, "clip", "SpaTool_3", "FoamPump"},
            {2.58, "enable", "SpaTool_3", "Animation off"},
            {2.58, "tween", kid("SpaTool_3", {1}), "position " + pos(kid("SpaTool_3", {3})) + " 0.65 OutBack"},
            {3.93, "switch", kid("SpaTool_3", {1}), "off"},
            {3.93, "switch", "Character/FaceLayers/RedSpots", "off"}}},
        {"Module11EndFun", {}, {
            {0, "enable", kid("Character", {0, 5}), "SpriteRenderer off"}}},
        {"Module15Start_Fun", {nullptr, "Tool5_MU"}, {
            {0, "sound", sfx(5), "sounds/whoosh_soft"},
            {0, "tween", "Tool5_MU", "position " + pos("Markers/Tool5_MU_ScenePos") + " 0.4 Linear"},
            {0.45, "enable", "Tool5_MU", "Animation on"},
            {0.45, "clip", "Tool5_MU", "BlushBrush_Dip"},
            {3.35, "enable", "Tool5_MU", "Animation off"},
            {3.35, "enable", "Tool5_MU", "MakeupTool on"}}},
        {"MU_Tool2_StartAnim", {nullptr, "EyeShadowKit/Tool2_MU"}, {
            {0, "tween", "EyeShadowKit/Tool2_MU", "position " + pos("EyeShadowKit/Tool2_MU_ScenePos") + " 0.4 Linear"},
            {0.4, "enable", "EyeShadowKit/Tool2_MU", "Animation on"},
            {0.4, "clip", "EyeShadowKit/Tool2_MU", "ShadowBrush_Dip"},
            {3.0, "enable", "EyeShadowKit/Tool2_MU", "Animation off"},
            {3.12, "enable", "EyeShadowKit/Tool2_MU", "MakeupTool on"}}},
        {"Tool1_StartAnim_fun", {"EyeInjury_Obj/Injury"}, {
            {0.2, "enable", "Tool1", "Animation on"},
            {0.2, "clip", "Tool1", "Tool1_Open"},
            {1.5, "sound", sfx(1), "sounds/water"},
            {2.15, "sound_stop", sfx(1), "sounds/water"},
            {4.15, "enable", "Tool1", "Animation off"}}},
        {"Tool2_StartAnim_fun", {"EyeInjury_Obj/Cut"}, {
            {0.2, "enable", "Tool2", "Animation on"},
            {0.2, "clip", "Tool2", "Tool2_Open"},
            {6.35, "enable", "Tool2", "Animation off"}}},
        {"Tool4_StartAnim_fun", {"EyeInjury_Obj/Bruise"}, {
            {0.2, "enable", kid("Tool4", {0, 1}), "Animation on"},
            {0.2, "clip", kid("Tool4", {0, 1}), "Tool4_CapOff"},
            {2.03, "enable", kid("Tool4", {0, 1}), "Animation off"}}},
        {"Tool6_StartAnim_fun", {"EyeInjury_Obj/Swelling"}, {
            {0.04, "enable", kid("Tool6", {0, 1}), "Animation on"},
            {0.04, "clip", kid("Tool6", {0, 1}), "Tool6_FrostOn"},
            {1.89, "enable", kid("Tool6", {0, 1}), "Animation off"}}},
        {"Tool1Animation", {"EyeInjury_Obj/Injury"}, {
            {0, "tween", "Tool1/Head", "position " + pinchPos("EyeInjury_Obj/Injury") + " 0.15 Linear"},
            {0.15, "tween", kid("Tool1/Head", {1}), "scale.y 0.4 0.6 Linear"},
            {0.15, "tween", "Tool1/Head", "position (102.9 371.3 0) 0.6 Linear"},
            {0.95, "tween", kid("Tool1/Head", {3}), "position (0 206.1 0) 1 Linear"},
            {0.95, "tween", kid("Tool1/Head", {2}), "scale.y 0 1 Linear"},
            {1.95, "tween", kid("Tool1/Head", {3}), "position (0 -197 0) 0.6 InQuart"},
            {1.95, "tween", kid("Tool1/Head", {1}), "scale.y 1 0.6 InQuart"},
            {1.95, "tween", "Tool1/Head", "position (48 228 0) 0.8 InQuart"}}},
        {"Tool2Animatin", {"AllergyObj/Allergy"}, {
            {0.2, "enable", "Tool2/Pad", "Animation on"},
            {0.2, "clip", "Tool2/Pad", "Allergy_Anim"},
            {0.2, "sound", sfx(2), "sounds/scrub_loop"},
            {0.6, "tween", face("AllergyObj/Allergy"), "SpriteRenderer.alpha 1 1.8 Linear"},
            {2.4, "clip_stop", "Tool2/Pad", "Allergy_Anim"},
            {2.4, "enable", "Tool2/Pad", "Animation off"},
            {2.4, "sound_stop", sfx(2), "sounds/scrub_loop"},
            {2.7, "tween", face("AllergyObj/Allergy"), "SpriteRenderer.alpha 0 1.2 Linear"}}},
        {"Tool4Animatin", {"EyeInjury_Obj/Bruise"}, {
            {0.2, "enable", "Tool4/Tube", "Animation on"},
            {0.2, "clip", "Tool4/Tube", "Tool4_Squeeze"},
            {1.6, "sound", sfx(3), "sounds/squish"},
            {2.0, "clip_stop", "Tool4/Tube", "Tool4_Squeeze"},
            {2.0, "enable", "Tool4/Tube", "Animation off"},
            {2.0, "tween", kid("Character/FaceLayers/EyeInjury_Obj", {0}), "SpriteRenderer.alpha 0.5 0.8 " + kDefault}}},
        {"Tool5Animation", {"MedicineDrp_Obj/MedicineDrops"}, {
            {0.2, "enable", "Tool5", "Animation on"},
            {0.2, "clip", "Tool5", "MedicineDrops_Anim"},
            {0.2, "switch", kid("Tool5", {0, 0}), "on"},
            {0.2, "particles", kid("Tool5", {0, 1}), "on"},
            {0.45, "tween", face("MedicineDrp_Obj/MedicineDrops"), "SpriteRenderer.alpha 1 3.65 Linear"},
            {4.1, "clip_stop", "Tool5", "MedicineDrops_Anim"},
            {4.1, "switch", kid("Tool5", {0, 0}), "off"},
            {4.1, "particles", kid("Tool5", {0, 1}), "off"}}},
        {"Tool6Animation", {"EyeInjury_Obj/Swelling"}, {
            {0.2, "enable", "Tool6", "Animation on"},
            {0.2, "clip", "Tool6", "Swelling_Anim"},
            {0.9, "sound", sfx(3), "sounds/squish"},
            {0.9, "tween", target("EyeInjury_Obj/Swelling").childBase->path(), "scale (0.748098 0.748098) 0.8 Linear"},
            {2.05, "clip_stop", "Tool6", "Swelling_Anim"}}},
        {"Tool7Animation", {"BandageObj/Bandage_1"}, {
            {0.2, "tween", "Tool7/Plaster", "position " + pinchPos("BandageObj/Bandage_1") + " 0.25 Linear"},
            {0.45, "switch", target("BandageObj/Bandage_1").childBase->path(), "on"},
            {0.45, "sound", sfx(4), "sounds/bandage"},
            {0.45, "tween", target("BandageObj/Bandage_1").childBase->path(), "scale (2.224223 2.224223) 0.6 InBack"},
            {1.1, "tween", "Tool7/Plaster", "position " + pos(kid("Tool7", {1})) + " 0.25 Linear"}}},
        {"Tool7End_Fun", {}, {
            {0.2, "tween", "LevelFrame/DimScreen", "UiImage.alpha 1 0.8 Linear"},
            {1.0, "switch", face("EyeInjury_Obj"), "off"},
            {1.0, "switch", face("BandageObj"), "off"},
            {1.0, "switch", face("MedicineDrp_Obj"), "off"},
            {1.0, "switch", face("AllergyObj"), "off"},
            {1.7, "tween", "LevelFrame/DimScreen", "UiImage.alpha 0 1.2 Linear"}}},
    };
    return t;
  }
};

TEST_F(StepsTest, EachRoutineTakesTheStepsOfItsTable) {
  // The tables are built once, on a load of their own, and the returned vector lives until the
  // loop ends. Each routine then runs on another fresh load.
  for (const RoutineSteps& r : tables()) expectRoutine(r);
  // The message is evaluated only when the check fails, so element 0 is not read from an empty
  // list.
  EXPECT_TRUE(Trace::recorded("error").empty()) << Trace::recorded("error")[0].dump();
}

// Off by default: routines that play sounds, tweens, clips, particles, switches and sprite swaps
// leave no step line, and the trace's other lines are there as ever.
TEST_F(StepsTest, WithoutTheOptionNoStepIsRecorded) {
  // If recording were already on, the empty list expected below would prove nothing, so the test
  // stops here.
  ASSERT_FALSE(Trace::steps());
  loadPlain();
  // Tool5Animation fades in the current target, so one has to be set before the calls.
  makeCurrent(target("MedicineDrp_Obj/MedicineDrops"));
  // All four start at the same moment and overlap. That does no harm here, because no step times
  // are checked, only whether step lines exist.
  for (const char* op : {"Module9Start_fun", "Module10Start_fun", "Tool5Animation", "Tool7End_Fun"})
    callLevel(op);
  // Long enough for the latest steps in the tables: 3.93 s for Module10Start_fun and 4.1 s for
  // Tool5Animation.
  runFor(5);
  EXPECT_TRUE(Trace::recorded("step").empty()) << Trace::recorded("step")[0].dump();
  // Other lines were recorded, so the missing step lines are not due to a silent trace.
  EXPECT_FALSE(Trace::recorded("module_begin").empty());  // Tool7End_Fun's NextModule
  // Module10Start_fun switches the spots off at 3.93 s, which shows that the routines did run and
  // had steps to record.
  EXPECT_FALSE(at("Character/FaceLayers/RedSpots").activeSelf());
}

// A tool brought onto a target that takes contacts is one contact line, the two in path order.
TEST_F(StepsTest, AContactBetweenAToolAndATargetIsOneStep) {
  loadPlain();
  PimplePinch& injury = target("EyeInjury_Obj/Injury");
  // loadPlain() switched off the collider of every target. Only this one comes back on, so the
  // head can meet no other target on its way.
  injury.gameObject().getComponent<Collider>()->setEnabled(true);
  GameObject& head = at("Tool1/Head");
  runFor(0.1);
  // It needs a name: an unnamed temporary would be destroyed at the end of its own statement,
  // before the contact happens.
  steptable::StepTrace on;
  double t0 = now();
  // The head is put straight onto the target's centre instead of being dragged, so the moment of
  // the contact is known.
  head.transform().setPosition(injury.gameObject().transform().position());
  // Several frames pass with the two still overlapping. A contact noted on each frame would leave
  // more than one line and fail the count below.
  runFor(0.1);
  std::vector<Step> contacts;
  // The injury is looked for on both sides of the line, so a contact written in the wrong order is
  // still collected and then fails on its order, not as a missing contact.
  for (const Step& s : steptable::stepsSince(t0, 1))
    if (s.verb == "contact" && (s.target == injury.gameObject().path() || s.value == injury.gameObject().path())) contacts.push_back(s);
  // Fatal, because the checks below read the first element.
  ASSERT_EQ(contacts.size(), 1u);
  // "Character/..." sorts before "Tool1/...", so the target comes first although the tool is what
  // moved.
  EXPECT_EQ(contacts[0].target, "Character/FaceLayers/EyeInjury_Obj/Injury");
  EXPECT_EQ(contacts[0].value, "Tool1/Head");
  // Times in the steps count from t0, and the contact is found one 60 Hz frame after the move, at
  // about 0.0167 s.
  EXPECT_NEAR(contacts[0].t, 1.0 / 60, 1e-5);
}

}  // namespace
}  // namespace level04test
