/*
 * Binds the names used in scene data to the members of the makeup records, and turns a module type
 * back into its name. Each describe() pairs a string with a member pointer, and records that hold
 * other records rely on those having a describe() of their own. registerMakeUpTypes registers just
 * the component, MakeUp, whose makeUpModules field leads to the rest.
 */
#include "pipeline/make_up.h"

using namespace engine;

// The enumeration's scene-data name.
const char* moduleTypeName(ModuleType t) {
  // Searches the same table that names the enum in scene data, so messages and data agree. The
  // result points at a string literal: callers don't free it.
  for (auto& [name, value] : EnumNames<ModuleType>::values)
    if (value == t) return name;
  // A value outside the table, such as ModuleType(7), ends here, so callers can append the result
  // to a string without a null test.
  return "unknown";
}

void SpriteIndication::describe(FieldListBuilder<SpriteIndication>& b) {
  b.field("sprite", &SpriteIndication::sprite).field("indicationSprite", &SpriteIndication::indicationSprite);
}

void SelectionData::describe(FieldListBuilder<SelectionData>& b) {
  b.field("sprite", &SelectionData::sprite).field("buttonSprite", &SelectionData::buttonSprite);
}

void PinchAnimation::describe(FieldListBuilder<PinchAnimation>& b) {
  b.field("sprites", &PinchAnimation::sprites).field("pinchTool", &PinchAnimation::pinchTool);
}

void Pimple::describe(FieldListBuilder<Pimple>& b) {
  b.field("baseSprite", &Pimple::baseSprite)
      .field("indicationSprite", &Pimple::indicationSprite)
      .field("pimpleObj", &Pimple::pimpleObj)
      .field("indicationObj", &Pimple::indicationObj)
      .field("pinchAnimtion", &Pimple::pinchAnimtion);
}

// The quoted names are separate from the C++ members: renaming a member doesn't change its string,
// and changing a string breaks its match with existing scene data. scratchObject and tempLayer are
// listed too, although the sequencer changes them at run time.
void MakeUpModule::describe(FieldListBuilder<MakeUpModule>& b) {
  using M = MakeUpModule;
  b.field("moduleType", &M::moduleType)
      .field("objectAcitveAtStart", &M::objectAcitveAtStart)
      .field("haveStartFunction", &M::haveStartFunction)
      .field("startFunction", &M::startFunction)
      .field("haveZoom", &M::haveZoom)
      .field("haveSelection", &M::haveSelection)
      .field("selectionPrefabParent", &M::selectionPrefabParent)
      .field("selectionScenePos", &M::selectionScenePos)
      .field("selectionEndPos", &M::selectionEndPos)
      .field("selectionPrefab", &M::selectionPrefab)
      .field("selectionsIndication", &M::selectionsIndication)
      .field("selections", &M::selections)
      .field("indication", &M::indication)
      .field("data", &M::data)
      .field("mode", &M::mode)
      .field("scratchObject", &M::scratchObject)
      .field("inputType", &M::inputType)
      .field("tool", &M::tool)
      .field("toolSize", &M::toolSize)
      .field("revenuType", &M::revenuType)
      .field("reward", &M::reward)
      .field("character", &M::character)
      .field("characterScale", &M::characterScale)
      .field("charcterPosition", &M::charcterPosition)
      .field("haveZoomOut", &M::haveZoomOut)
      .field("character2", &M::character2)
      .field("characterScale2", &M::characterScale2)
      .field("charcterPosition2", &M::charcterPosition2)
      .field("haveEndFunction", &M::haveEndFunction)
      .field("endFunction", &M::endFunction)
      .field("pos", &M::pos)
      .field("tempLayer", &M::tempLayer)
      .field("pimpleParent", &M::pimpleParent)
      .field("pimples", &M::pimples);
}

// Describes MakeUp to the type registry (its records describe themselves).
void registerMakeUpTypes() {
  registerType<MakeUp>("MakeUp", [](TypeBuilder<MakeUp>& b) {
    b.field("scratchCard", &MakeUp::scratchCard).field("makeUpModules", &MakeUp::makeUpModules).field("parentObj", &MakeUp::parentObj);
  });
}
