/*
 * Builds a level type's description from its table rows: the frame's fields and operations come
 * first, then whatever the level's BtnOn_Fun choice and panel row add. T must derive from
 * LevelController, since the bindings point at that class's members. An unknown level number makes
 * levelRow throw before anything is registered.
 */
#pragma once
// Field and operation descriptions shared by every level controller type.

template <class T>
void describeLevelFrame(engine::TypeBuilder<T>& b, int level) {
  const LevelRow& r = levelRow(level);
  b.field(r.faceField, &LevelController::FaceObj)
      .field("BG", &LevelController::BG)
      .field("DimScreen", &LevelController::DimScreen)
      .field("FrameObj", &LevelController::FrameObj)
      .field("LV_Txt", &LevelController::LV_Txt)
      .field("LoadingObj", &LevelController::LoadingObj)
      .field("BarObj", &LevelController::BarObj)
      .field(r.nextBtnField, &LevelController::NextBtn)
      .field("ReplayBtn", &LevelController::ReplayBtn)
      .field("SoundObj", &LevelController::SoundObj);
  b.routine("Loading_fun", &LevelController::Loading_Wait)
      .routine("ReadyChar_fun", &LevelController::ReadyChar_Wait)
      .routine("Home_fun", &LevelController::Home_Wait)
      .routine("Next_fun", &LevelController::Next_Wait)
      .routine("Reply_fun", &LevelController::Replay_Wait);
  // With BtnOnKind::Absent neither branch runs, so the name BtnOn_Fun is not registered at all.
  if (r.btnOn == BtnOnKind::ButtonsLater) b.routine("BtnOn_Fun", &LevelController::BtnOn_Wait);
  // Level 5 offers BtnOn_Fun and does nothing with it.
  if (r.btnOn == BtnOnKind::Nothing) b.op("BtnOn_Fun", 0, [](T&, const engine::json&) {});
  if (auto p = panelRow(level)) {
    // The lower-case nextBtn belongs to the panels and is separate from the frame's NextBtn; in
    // levels 2 and 10 the two names differ only in case.
    b.field("Panel_EyeShade", &LevelController::Panel_EyeShade)
        .field("Panel_Lipstick", &LevelController::Panel_Lipstick)
        .field("EyeShade_P1", &LevelController::EyeShade_P1)
        .field("Lipstick_P1", &LevelController::Lipstick_P1)
        .field("nextBtn", &LevelController::nextBtn)
        .field("Tool2_MU", &LevelController::Tool2_MU)
        .field("Tool2_MU_EndPos", &LevelController::Tool2_MU_EndPos)
        .field("Tool4_MU", &LevelController::Tool4_MU)
        .field("Tool4_MU_EndPos", &LevelController::Tool4_MU_EndPos)
        .field("PanelSceneEndPos", &LevelController::PanelSceneEndPos)
        .field("obj", &LevelController::obj);
    // Lambdas supply the bool that picks the panel, true for eye shadow. The Next names depend on
    // the level: Module12NextBtn closes the lipstick panel in level 1 but the eye-shadow panel in
    // level 4.
    b.routine("EyeShade_Panel", [](T& c) { return c.Panel_Wait(true); })
        .routine("Lipstick_Panel", [](T& c) { return c.Panel_Wait(false); })
        .routine(p->eyeShadeNext, [](T& c) { return c.PanelClose_Wait(true); })
        .routine(p->lipstickNext, [](T& c) { return c.PanelClose_Wait(false); });
    b.op("PanelModuleEnd", &LevelController::PanelModuleEnd)
        .op("ShowRewardedVideo", &LevelController::ShowRewardedVideo)
        .op("CompleteMethod", &LevelController::CompleteMethod);
  }
}
