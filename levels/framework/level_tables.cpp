/*
 * Holds the per-level constants in two read-only tables and looks them up by level number. One
 * table has a row for each of the ten levels, the other only for levels with makeup panels, so the
 * two lookups treat a miss differently: a missing level row is an error, while a missing panel row
 * is a normal answer. Both search by the level field and not by position. The tables are built
 * during static initialization, so code that runs in another file's static initializers must not
 * count on them being filled.
 */
#include "levels/framework/level_tables.h"

#include <stdexcept>
#include <string>

namespace {
using V = engine::Vec2;
// Designated initializers must follow the order in which LevelRow declares its fields. A left-out
// field keeps its default: level 4 has no bodySprite, so the body keeps its sprite, and level 7
// names no layers to switch. nextLvlComp and nextKey are separate values that differ in levels 3
// and 10, so neither can be derived from the other; followed through nextKey, the levels run 1, 5,
// 6, 7, 8, 9, 10, 4, 2, 3 and back to 1. FinaleEnd::RatePrompt needs BtnOnKind::ButtonsLater
// beside it, as in level 10, because describeLevelFrame registers the routine that brings the
// buttons back only for that kind.
const std::vector<LevelRow> kRows = {
    {.level = 1, .controller = "ModulesManage", .startAtOnce = true, .nextLvlComp = 5, .nextKey = "Level5",
     .replayKey = "Level1", .nextBtnField = "NextBtnObj", .faceField = "FaceObj", .bg = "Obj/Ch1_Bg", .bodyChild = 1,
     .bodySprite = "Obj/Ch1_Body", .lensSprite = "Obj/Ch1_LenseReady", .bodyPos = V{-0.06464647f, -15.55f},
     .bodyScale = V{1.086282f, 1.086282f}, .layersOff = {0}, .layersOn = {7}, .charPos = V{0.07f, 0.65f},
     .charScale = V{0.7436632f, 0.7436632f}, .particle = "DustParticles", .step9Wait = 1.65},
    {.level = 2, .controller = "Face2_Treatment", .startAtOnce = true, .nextLvlComp = 3, .nextKey = "Level3",
     .replayKey = "Level2", .nextBtnField = "NextBtn", .faceField = "FaceObj", .bg = "Obj/BG_Ch2", .bodyChild = 1,
     .bodySprite = "Obj/Ch2_Body", .bodyPos = V{-0.01f, -18.75f}, .bodyScale = V{1.114193f, 1.101561f},
     .layersOff = {0}, .layersOn = {7, 8}, .charPos = V{-0.13f, 0.5f}, .charScale = V{0.5628229f, 0.5628229f},
     .particle = "Glow", .step9Wait = 1.6},
    {.level = 3, .controller = "Face3_Treatment", .startAtOnce = false, .nextLvlComp = 4, .nextKey = "Level1",
     .replayKey = "Level3", .nextBtnField = "NextBtn", .faceField = "FaceObj", .bg = "Obj/Ch3_Bg", .bodyChild = 1,
     .bodySprite = "Obj/Ch3_Body", .bodyPos = V{-0.07f, -25.6f}, .bodyScale = V{1.052723f, 1.040788f},
     .layersOff = {0}, .layersOn = {8}, .charPos = V{0, 0.6f}, .charScale = V{0.450044f, 0.450044f},
     .particle = "WanderingParticles", .step9Wait = 1.6},
    {.level = 4, .controller = "Face4_Treatment", .startAtOnce = true, .nextLvlComp = 2, .nextKey = "Level2",
     .replayKey = "Level4", .nextBtnField = "NextBtnObj", .faceField = "FaceObj", .bg = "Obj/Ch4_Bg", .bodyChild = 1,
     .bodyPos = V{0.05f, -17.11f}, .bodyScale = V{1, 1}, .layersOff = {0}, .layersOn = {6, 7, 8},
     .charPos = V{-0.12f, -1.04f}, .charScale = V{0.6220211f, 0.6220211f}, .particle = "FireBeam", .step9Wait = 1.6},
    {.level = 5, .controller = "Face5_Treatment", .startAtOnce = false, .nextLvlComp = 6, .nextKey = "Level6",
     .replayKey = "Level5", .nextBtnField = "NextBtn", .faceField = "Face", .bg = "Obj/BG_Ch5", .bodyChild = 3,
     .bodySprite = "Obj/Ch5_Body", .bodyPos = V{3.77f, -17.88f}, .bodyScale = V{1.017607f, 1.017607f},
     .layersOn = {7}, .charPos = V{-0.1199f, 0.98f}, .charScale = V{0.5193034f, 0.5193034f},
     .particle = "Particles_BP", .step9Wait = 1.65, .btnOn = BtnOnKind::Nothing},
    {.level = 6, .controller = "Face6_Treatment", .startAtOnce = true, .nextLvlComp = 7, .nextKey = "Level7",
     .replayKey = "Level6", .nextBtnField = "NextBtnObj", .faceField = "FaceObj", .bg = "Obj/BG_Ch5", .bodyChild = 1,
     .bodySprite = "Obj/Ch6_Body", .lensSprite = "Obj/Ch1_LenseReady", .bodyPos = V{0.07f, -11.65f},
     .bodyScale = V{0.9782181f, 0.9782181f}, .layersOff = {0}, .layersOn = {7}, .charPos = V{0.07f, 0},
     .charScale = V{0.7436632f, 0.7436632f}, .particle = "DustParticles", .step9Wait = 1.65},
    {.level = 7, .controller = "Face7_Treatment", .startAtOnce = false, .nextLvlComp = 8, .nextKey = "Level8",
     .replayKey = "Level7", .nextBtnField = "NextBtn", .faceField = "FaceObj", .bg = "Obj/Ch1_Bg", .bodyChild = 1,
     .bodySprite = "Obj/Ch7_Body", .bodyPos = V{1.1f, -16.13f}, .bodyScale = V{1, 1}, .charPos = V{-0.07f, 0.74f},
     .charScale = V{0.536625f, 0.536625f}, .particle = "BgParticles", .step9Wait = 1.6},
    {.level = 8, .controller = "Face8_Treatment", .startAtOnce = true, .nextLvlComp = 9, .nextKey = "Level9",
     .replayKey = "Level8", .nextBtnField = "NextBtnObj", .faceField = "FaceObj", .bg = "Obj/BG_Ch2", .bodyChild = 1,
     .bodySprite = "Obj/Ch8_Body", .bodyPos = V{0.01f, -18.57f}, .bodyScale = V{1, 1}, .layersOff = {0},
     .layersOn = {6, 7, 8}, .charPos = V{-0.06792f, 0.43731f}, .charScale = V{0.5583261f, 0.5583261f},
     .particle = "FireBeam", .step9Wait = 1.6},
    {.level = 9, .controller = "Face9_Treatment", .startAtOnce = false, .nextLvlComp = 10, .nextKey = "Level10",
     .replayKey = "Level9", .nextBtnField = "NextBtn", .faceField = "Face", .bg = "Obj/Ch4_Bg", .bodyChild = 2,
     .bodySprite = "Obj/Ch9_Body", .bodyPos = V{-0.61f, -11.55f}, .bodyScale = V{0.9361985f, 0.9361985f},
     .layersOff = {0}, .layersOn = {6}, .charPos = V{0.22f, -0.85f}, .charScale = V{0.6880199f, 0.6880199f},
     .particle = "Particles_BP", .step9Wait = 1.6},
    {.level = 10, .controller = "Face10_Treatment", .startAtOnce = true, .nextLvlComp = 1, .nextKey = "Level4",
     .replayKey = "Level10", .nextBtnField = "NextBtn", .faceField = "FaceObj", .bg = "Obj/BG_Ch5", .bodyChild = 1,
     .bodySprite = "Obj/Ch10_Body", .bodyPos = V{-0.01f, -23.19f}, .bodyScale = V{1.148182f, 1.135164f},
     .layersOff = {0}, .layersOn = {7, 8}, .charPos = V{0.1f, 0.46f}, .charScale = V{0.5993665f, 0.5993665f},
     .particle = "Glow", .step9Wait = 1.4, .finaleEnd = FinaleEnd::RatePrompt, .btnOn = BtnOnKind::ButtonsLater},
};

// A row here is what gives a level its panel fields and operations, because describeLevelFrame
// registers them only when panelRow finds one. The Next names must match the operation names the
// scene uses: levels 4 and 8 have Module12NextBtn and Module14NextBtn, the other four
// Module10NextBtn and Module12NextBtn. The break flags are set per panel, so level 6 has an advert
// break when the eye-shadow panel closes but none for lipstick.
const std::vector<PanelRow> kPanels = {
    {.level = 1, .eyeShadeNext = "Module10NextBtn", .lipstickNext = "Module12NextBtn",
     .soundChild = 10, .eyeShadeBreak = true, .lipstickBreak = true},
    {.level = 2, .eyeShadeNext = "Module10NextBtn", .lipstickNext = "Module12NextBtn",
     .soundChild = 7, .eyeShadeBreak = false, .lipstickBreak = false},
    {.level = 4, .eyeShadeNext = "Module12NextBtn", .lipstickNext = "Module14NextBtn",
     .soundChild = 6, .eyeShadeBreak = false, .lipstickBreak = false},
    {.level = 6, .eyeShadeNext = "Module10NextBtn", .lipstickNext = "Module12NextBtn",
     .soundChild = 10, .eyeShadeBreak = true, .lipstickBreak = false},
    {.level = 8, .eyeShadeNext = "Module12NextBtn", .lipstickNext = "Module14NextBtn",
     .soundChild = 6, .eyeShadeBreak = false, .lipstickBreak = false},
    {.level = 10, .eyeShadeNext = "Module10NextBtn", .lipstickNext = "Module12NextBtn",
     .soundChild = 7, .eyeShadeBreak = false, .lipstickBreak = false},
};
}  // namespace

// Returns a reference into the constant table, so a caller may keep it for the life of the
// program. If two rows had the same level number, the first would win.
const LevelRow& levelRow(int level) {
  for (auto& r : kRows)
    if (r.level == level) return r;
  // There is no fallback row: level 0 or 11 ends here, so a wrong number in a controller shows up
  // at its first lookup.
  throw std::out_of_range("no level " + std::to_string(level));
}

// Hands out the table itself in its written order, so a new row has to go in its numeric place to
// keep level 1 first; levelRow would find it anywhere.
const std::vector<LevelRow>& levelRows() { return kRows; }

// Returns a copy of the row, unlike levelRow. Its name pointers refer to string literals, so they
// stay valid after the optional is gone.
std::optional<PanelRow> panelRow(int level) {
  for (auto& p : kPanels)
    if (p.level == level) return p;
  // Levels 3, 5, 7 and 9 end here, and so does a number that is no level at all; a caller that
  // must tell these apart needs levelRow.
  return std::nullopt;
}
