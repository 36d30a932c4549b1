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
  b.op("Loading_fun", &LevelController::Loading_fun)
      .op("ReadyChar_fun", &LevelController::ReadyChar_fun)
      .op("Home_fun", &LevelController::Home_fun)
      .op("Next_fun", &LevelController::Next_fun)
      .op("Reply_fun", &LevelController::Reply_fun);
  if (r.btnOn != BtnOnKind::Absent) b.op("BtnOn_Fun", &LevelController::BtnOn_Fun);
  if (auto p = panelRow(level)) {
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
    b.op("EyeShade_Panel", &LevelController::EyeShade_Panel)
        .op("Lipstick_Panel", &LevelController::Lipstick_Panel)
        .op(p->eyeShadeNext, &LevelController::EyeShadeNext)
        .op(p->lipstickNext, &LevelController::LipstickNext)
        .op("PanelModuleEnd", &LevelController::PanelModuleEnd)
        .op("ShowRewardedVideo", &LevelController::ShowRewardedVideo)
        .op("CompleteMethod", &LevelController::CompleteMethod);
  }
}
