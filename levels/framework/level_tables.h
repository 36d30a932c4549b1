#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"

// How the finale ends: Next and Replay at once, or the rate prompt first (level 10), which leads
// to them through BtnOn_Fun.
enum class FinaleEnd { Buttons, RatePrompt };
// What BtnOn_Fun does: most levels do not offer it; level 5 offers it and does nothing; level 10
// shows Next and Replay 0.3 s later.
enum class BtnOnKind { Absent, Nothing, ButtonsLater };

// The per-level values of the level frame: how each level starts, what Next and Replay write, and
// how its finale dresses the character. One row per level, in one place, written with the field
// names (a row leaves out a field that keeps its default).
struct LevelRow {
  int level;
  const char* controller;
  bool startAtOnce;        // levels 3, 5, 7, 9 report their start 0.2 s late
  int nextLvlComp;         // what Next stores under "Lvl_Comp"
  const char* nextKey;
  const char* replayKey;
  const char* nextBtnField;  // "NextBtn" or "NextBtnObj"
  const char* faceField;     // "FaceObj", or "Face" in levels 5 and 9
  const char* bg;
  int bodyChild;             // child of the character holding the body sprite
  const char* bodySprite = nullptr;  // nullptr: the body keeps its sprite
  const char* lensSprite = nullptr;  // layer 3's sprite in levels 1 and 6
  engine::Vec2 bodyPos;
  engine::Vec2 bodyScale;
  std::vector<int> layersOff = {}, layersOn = {};
  engine::Vec2 charPos;
  engine::Vec2 charScale;
  const char* particle;
  double step9Wait;
  FinaleEnd finaleEnd = FinaleEnd::Buttons;
  BtnOnKind btnOn = BtnOnKind::Absent;
};

// The makeup panels' per-level values (levels 1, 2, 4, 6, 8, 10).
struct PanelRow {
  int level;
  const char* eyeShadeNext;  // the eye-shadow panel's Next routine
  const char* lipstickNext;
  int soundChild;
  bool eyeShadeBreak, lipstickBreak;  // an advert break in the closing
};

// The row of level 1 ... 10; throws std::out_of_range for any other number.
const LevelRow& levelRow(int level);
// Every row, level 1 first.
const std::vector<LevelRow>& levelRows();
// The panel row of a level with makeup panels; nullopt for the others.
std::optional<PanelRow> panelRow(int level);
