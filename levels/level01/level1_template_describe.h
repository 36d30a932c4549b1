#pragma once
// Field and operation descriptions of the level-1 template, shared by the controllers built on it.

// Registers a timed routine under the operation name that starts it (until the type builder
// offers this itself).
template <class T, class C>
void level1Routine(engine::TypeBuilder<T>& b, const std::string& name, engine::Routine (C::*body)()) {
  b.op(name, 0, [name, body](T& t, const engine::json&) { t.startRoutine(name, (static_cast<C&>(t).*body)()); });
}

template <class T>
void describeLevel1Template(engine::TypeBuilder<T>& b) {
  using L = Level1Template;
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
      .field("Table", &L::Table)
      .field("Tool3_MU", &L::Tool3_MU)
      .field("Tool5_MU", &L::Tool5_MU)
      .field("Tool2_MU_ScenePos", &L::Tool2_MU_ScenePos)
      .field("Tool3_MU_ScenePos", &L::Tool3_MU_ScenePos)
      .field("Tool5_MU_ScenePos", &L::Tool5_MU_ScenePos)
      .field("SoundsObj", &L::SoundsObj);
  level1Routine(b, "Module9StartFunction", &L::Module9StartFunctionCoroutine);
  level1Routine(b, "Module11Start_Fun", &L::Module11Start_Wait);
  level1Routine(b, "Module13Start_Fun", &L::Module13Start_Wait);
  level1Routine(b, "Module7EndFun", &L::Module7EndFun_Wait);
  level1Routine(b, "Module11EndFun", &L::Module11EndFun_Wait);
  level1Routine(b, "ModuleEndPimple", &L::ModuleEndPimple_Wait);
  level1Routine(b, "SpaM1_Animfun", &L::SpaM1_Anim_Wait);
  level1Routine(b, "Tool1StartAnim", &L::StartAnim_Tool3);
  level1Routine(b, "Tool1Animtion", &L::Tool1Anim_Wait);
  level1Routine(b, "Pimple_PushAnim", &L::Pimple_PushAnim);
  level1Routine(b, "Tool2Animation", &L::Tool2Anim_Wait);
  level1Routine(b, "Tool3Animation", &L::Tool3Anim_Wait);
  level1Routine(b, "M2Tool2Anim", &L::M2Tool2Anim_Wait);
  level1Routine(b, "M3Tool1Anim", &L::M3Tool1Anim_Wait);
  level1Routine(b, "M3Tool2Anim", &L::M3Tool2Anim_Wait);
  level1Routine(b, "M4Tool1Anim", &L::M4Tool1Anim_Wait);
  level1Routine(b, "M4Tool2Anim", &L::M4Tool2Anim_Wait);
  b.op("M2Tool1Anim", &L::M2Tool1Anim);
  b.op("TuserFun", &L::TuserFun);
}
