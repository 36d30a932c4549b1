// Level 5's routines step by step: each is started by its operation name on the level's own scene
// (its module list swapped for plain modules, so a routine runs alone) and what it does, read from
// the step trace, is checked row for row against the level's tables. Times are sums of the waits.
#include "engine/render/sprite_renderer.h"
#include "pipeline/makeup_tool.h"
#include "pipeline/pimple_pinch.h"
#include "tests/levels/level05/level05_test_support.h"

namespace level05test {
namespace {

using steptable::kDefault;
using steptable::Step;

// How a routine finds the level when it is called.
struct Context {
  // The path is relative to kPimples, because makeCurrent puts that prefix in front: "Nose_T"
  // becomes Face/FaceLayers/Pimples/Nose_T. Null, as in a row whose context is {}, leaves the
  // current target alone.
  const char* pimple = nullptr;  // the current target (tool openings and pinch animations)
  // These are full scene paths, unlike the one above. A row that needs only these writes nullptr
  // first, as BD1_fun does, since the braces fill the fields in order.
  std::vector<const char*> shown;  // objects the routine finds switched on (a hint it hides, the bandages)
};

// One routine's expectation: the operation name to call, the state to prepare and the steps the
// trace must then show. It stays a plain aggregate so that the tables can be written as nested
// braces; a new field put between these would shift the values of every row.
struct RoutineSteps {
  const char* op;
  Context context;
  std::vector<Step> rows;
};

// Works in two passes: tables() loads the scene once to turn marker positions, child names and
// target fields into text, then expectRoutine loads it afresh for each entry, prepares the entry's
// context and has the shared step checker run the routine.
class StepsTest : public Level5Test {
 protected:
  // Built with the fixture, before a scene is loaded, so the helpers below are for use only after
  // loadPlain.
  steptable::SceneNames names{rt};
  // The chain is a walk down by child index, counted from 0. Under BandageObj the bandages and
  // their hints alternate, so {0} is Bandage_1, {1} its hint and {2} the second bandage; {0, 5}
  // under Face is the sixth child of its first child.
  std::string kid(std::string_view path, std::initializer_list<size_t> chain) { return names.kid(path, chain); }
  // The rows that start and stop a loop have to name the same number: Tool5Animation starts sfx(7)
  // at 0.11 and stops it at 3.76.
  std::string sfx(size_t k) { return names.sfx(k); }
  // Taking the end of a tween from the scene's marker keeps the number out of the table, so a
  // marker that is moved in the scene moves the expectation with it.
  std::string pos(std::string_view marker) { return names.pos(marker); }
  // Target fields such as PinchPos have two coordinates while the position rows are written with
  // three, as in (-135 598 0), so z is filled in as 0.
  static std::string xy(Vec2 v) { return steptable::vec({v.x, v.y, 0}); }

  void expectRoutine(const RoutineSteps& r) {
    // All routines share one test, so this is what puts the name of the failing one into the
    // message.
    SCOPED_TRACE(r.op);
    // A fresh scene for every routine: objects switched, moved or faded by the one before would
    // otherwise be the starting state of this one.
    loadPlain();
    // The ASSERT in loadPlain returns only from loadPlain, so the failure has to be looked for
    // here. The check covers the whole test, so after one fatal failure the remaining routines
    // stop at this point too.
    if (HasFatalFailure()) return;
    // Does by hand what an earlier routine does in play: Tool7End_Fun switches BandageObj on and
    // later enables the first hint's renderer, and BD1_fun starts by turning that renderer off.
    // Both the object and its renderer are set, and an object with no SpriteRenderer is just
    // switched on.
    for (const char* path : r.context.shown) {
      at(path).setActive(true);
      if (auto* s = at(path).getComponent<SpriteRenderer>()) s->setEnabled(true);
    }
    if (r.context.pimple) makeCurrent(r.context.pimple);
    // The qualifier is needed: inside the class the bare name finds this method and not the shared
    // checker. The controller is fetched here, after the reload, so that it belongs to the scene
    // now loaded.
    steptable::expectRoutine(rt, level5(), r.op, r.rows);
  }

