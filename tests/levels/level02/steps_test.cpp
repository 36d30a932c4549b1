// Level 2's routines step by step: each is started by its operation name on the level's own scene
// (its module list swapped for plain modules, so a routine runs alone) and what it does, read from
// the step trace, is checked row for row against the level's tables. Times are sums of the waits.
#include "engine/input/collider.h"
#include "pipeline/makeup_tool.h"
#include "pipeline/modules_control.h"
#include "pipeline/pimple_pinch.h"
#include "tests/levels/level_fixture.h"
#include "tests/levels/step_table.h"

namespace level02test {
namespace {

using namespace leveltest;

using steptable::kDefault;
using steptable::Step;

// How a routine finds the level when it is called.
struct Context {
  const char* pimple = nullptr;  // the current pimple (tool openings of pimple steps, pinches)
  int step = 0;                  // its pinch step
  const char* cardTool = nullptr;  // the first input object of the current card, switched off first
};

struct RoutineSteps {
  const char* op;
  Context context;
  std::vector<Step> rows;
};

const char* const kScene = "Face2_Treatment";

class StepsTest : public LevelTest {
 protected:
  // The level scene with `modules` in place of its own list, fresh for each routine so that
  // nothing a routine before it left running acts in its rows.
  void load(const json& modules) {
    ASSERT_TRUE(loadEdited(kScene, [&](json& doc) { steptable::moduleList(doc) = modules; }));
    // No pimple takes a contact while a routine plays its tool over it.
    for (PimplePinch* p : rt.findObjectsOfType<PimplePinch>(true))
      if (auto* c = p->gameObject().getComponent<Collider>()) c->setEnabled(false);
    runFor(1.0);
  }
  void loadPlain() { load(steptable::plainModules(14)); }

  steptable::SceneNames names{rt};

  

  std::string kid(std::string_view path, std::initializer_list<size_t> chain) { return names.kid(path, chain); }
  std::string sfx(size_t k) { return names.sfx(k); }
  std::string pos(std::string_view marker) { return names.pos(marker); }
  // "move X -> (x, y)": depth 0.
  static std::string xy(Vec2 v) { return steptable::vec({v.x, v.y, 0}); }
  std::string posXY(std::string_view marker) { return xy(at(marker).transform().localPosition.xy()); }

  static std::string pimplePath(std::string_view name) {
    std::string n(name);
    bool b = n == "Pimple_4" || n == "Pimple_5" || n == "Pimple_6";
    return "Character/FaceLayers/" + std::string(b ? "PimplesB/" : "PimplesA/") + n;
  }
  PimplePinch& pimpleOf(std::string_view name) { return comp<PimplePinch>(pimplePath(name)); }
  // The pinch tool of the pimple's step `step`.
  std::string toolOf(std::string_view name, int step) { return pimpleOf(name).pinchAnimation.at(size_t(step)).pinchTool->path(); }

  void setContext(const Context& c) {
    if (c.pimple) {
      PimplePinch& p = pimpleOf(c.pimple);
      p.count = c.step;
      makeCurrent(p);
    }
    if (c.cardTool) {
      cardWithTool(c.cardTool);
      at(c.cardTool).getComponent<MakeupTool>()->setEnabled(false);
    }
  }

  // Starts the routine the way the scene's callback lists do and checks its steps.
  void expectRoutine(const RoutineSteps& r) {
    SCOPED_TRACE(r.op);
    loadPlain();
    if (HasFatalFailure()) return;
    setContext(r.context);
    steptable::expectRoutine(rt, levelController(), r.op, r.rows);
  }

  // The makeup modules' start routines: each brings its tool in with its own arrival sound.
  std::vector<RoutineSteps> makeupStarts() {
    return {
        {"Module11Start_Fun", {nullptr, 0, "Tool3_MU"}, {
            {0, "sound", sfx(6), "sounds/whoosh_soft"},
            {0, "tween", "Tool3_MU", "position " + pos("Markers/Tool3_MU_ScenePos") + " 0.4 Linear"},
            {0.45, "enable", "Tool3_MU", "Animation on"},
            {0.45, "clip", "Tool3_MU", "Mascara_Open"},
            {1.93, "enable", "Tool3_MU", "Animation off"},
            {1.93, "parent", kid("Tool3_MU", {0, 0}), "Tool3_MU"},
            {1.98, "enable", "Tool3_MU", "MakeupTool on"}}},
        {"Module13Start_Fun", {nullptr, 0, "Tool5_MU"}, {
            {0, "sound", sfx(6), "sounds/whoosh_soft"},
            {0, "tween", "Tool5_MU", "position " + pos("Markers/Tool5_MU_ScenePos") + " 0.4 Linear"},
            {0.45, "enable", "Tool5_MU", "Animation on"},
            {0.45, "clip", "Tool5_MU", "Blush_Dip"},
            {3.35, "enable", "Tool5_MU", "Animation off"},
            {3.35, "enable", "Tool5_MU", "MakeupTool on"}}},
    };
  }

