/*
 * Binds string names to the template's scene references, its timed routines and one plain
 * operation, on whatever builder the caller passes. Some names go straight to a member coroutine;
 * others go to a lambda that feeds tools and timings to a shared body, so many of a step's numbers
 * live here and not in the routine. Arguments such as c.Tool5_MU are read when the routine is
 * started, not at registration.
 */
#pragma once
// Field and operation descriptions of the level-1 template, shared by the controllers built on it.
// Level 1 alone adds its table and the head-extractor, lancet and second-cream steps
// (registerLevel01Types); level 6 has none of them.

template <class T>
void describeLevel1Template(engine::TypeBuilder<T>& b) {
  using L = Level1Template;
  // The pointers are to members of Level1Template, so T has to derive from it. Each string is a
  // separate key: renaming the C++ member does not change it.
  b.field("Tool1Parent", &L::Tool1Parent)
      .field("tool1StartPos", &L::tool1StartPos)
      .field("tool1EndPos", &L::tool1EndPos)
      .field("SpaTool_2", &L::SpaTool_2)
      .field("SpaTool_4", &L::SpaTool_4)
      .field("SpaModule5", &L::SpaModule5)
      .field("M1_Tool3", &L::M1_Tool3)
      .field("ToolAnim_Obj", &L::ToolAnim_Obj)
      .field("TuserObj", &L::TuserObj)
      .field("Tool5_Anim", &L::Tool5_Anim)
      .field("TrayObj", &L::TrayObj)
      .field("Tool3_MU", &L::Tool3_MU)
      .field("Tool5_MU", &L::Tool5_MU)
      .field("Tool2_MU_ScenePos", &L::Tool2_MU_ScenePos)
      .field("Tool3_MU_ScenePos", &L::Tool3_MU_ScenePos)
      .field("Tool5_MU_ScenePos", &L::Tool5_MU_ScenePos)
      .field("SoundsObj", &L::SoundsObj);
  // Takes a pointer to the tool's field because no controller exists yet at registration; c.*tool
  // picks the object once a controller runs the step. The inner lambda outlives this call, so it
  // captures both values by copy.
  auto spa = [](engine::Ref<engine::GameObject> L::*tool, LevelController::SpaOpening rows) {
    return [tool, rows](T& c) { return c.SpaToolOpening(c.*tool, rows); };
  };
  // The last argument of BreakThen chooses the ending: true zooms in, as Module5StartFun does, and
  // false moves to the next module. The end waits of modules 7 and 11 come from values(), 0.1 s
  // each unless the controller was built with others. Key and member can differ, as with
  // Tool1StartAnim and StartAnim_Tool3, so look a step up by its string.
  b.routine("Module2EndFun", [](T& c) { return c.BreakThen(0.1, 0.1, false); })
      .routine("SpaModule3Fun", [](T& c) { return c.ZoomInThenHide(0, c.SpaModule5); })
      .routine("Module5StartFun", [](T& c) { return c.BreakThen(0.1, 0.1, true); })
      .routine("Module6EndFun", [](T& c) { return c.BreakThen(0.1, 0.1, false); })
      .routine("Module7EndFun", [](T& c) { return c.WaitThenNext(c.values().module7EndWait); })
      .routine("Module8EndFun", [](T& c) { return c.BreakThen(0.1, 0.1, false); })
      .routine("Module9StartFunction", [](T& c) { return c.ZoomInAfter(0.75); })
      .routine("Module9StartFun", [](T& c) { return c.ZoomInAfter(0.1); })
      .routine("Module9EndFun", &L::Module9EndFun_Wait)
      .routine("Module11Start_Fun", &L::Module11Start_Wait)
      .routine("Module11EndFun", [](T& c) { return c.WaitThenNext(c.values().module11EndWait); })
      .routine("Module13Start_Fun", [](T& c) { return c.ToolArrivesAndPlays(c.Tool5_MU, c.Tool5_MU_ScenePos, 9, true); })
      .routine("ModuleEndPimple", &L::ModuleEndPimple_Wait)
      .routine("MU_Tool2_StartAnim", [](L& c) { return c.MakeupToolArrives(c.Tool2_MU, c.Tool2_MU_ScenePos); })
      .routine("SpaM1_Animfun", spa(&L::SpaTool_2, {.clipSeconds = 3.2, .flySeconds = 0.5, .handOverWait = 0.37, .clipOffBeforeFly = false}))
      .routine("SpaM4_Animfun", spa(&L::SpaTool_4, {.clipSeconds = 1.45, .flySeconds = 0.6, .handOverWait = 0.35, .clipOffBeforeFly = true}))
      .routine("M1_Tool3_Anim", [](T& c) { return c.CapOpening(c.M1_Tool3); })
      .routine("Tool1StartAnim", &L::StartAnim_Tool3)
      .routine("Tool1Animtion", &L::Tool1Anim_Wait)
      .routine("Pimple_PushAnim", &L::Pimple_PushAnim)
      .routine("Tool2Animation", &L::Tool2Anim_Wait)
      .routine("Tool3Animation", &L::Tool3Anim_Wait)
      .routine("M3Tool1Anim", &L::M3Tool1Anim_Wait)
      .routine("M3Tool2Anim", &L::M3Tool2Anim_Wait);
  // An operation and not a routine: it takes an int and returns nothing to wait on.
  b.op("TuserFun", &L::TuserFun);
}
