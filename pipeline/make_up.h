#pragma once
#include <string>
#include <utility>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/core/callback_list.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/scratch/scratch_card.h"

// What the sequencer does once a module's zoom-in has finished.
enum class ModuleType : int { None = 0, MakeOver = 1, PimplePinch = 2 };
enum class RevenuType : int { None = 0, Ads = 1 };
// The makeup kinds; scene data names them, no behaviour reads them.
enum class MakeupItems : int { EyeShad = 0, Blush = 1, EyeBrow = 2 };

template <>
struct engine::EnumNames<ModuleType> {
  static constexpr std::pair<const char*, ModuleType> values[] = {
      {"None", ModuleType::None}, {"MakeOver", ModuleType::MakeOver}, {"PimplePinch", ModuleType::PimplePinch}};
};
template <>
struct engine::EnumNames<RevenuType> {
  static constexpr std::pair<const char*, RevenuType> values[] = {{"None", RevenuType::None}, {"Ads", RevenuType::Ads}};
};
template <>
struct engine::EnumNames<MakeupItems> {
  static constexpr std::pair<const char*, MakeupItems> values[] = {
      {"EyeShad", MakeupItems::EyeShad}, {"Blush", MakeupItems::Blush}, {"EyeBrow", MakeupItems::EyeBrow}};
};

// The name scene data and messages use for a module type ("MakeOver").
const char* moduleTypeName(ModuleType t);

// One makeup item of a MakeOver module: the card's surface and the hint shown while it is applied.
struct SpriteIndication {
  engine::SpriteRef sprite;
  engine::SpriteRef indicationSprite;
  static void describe(engine::FieldListBuilder<SpriteIndication>& b);
};

// One choice of a selection panel as the editor lists it; the buttons carry what is applied.
struct SelectionData {
  engine::SpriteRef sprite;
  engine::SpriteRef buttonSprite;
  static void describe(engine::FieldListBuilder<SelectionData>& b);
};

// One pinch step: the frames shown on the pimple's overlay and the tool that treats it.
struct PinchAnimation {
  std::vector<engine::SpriteRef> sprites;
  engine::Ref<engine::GameObject> pinchTool;
  static void describe(engine::FieldListBuilder<PinchAnimation>& b);
};

// One pimple of a PimplePinch module.
struct Pimple {
  engine::SpriteRef baseSprite;
  engine::SpriteRef indicationSprite;
  engine::Ref<engine::GameObject> pimpleObj;
  engine::Ref<engine::GameObject> indicationObj;
  std::vector<PinchAnimation> pinchAnimtion;
  static void describe(engine::FieldListBuilder<Pimple>& b);
};

// One treatment step of a level, as the editor fills it in. Fields in declaration order.
struct MakeUpModule {
  ModuleType moduleType = ModuleType::None;
  bool objectAcitveAtStart = false;
  bool haveStartFunction = false;
  engine::CallbackList startFunction;
  bool haveZoom = false;
  bool haveSelection = false;
  engine::Ref<engine::GameObject> selectionPrefabParent;
  engine::Ref<engine::GameObject> selectionScenePos;
  engine::Ref<engine::GameObject> selectionEndPos;
  engine::Ref<engine::GameObject> selectionPrefab;
  engine::SpriteRef selectionsIndication;
  std::vector<SelectionData> selections;
  engine::Ref<engine::GameObject> indication;
  std::vector<SpriteIndication> data;
  engine::ScratchMode mode = engine::ScratchMode::Erase;
  engine::Ref<engine::GameObject> scratchObject;  // written at run time: the latest card
  engine::ScratchInputType inputType = engine::ScratchInputType::Object;
  std::vector<engine::Ref<engine::GameObject>> tool;
  engine::Vec2 toolSize;
  RevenuType revenuType = RevenuType::None;
  int reward = 0;
  engine::Ref<engine::GameObject> character;
  engine::Vec2 characterScale;
  engine::Vec2 charcterPosition;
  bool haveZoomOut = false;
  engine::Ref<engine::GameObject> character2;
  engine::Vec2 characterScale2;
  engine::Vec2 charcterPosition2;
  bool haveEndFunction = false;
  engine::CallbackList endFunction;
  engine::Ref<engine::GameObject> pos;
  int tempLayer = 0;  // grows by one each time the sequencer stacks a sorting order on it
  engine::Ref<engine::GameObject> pimpleParent;
  std::vector<Pimple> pimples;

  static void describe(engine::FieldListBuilder<MakeUpModule>& b);
};

// The level's module list and the card template every MakeOver item is cloned from.
class MakeUp : public engine::Component {
 public:
  engine::Ref<engine::ScratchCardManager> scratchCard;
  std::vector<MakeUpModule> makeUpModules;
  engine::Ref<engine::GameObject> parentObj;
};

// Describes the records and registers MakeUp.
void registerMakeUpTypes();
