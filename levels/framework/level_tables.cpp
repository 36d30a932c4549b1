#include "levels/framework/level_tables.h"

#include <stdexcept>
#include <string>

namespace {
using V = engine::Vec2;
const std::vector<LevelRow> kRows = {
    {1, "ModulesManage", true, 5, "Level5", "Level1", "NextBtnObj", "FaceObj", "Obj/Ch1_Bg", 1, "Obj/Ch1_Body", "Obj/Ch1_LenseReady",
     V{-0.06464647f, -15.55f}, V{1.086282f, 1.086282f}, {0}, {7}, V{0.07f, 0.65f}, V{0.7436632f, 0.7436632f}, "DustParticles", 1.65,
     FinaleEnd::Buttons, BtnOnKind::Absent},
    {2, "Face2_Treatment", true, 3, "Level3", "Level2", "NextBtn", "FaceObj", "Obj/BG_Ch2", 1, "Obj/Ch2_Body", nullptr,
     V{-0.01f, -18.75f}, V{1.114193f, 1.101561f}, {0}, {7, 8}, V{-0.13f, 0.5f}, V{0.5628229f, 0.5628229f}, "Glow", 1.6,
     FinaleEnd::Buttons, BtnOnKind::Absent},
    {3, "Face3_Treatment", false, 4, "Level1", "Level3", "NextBtn", "FaceObj", "Obj/Ch3_Bg", 1, "Obj/Ch3_Body", nullptr,
     V{-0.07f, -25.6f}, V{1.052723f, 1.040788f}, {0}, {8}, V{0, 0.6f}, V{0.450044f, 0.450044f}, "WanderingParticles", 1.6,
     FinaleEnd::Buttons, BtnOnKind::Absent},
    {4, "Face4_Treatment", true, 2, "Level2", "Level4", "NextBtnObj", "FaceObj", "Obj/Ch4_Bg", 1, nullptr, nullptr,
     V{0.05f, -17.11f}, V{1, 1}, {0}, {6, 7, 8}, V{-0.12f, -1.04f}, V{0.6220211f, 0.6220211f}, "FireBeam", 1.6,
     FinaleEnd::Buttons, BtnOnKind::Absent},
    {5, "Face5_Treatment", false, 6, "Level6", "Level5", "NextBtn", "Face", "Obj/BG_Ch5", 3, "Obj/Ch5_Body", nullptr,
     V{3.77f, -17.88f}, V{1.017607f, 1.017607f}, {}, {7}, V{-0.1199f, 0.98f}, V{0.5193034f, 0.5193034f}, "Particles_BP", 1.65,
     FinaleEnd::Buttons, BtnOnKind::Nothing},
    {6, "Face6_Treatment", true, 7, "Level7", "Level6", "NextBtnObj", "FaceObj", "Obj/BG_Ch5", 1, "Obj/Ch6_Body", "Obj/Ch1_LenseReady",
     V{0.07f, -11.65f}, V{0.9782181f, 0.9782181f}, {0}, {7}, V{0.07f, 0}, V{0.7436632f, 0.7436632f}, "DustParticles", 1.65,
     FinaleEnd::Buttons, BtnOnKind::Absent},
    {7, "Face7_Treatment", false, 8, "Level8", "Level7", "NextBtn", "FaceObj", "Obj/Ch1_Bg", 1, "Obj/Ch7_Body", nullptr,
     V{1.1f, -16.13f}, V{1, 1}, {}, {}, V{-0.07f, 0.74f}, V{0.536625f, 0.536625f}, "BgParticles", 1.6,
     FinaleEnd::Buttons, BtnOnKind::Absent},
    {8, "Face8_Treatment", true, 9, "Level9", "Level8", "NextBtnObj", "FaceObj", "Obj/BG_Ch2", 1, "Obj/Ch8_Body", nullptr,
     V{0.01f, -18.57f}, V{1, 1}, {0}, {6, 7, 8}, V{-0.06792f, 0.43731f}, V{0.5583261f, 0.5583261f}, "FireBeam", 1.6,
     FinaleEnd::Buttons, BtnOnKind::Absent},
    {9, "Face9_Treatment", false, 10, "Level10", "Level9", "NextBtn", "Face", "Obj/Ch4_Bg", 2, "Obj/Ch9_Body", nullptr,
     V{-0.61f, -11.55f}, V{0.9361985f, 0.9361985f}, {0}, {6}, V{0.22f, -0.85f}, V{0.6880199f, 0.6880199f}, "Particles_BP", 1.6,
     FinaleEnd::Buttons, BtnOnKind::Absent},
    {10, "Face10_Treatment", true, 1, "Level4", "Level10", "NextBtn", "FaceObj", "Obj/BG_Ch5", 1, "Obj/Ch10_Body", nullptr,
     V{-0.01f, -23.19f}, V{1.148182f, 1.135164f}, {0}, {7, 8}, V{0.1f, 0.46f}, V{0.5993665f, 0.5993665f}, "Glow", 1.4,
     FinaleEnd::RatePrompt, BtnOnKind::ButtonsLater},
};

const std::vector<PanelRow> kPanels = {
    {1, "Module10NextBtn", "Module12NextBtn", 10, true, true},  {2, "Module10NextBtn", "Module12NextBtn", 7, false, false},
    {4, "Module12NextBtn", "Module14NextBtn", 6, false, false}, {6, "Module10NextBtn", "Module12NextBtn", 10, true, false},
    {8, "Module12NextBtn", "Module14NextBtn", 6, false, false}, {10, "Module10NextBtn", "Module12NextBtn", 7, false, false},
};
}  // namespace

const LevelRow& levelRow(int level) {
  for (auto& r : kRows)
    if (r.level == level) return r;
  throw std::out_of_range("no level " + std::to_string(level));
}

const std::vector<LevelRow>& levelRows() { return kRows; }

std::optional<PanelRow> panelRow(int level) {
  for (auto& p : kPanels)
    if (p.level == level) return p;
  return std::nullopt;
}