  // The level's tables, row for row (built on a loaded scene: rows name marker positions).
  std::vector<RoutineSteps> tables() {
    // Needed before the first row is written, since kid, pos and target read the live scene. They
    // are turned into text here, so the rows do not point at objects that expectRoutine's reloads
    // replace.
    loadPlain();
    const std::string head = "Tool3_Parent/Head", p1 = kPimples + "Pimple_1", sw = kPimples + "Swelling";
    const std::string b = "BandageObj", hand = "Hand", dim = "DimCanvas/DimLC";
    // Puts a routine's own steps behind an advert break that starts `before` seconds after the
    // call. The rows are written with times counted from before + 6.56: in Tool5End_Fun, with 0.1,
    // the hand's first tween at 0.2 is expected at 0.2 + 0.1 + 6.56 = 6.86 s.
    auto afterBreak = [](double before, std::vector<Step> rows) {
      std::vector<Step> all = steptable::advertBreak(before);
      for (Step s : rows) all.push_back({s.t + before + 6.56, s.verb, s.target, s.value});
      return all;
    };
    // Each row is time in seconds from the call, verb, target and value. A tween's value reads
    // property, end value, duration and ease, so "position.x 3.35 0.45 OutBack" takes x to 3.35 in
    // 0.45 s. Times that hang together have to be changed together: in Tool6Animation the fades
    // start at 0.51 and last 2.1, and the sound, clip and Animation all stop at 2.61.
    std::vector<RoutineSteps> t = {
        {"Tool2End_Fun", {}, steptable::advertBreak(0.1)},
        {"Module3Start_fun", {}, {
            {0.8, "switch", "Face/Cap", "off"},
            {0.8, "switch", "Face/Headphones", "off"},
            {0.8, "sound", sfx(0), "sounds/whoosh"},
            {0.8, "tween", "Tool3_Parent", "position " + pos("Markers/Tool3_ScenePos") + " 0.4 Linear"}}},
        {"Tool3_StartAnim_fun", {"Nose_T"}, {
            {0.2, "enable", "Tool3_Parent", "Animation on"},
            {0.2, "clip", "Tool3_Parent", "Tool3_Open"},
            {1.5, "sound", sfx(1), "sounds/squish"},
            {2.15, "sound_stop", sfx(1), "sounds/squish"},
            {4.15, "enable", "Tool3_Parent", "Animation off"},
            {4.15, "enable", head, "MakeupTool on"}}},
        {"Tool3Animation", {"Nose_T"}, {
            {0, "tween", head, "position " + xy(target("Nose_T").PinchPos) + " 0.15 Linear"},
            {0.15, "tween", kid(head, {1}), "scale.y 0.4 0.6 Linear"},
            {0.15, "tween", head, "position (-135 598 0) 0.6 Linear"},
            {0.95, "tween", kid(head, {3}), "position (0 206.1 0) 1 Linear"},
            {0.95, "tween", kid(head, {2}), "scale.y 0 1 Linear"},
            {1.55, "tween", kid("Face", {0, 5}), "SpriteRenderer.alpha 0 1.2 Linear"},
            {2.4, "tween", head, "position (-230 461 0) 0.4 InQuart"},
            {2.4, "tween", kid(head, {1}), "scale.y 1 0.4 InQuart"}}},
        {"Tool3End_Fun", {}, {}},
        {"Tool4Animation", {"Swelling"}, {
            {0, "tween", "Tool4_Kit/Tool4", "position (358 920 0) 0.15 Linear"},
            {0.2, "tween", "Tool4_Kit/Tool4", "position (503 760 0) 1.8 Linear"},
            {0.2, "tween", kid(sw, {2}), "scale.y 1.38 1.8 Linear"},
            {1.95, "tween", kid(sw, {1}), "scale (1.130536 1.060623) 0 " + kDefault},
            {2.1, "tween", kid(sw, {0}), "scale (1.284333 1.284333) 0.7 InQuad"}}},
        {"Tool5Animation", {"Pimple_1/Soften_T"}, {
            {0.11, "enable", "Tool5_Parent", "Animation on"},
            {0.11, "clip", "Tool5_Parent", "Tool5_Press"},
            {0.11, "sound", sfx(7), "sounds/water_loop"},
            {0.56, "tween", kid("Tool5_Parent", {0, 0}), "SpriteRenderer.alpha 1 3.2 Linear"},
            {0.56, "tween", kid(p1 + "/Soften_T", {0}), "SpriteRenderer.alpha 0 3.2 Linear"},
            {3.76, "sound_stop", sfx(7), "sounds/water_loop"},
            {3.76, "clip_stop", "Tool5_Parent", "Tool5_Press"},
            {3.76, "enable", "Tool5_Parent", "Animation off"}}},
        {"Tool5End_Fun", {}, afterBreak(0.1, {
            {0.2, "tween", hand, "position.y -7.27 0.6 Linear"},
            {0.9, "sound", sfx(9), "sounds/pop"},
            {0.9, "sprite", hand, "SpriteRenderer Obj/Hand_2"},
            {0.9, "tween", hand, "position (3.3 -7.42 0) 0.2 Linear"},
            {0.9, "tween", kid(p1, {0}), "scale (1.017482 1.060623) 0.4 Linear"},
            {1.2, "tween", kid(p1, {1}), "SpriteRenderer.alpha 0 0.9 Linear"},
            {1.2, "tween", kid(p1, {4}), "SpriteRenderer.alpha 1 0.9 Linear"},
            {1.2, "tween", kid(p1, {5}), "scale (0.4520025 0.4558544) 0.5 Linear"},
            {1.57, "tween", kid(p1, {6}), "scale (0.5607673 0.5260893) 0.36 Linear"},
            {1.99, "sprite", hand, "SpriteRenderer Obj/Hand_1"},
            {1.99, "tween", hand, "position (3.3 -7.27 0) 0.3 Linear"},
            {2.49, "tween", hand, "position.y -22.5 0.45 Linear"}})},
        {"Module6Start_fun", {}, {
            {0.3, "sound", sfx(0), "sounds/whoosh"},
            {0.3, "tween", "Tool8_Parent", "position " + pos("Markers/Tool8_PosIn") + " 0.4 Linear"},
            {0.78, "enable", "Tool8_Parent", "Animation on"},
            {0.78, "clip", "Tool8_Parent", "Tool8_Open"},
            {3.73, "switch", kid("Tool8_Parent", {1}), "off"},
            {3.73, "enable", "Tool8_Parent", "Animation off"}}},
        {"Tool6Animation", {"Pimple_1/Clean_T"}, {
            {0.11, "enable", "Tool8_Parent/Tool6_Parent", "Animation on"},
            {0.11, "clip", "Tool8_Parent/Tool6_Parent", "Tool6_Dab"},
            {0.11, "sound", sfx(7), "sounds/water_loop"},
            {0.51, "tween", kid("Tool8_Parent/Tool6_Parent", {0, 0}), "SpriteRenderer.alpha 1 2.1 Linear"},
            {0.51, "tween", kid(p1, {5}), "SpriteRenderer.alpha 0 2.1 Linear"},
            {0.51, "tween", kid(p1, {6}), "SpriteRenderer.alpha 0 2.1 Linear"},
            {2.61, "sound_stop", sfx(7), "sounds/water_loop"},
            {2.61, "clip_stop", "Tool8_Parent/Tool6_Parent", "Tool6_Dab"},
            {2.61, "enable", "Tool8_Parent/Tool6_Parent", "Animation off"}}},
        {"Tool6End_Fun", {}, steptable::advertBreak(0.1)},
        {"Module7Start_fun", {}, {{1.15, "switch", "Face/FaceLayers/SpaModule6", "off"}}},
        {"M7_Tool_Anim", {"Pimple_P2"}, {
            {0.2, "enable", kid("Tool7", {0}), "Animation on"},
            {0.2, "clip", kid("Tool7", {0}), "Tool7_CapOff"},
            {1.75, "clip_stop", kid("Tool7", {0}), "Tool7_CapOff"},
            {1.75, "enable", kid("Tool7", {0}), "Animation off"},
            {1.75, "enable", "Tool7", "MakeupTool on"}}},
        {"Tool7Animation", {"Pimple_P2"}, {
            {0, "tween", "Tool7", "position " + xy(target("Pimple_P2").CreamPos) + " 0.1 Linear"},
            {0.23, "sound", sfx(2), "sounds/cream_loop"},
            {0.23, "particles", kid("Tool7", {1}), "on"},
            {0.84, "tween", kid(kPimples + "Pimple_P2", {1}), "scale (0.559162 0.5274086) 1.8 Linear"},
            {1.64, "particles", kid("Tool7", {1}), "off"},
            {2.59, "sound_stop", sfx(2), "sounds/cream_loop"}}},
        {"Tool7End_Fun", {}, {
            {0, "switch", b, "on"},
            {0.4, "tween", kid(b, {0}), "position.x 3.35 0.45 OutBack"},
            {0.9, "enable", kid(b, {1}), "SpriteRenderer on"}}},
        {"BD1_fun", {nullptr, {"BandageObj", "BandageObj/Hint_1"}}, {
            {0, "enable", kid(b, {1}), "SpriteRenderer off"},
            {0.05, "sound", sfx(8), "sounds/bandage"},
            {0.05, "tween", kid(b, {0}), "position (2.74 -1.07 0) 0.3 Linear"},
            {0.05, "tween", kid(b, {0}), "scale (1.300656 1.166339) 0.3 Linear"},
            {0.45, "tween", kid(b, {2}), "position.x 3.28 0.45 OutBack"},
            {0.95, "enable", kid(b, {3}), "SpriteRenderer on"}}},
        {"BD2_fun", {nullptr, {"BandageObj", "BandageObj/Hint_2"}}, {
            {0, "enable", kid(b, {3}), "SpriteRenderer off"},
            {0.05, "sound", sfx(8), "sounds/bandage"},
            {0.05, "tween", kid(b, {2}), "position (2.68 -0.6 0) 0.3 Linear"},
            {0.05, "tween", kid(b, {2}), "scale (0.4458321 0.3997915) 0.3 Linear"},
            {0.05, "tween", kid(b, {2}), "rotation 41.966 0.3 Linear"},
            {0.45, "tween", kid(b, {4}), "position.x 3.28 0.45 OutBack"},
            {0.95, "enable", kid(b, {5}), "SpriteRenderer on"}}},
        {"BD3_fun", {nullptr, {"BandageObj", "BandageObj/Hint_3"}}, {
            {0, "enable", kid(b, {5}), "SpriteRenderer off"},
            {0.05, "sound", sfx(8), "sounds/bandage"},
            {0.05, "tween", kid(b, {4}), "position (2.68 -1.48 0) 0.28 Linear"},
            {0.05, "tween", kid(b, {4}), "scale (0.4458321 0.3997915) 0.28 Linear"},
            {0.05, "tween", kid(b, {4}), "rotation 41.966 0.28 Linear"},
            {0.42, "tween", dim, "UiImage.alpha 0.94 1.6 Linear"},
            {2.02, "switch", kid(dim, {0}), "on"},
            {2.02, "switch", kid(dim, {1}), "on"},
            {6.02, "switch", p1, "off"},
            {6.02, "switch", kPimples + "Pimple_P2", "off"},
            {6.02, "switch", b, "off"},
            {6.22, "switch", dim, "off"},
            {6.62, "tween", "Face", "position (-0.11998 0.6 0) 0.8 Linear"},
            {6.62, "tween", "Face", "scale (0.9553555 0.9553555) 0.8 Linear"}}},
        {"Module8Start_fun", {}, {
            {0.65, "sound", sfx(5), "sounds/whoosh_soft"},
            {0.65, "tween", "Tool10_Parent", "position " + pos("Markers/Tool10_PosIn") + " 0.44 Linear"},
            {1.13, "enable", "Tool10_Parent", "Animation on"},
            {1.13, "clip", "Tool10_Parent", "Tool10_Pump"},
            {2.58, "enable", "Tool10_Parent", "Animation off"},
            {2.58, "tween", kid("Tool10_Parent", {1}), "position " + pos(kid("Tool10_Parent", {3})) + " 0.65 OutBack"},
            {3.93, "switch", kid("Tool10_Parent", {1}), "off"}}},
        {"Tool8End_Fun", {}, steptable::advertBreak(0.1)},
        {"Module10Start_fun", {}, {
            {0.8, "sound", sfx(5), "sounds/whoosh_soft"},
            {0.8, "tween", "Tool12_Parent", "position " + pos("Markers/Tool12_PosIn") + " 0.4 Linear"},
            {1.26, "enable", "Tool12_Parent", "Animation on"},
            {1.26, "clip", "Tool12_Parent", "Gloss_Open"},
            {2.63, "enable", "Tool12_Parent", "Animation off"},
            {2.63, "parent", kid("Tool12_Parent", {0, 0}), "Tool12_Parent"}}},
        {"Tool10End_Fun", {}, steptable::advertBreak(0.1)},
        {"Module12Start_Fun", {}, {
            {0, "sound", sfx(5), "sounds/whoosh_soft"},
            {0, "tween", "Tool14_Parent", "position " + pos("Markers/Tool14_PosIn") + " 0.4 Linear"},
            {0.45, "enable", "Tool14_Parent", "Animation on"},
            {0.45, "clip", "Tool14_Parent", "Highlight_Dip"},
            {3.35, "enable", "Tool14_Parent", "Animation off"}}},
    };
    // BD3_fun's rows add up the same way: the dim starts at 0.42 and takes 1.6, so its two
    // children switch on at 2.02; the spot is cleared 4 s later at 6.02, and the face's last
    // tween, 0.8 from 6.62, ends at 7.42, just before the module moves on at 7.5.
    return t;
  }
};

TEST_F(StepsTest, EachRoutineTakesTheStepsOfItsTable) {
  // The tables are built once, before the first routine runs, and the order of the entries does
  // not matter because each one reloads the scene.
  for (const RoutineSteps& r : tables()) expectRoutine(r);
  // The message is evaluated only when the check fails, so [0] is read only when there is an error
  // to show.
  EXPECT_TRUE(Trace::recorded("error").empty()) << Trace::recorded("error")[0].dump();
}

}  // namespace
}  // namespace level05test