  // The level's tables, row for row (built on a loaded scene: rows name marker positions).
  std::vector<RoutineSteps> tables() {
    loadPlain();
    std::vector<RoutineSteps> t = {
        {"Module1StartFunction", {}, {
            {0.1, "sound", sfx(4), "sounds/whoosh"},
            {0.1, "tween", "Tool1", "position " + pos("Markers/Tool1StartPos") + " 0.5 " + kDefault}}},
        {"Module1EndFun", {}, steptable::advertBreak(0.1)},
        {"Module3Start_fun", {}, steptable::advertBreak(0.1)},
        {"Module5EndFun", {}, steptable::advertBreak(0.1)},
        {"Module9Start_fun", {}, steptable::advertBreak(0.6)},
        {"Module11EndFun", {}, steptable::advertBreak(0.1)},
        {"Module5StartFunction", {}, {
            {1.3, "switch", "Character/FaceLayers/SpaModule4", "off"},
            {1.53, "particles", kid("ShowerTool", {0}), "on"}}},
        {"Module7StartFunction", {}, {
            {1.3, "sprite", "Character/FaceLayers/RedSpot", "SpriteRenderer Obj/RedSpot_Black"},
            {1.3, "switch", "Character/FaceLayers/SpaModule6", "off"}}},
        {"Module8StartFunction", {}, {
            {1.25, "switch", "Character/FaceLayers/RedSpot", "off"}}},
        {"ModuleEndPimple", {}, {
            {0.1, "tween", "Table", "position.y -14.86 0.3 Linear"}}},
        {"MU_Tool2_StartAnim", {nullptr, 0, "EyeShadowKit/Tool2_MU"}, {
            {0, "tween", "EyeShadowKit/Tool2_MU", "position " + pos("EyeShadowKit/Tool2_MU_ScenePos") + " 0.4 Linear"},
            {0.4, "enable", "EyeShadowKit/Tool2_MU", "Animation on"},
            {0.4, "clip", "EyeShadowKit/Tool2_MU", "ShadowBrush_Dip"},
            {3.0, "enable", "EyeShadowKit/Tool2_MU", "Animation off"},
            {3.12, "enable", "EyeShadowKit/Tool2_MU", "MakeupTool on"}}},
        {"SpaM4_Animfun", {nullptr, 0, "SpaTool_4"}, {
            {0.1, "enable", "SpaTool_4", "Animation on"},
            {0.1, "clip", "SpaTool_4", "SpaTool4_FoamBubbles"},
            {3.1, "tween", kid("SpaTool_4", {1}), "position " + posXY(kid("SpaTool_4", {3})) + " 0.8 OutBack"},
            {3.47, "enable", "SpaTool_4", "Animation off"},
            {3.47, "enable", "SpaTool_4", "MakeupTool on"},
            {3.97, "switch", kid("SpaTool_4", {1}), "off"}}},
        {"SpaM6_Animfun", {nullptr, 0, "SpaTool_6"}, {
            {0.1, "enable", "SpaTool_6", "Animation on"},
            {0.1, "clip", "SpaTool_6", "SpaTool6_Clay"},
            {1.55, "enable", "SpaTool_6", "Animation off"},
            {1.55, "tween", kid("SpaTool_6", {1}), "position " + posXY(kid("SpaTool_6", {3})) + " 0.65 OutBack"},
            {1.9, "enable", "SpaTool_6", "MakeupTool on"},
            {2.4, "switch", kid("SpaTool_6", {1}), "off"}}},
        {"M1_Tool4_Anim", {"Pimple_1", 3}, {
            {0.2, "enable", kid("Tool4_M1", {0, 0}), "Animation on"},
            {0.2, "clip", kid("Tool4_M1", {0, 0}), "Tool4_CapPop"},
            {1.75, "clip_stop", kid("Tool4_M1", {0, 0}), "Tool4_CapPop"},
            {1.75, "enable", kid("Tool4_M1", {0, 0}), "Animation off"}}},
    };
    for (auto& r : makeupStarts()) t.push_back(r);

    // Tool1Animtion: the tip that fades and fills, on pimple 1's first step. The vacuum holds its
    // drawing (child 0) turned; the tip is the drawing's child 0.
    {
      PimplePinch& p = pimpleOf("Pimple_1");
      std::string tool = toolOf("Pimple_1", 0), tip = kid(tool, {0, 0}), head = kid(pimplePath("Pimple_1"), {2});
      t.push_back({"Tool1Animtion", {"Pimple_1", 0}, {
          {0, "tween", tool, "position " + xy(p.PinchPos) + " 0.1 Linear"},
          {0.1, "tween", tool, "position " + xy(p.PosAnim) + " 0.35 Linear"},
          {0.25, "sound", sfx(0), "sounds/buzz"},
          {0.25, "tween", tip, "position.x 427 0.2 Linear"},
          {0.3, "sprite", tip, "SpriteRenderer Obj/TipFade"},
          // The pimple's throb, authored in the scene under its SpriteBase's name.
          {0.3, "tween", p.SpriteBase->path(), "scale (1.12 1.12) 0.09 InOutSine " + p.SpriteBase->name},
          {0.4, "enable", head, "SpriteRenderer on"},
          {0.4, "tween", head, "scale (1 1) 0.4 Linear"},
          {0.8, "tween", kid(p.SpriteBase->path(), {0}), "scale (1 1) 0.12 " + kDefault},
          {0.92, "tween", tool, "position " + xy(p.PinchBack) + " 0.2 Linear"},
          {1.02, "sprite", tip, "SpriteRenderer Obj/TipFull"}}});
    }
    // Tool2Animtion: the bud, on pimple 2's second step.
    {
      std::string tool = toolOf("Pimple_2", 1), p = pimplePath("Pimple_2");
      t.push_back({"Tool2Animtion", {"Pimple_2", 1}, {
          {0, "enable", tool, "Animation on"},
          {0, "clip", tool, "Pimple_2_BudAnim"},
          {0.7, "tween", kid(p, {0}), "scale.x 0.7 0.4 Linear"},
          {0.9, "sound", sfx(5), "sounds/squish"},
          {0.9, "tween", kid(p, {0}), "scale (0 0) 0.5 Linear"},
          {0.9, "enable", kid(p, {1, 0}), "SpriteRenderer on"},
          {1.05, "enable", kid(p, {1, 1}), "SpriteRenderer on"},
          {1.2, "enable", kid(p, {1, 2}), "SpriteRenderer on"},
          {1.35, "enable", kid(p, {1, 3}), "SpriteRenderer on"},
          {1.65, "enable", tool, "Animation off"},
          {1.65, "tween", kid(tool, {0}), "position (-319 44 0) 0.2 " + kDefault},
          {1.65, "tween", kid(tool, {0}), "rotation 90 0.2 " + kDefault},
          {1.65, "tween", kid(tool, {1}), "position (-320.5 -14 0) 0.2 " + kDefault},
          {1.65, "tween", kid(tool, {1}), "rotation 90 0.2 " + kDefault}}});
    }
    // Tool3Animation: the tube, on pimple 3's third step; its clips sit on the tool's parent.
    {
      std::string tool = toolOf("Pimple_3", 2), p = pimplePath("Pimple_3");
      std::string holder = at(tool).parent()->path();
      std::vector<Step> rows = {
          {0, "enable", holder, "Animation on"},
          {0, "clip", holder, "Tube_Pimple_3"},
          {0, "sound", sfx(3), "sounds/foam_loop"},
          {0.6, "tween", kid(tool, {0}), "SpriteRenderer.alpha 1 1.4 " + kDefault},
          {2.0, "enable", holder, "Animation off"},
          {2.0, "sound_stop", sfx(3), "sounds/foam_loop"}};
      for (size_t k = 0; k < 4; ++k) rows.push_back({0.6, "tween", kid(p, {1, k}), "SpriteRenderer.alpha 0 1.4 " + kDefault});
      t.push_back({"Tool3Animation", {"Pimple_3", 2}, rows});
    }
    // Tool4Animation and M4Tool2Anim: the creams with particles.
    struct Cream {
      const char* op;
      const char* pimple;
      int step;
      size_t grown, faded;
      double scale;
    };
    for (const Cream& c : {Cream{"Tool4Animation", "Pimple_1", 3, 3, 2, 0.7268264}, Cream{"M4Tool2Anim", "Pimple_5", 1, 2, 1, 0.2948519}}) {
      PimplePinch& pp = pimpleOf(c.pimple);
      std::string tool = toolOf(c.pimple, c.step), p = pimplePath(c.pimple);
      t.push_back({c.op, {c.pimple, c.step}, {
          {0, "tween", tool, "position " + xy(pp.CreamPos) + " 0.1 Linear"},
          {0.23, "sound", sfx(2), "sounds/cream"},
          {0.23, "particles", kid(tool, {1}), "on"},
          {0.84, "tween", kid(p, {c.grown}), "scale " + steptable::vec({c.scale, c.scale}) + " 1.1 Linear"},
          {0.84, "tween", kid(p, {c.faded}), "SpriteRenderer.alpha 0 1.55 " + kDefault},
          {0.84, "tween", p, "SpriteRenderer.alpha 0 1.55 " + kDefault},
          {1.34, "particles", kid(tool, {1}), "off"},
          {1.99, "sound_stop", sfx(2), "sounds/cream"},
          {2.39, "tween", kid(p, {c.grown}), "SpriteRenderer.alpha 0 1.1 " + kDefault}}});
    }
    // M4Tool1Anim: pimple 4's parts handed over to Tool5_Anim.
    {
      PimplePinch& pp = pimpleOf("Pimple_4");
      std::string tool = toolOf("Pimple_4", 0), p = pimplePath("Pimple_4");
      std::string part = kid(p, {0});
      std::vector<Step> rows = {
          {0, "tween", tool, "position " + xy(pp.PinchPos) + " 0.1 Linear"},
          {0.1, "tween", tool, "position " + xy(pp.PosAnim) + " 0.4 Linear"},
          {0.5, "sound", sfx(1), "sounds/pop"},
          {0.5, "tween", kid(p, {2}), "scale (0.352031 0.3657465) 0.3 Linear"},
          {0.9, "tween", tool, "position " + xy(pp.PinchBack) + " 0.2 Linear"},
          {0.9, "tween", "Tool5_Anim", "position.x -10 0 " + kDefault},
          {1.15, "enable", "Tool5_Anim", "SpriteRenderer on"},
          {1.15, "enable", "Tool5_Anim", "Animation on"},
          {1.15, "clip", "Tool5_Anim", "Pimple_4_Anim"},
          {1.45, "tween", p, "scale (2.200667 1.7) 0.3 Linear"},
          {1.65, "tween", kid(p, {1}), "SpriteRenderer.alpha 0 0.85 " + kDefault},
          {1.65, "enable", part, "SpriteRenderer on"},
          {2.33, "tween", p, "scale (2.200667 2.200667) 0.1 Linear"},
          {3.13, "parent", part, "Tool5_Anim"},
          {3.48, "enable", "Tool5_Anim", "SpriteRenderer off"},
          {3.48, "parent", "Tool5_Anim/" + at(part).name, "ChildObj"}};
      for (size_t k = 0; k < 4; ++k) rows.push_back({1.77 + 0.12 * double(k), "enable", kid(part, {k}), "SpriteRenderer on"});
      t.push_back({"M4Tool1Anim", {"Pimple_4", 0}, rows});
    }
    return t;
  }
};

TEST_F(StepsTest, EachRoutineTakesTheStepsOfItsTable) {
  for (const RoutineSteps& r : tables()) expectRoutine(r);
  EXPECT_TRUE(Trace::recorded("error").empty()) << Trace::recorded("error")[0].dump();
}

// A makeup tool that its module's start routine brings in with its own sound arrives with that one
// sound: the card the sequencer makes for it after the zoom plays none of its own. Each module runs
// as the scene has it, alone, from its start routine to its card.
TEST_F(StepsTest, AMakeupToolBroughtInByItsRoutineSoundsOnceOnArrival) {
  json doc = json::parse(readText(scenesDir / "Face2_Treatment.json"));
  const json modules = steptable::moduleList(doc);
  loadPlain();
  for (const RoutineSteps& r : makeupStarts()) {
    SCOPED_TRACE(r.op);
    // The scene's own module whose start list calls this routine.
    json own;
    for (const json& m : modules)
      for (const json& call : m.value("startFunction", json::array()))
        if (call.value("call", "") == r.op) own = m;
    ASSERT_FALSE(own.is_null());
    steptable::StepTrace on;
    double t0 = now();
    size_t cardsBefore = Trace::recorded("card_ready").size();
    load(json::array({own}));  // the module begins with the scene
    if (HasFatalFailure()) return;
    size_t cards = Trace::recorded("card_ready").size() - cardsBefore;
    while (cards == 0 && now() - t0 < 10) {
      frame();
      cards = Trace::recorded("card_ready").size() - cardsBefore;
    }
    ASSERT_EQ(cards, 1u) << "the module's card was never made";
    runFor(0.5);
    std::vector<Step> sounds;
    for (const Step& s : steptable::stepsSince(t0, now() - t0))
      if (s.verb == "sound") sounds.push_back(s);
    std::string heard;
    for (const Step& s : sounds) heard += "  " + steptable::show(s) + "\n";
    EXPECT_EQ(sounds.size(), 1u) << heard;
    if (!sounds.empty()) EXPECT_EQ(sounds[0].target, sfx(6)) << heard;
  }
}

}  // namespace
}  // namespace level02test
