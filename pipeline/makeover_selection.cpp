/*
 * Turns presses on a selection panel's buttons into a makeup choice, and runs the pulsing hint
 * sprite. start() subscribes OnSelect to the object's Button, and onDestroy() unsubscribes it.
 * OnSelect branches on Val_Reset, which all buttons share: at 0 it fills in the module's first
 * item and asks ModulesControl for a card, at 1 it swaps the sprite on the card already made.
 */
#include "pipeline/makeover_selection.h"

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/render/button.h"
#include "engine/render/render_tweens.h"
#include "engine/render/sprite_renderer.h"
#include "engine/tween/tween.h"
#include "pipeline/makeup_tool.h"
#include "pipeline/modules_control.h"
#include "pipeline/sfx.h"

using namespace engine;

// Being static, it makes a press on one button count for the whole panel. ModulesControl::awake
// also sets it to 0.
int MakeoverSelection::Val_Reset = 0;

namespace {
// Shows `sprite` on an object's picture, a world sprite or a UI image.
void showSprite(GameObject* o, const SpriteRef& sprite) {
  if (!o) return;
  // A SpriteRenderer wins when the object has both components.
  if (auto* r = o->getComponent<SpriteRenderer>())
    r->sprite = sprite;
  else if (auto* i = o->getComponent<UiImage>())
    i->sprite = sprite;
}
}  // namespace

// Every button plays the choice sound on its own audio source.
void MakeoverSelection::awake() { ensureAudioSource(gameObject()); }

// Remembers the module list it chooses for and listens to its button.
void MakeoverSelection::start() {
  // The instance is set in ModulesControl::awake. If it is empty here, remembered_ stays empty and
  // a first press ends in the error below.
  if (ModulesControl* mc = ModulesControl::instance.get()) remembered_ = mc->makeup;
  auto* button = gameObject().getComponent<Button>();
  if (!button) {
    Log::error("MakeoverSelection on '" + gameObject().path() + "' has no Button to listen to");
    return;
  }
  // The listener holds a Ref instead of this, and tests it on each press, so it doesn't call into
  // a component that is gone.
  Ref<MakeoverSelection> self(this);
  listenerId_ = button->addListener([self] {
    if (MakeoverSelection* s = self.get()) s->OnSelect();
  });
}

// Stops listening to the button.
void MakeoverSelection::onDestroy() {
  if (auto* button = gameObject().getComponent<Button>(); button && listenerId_) button->removeListener(listenerId_);
}

void MakeoverSelection::OnSelect() {
  ModulesControl* mc = ModulesControl::instance.get();
  if (Val_Reset == 1) {
    MakeUpModule* m = mc ? mc->moduleAt(moduleNum) : nullptr;
    // The card is made 0.6 seconds after the first press, so with no earlier card a press in that
    // gap finds no scratchObject and does nothing.
    GameObject* layer = m && m->scratchObject ? m->scratchObject->child(2) : nullptr;
    if (!layer) return;
    showSprite(layer, selectionSprite);  // the card recolours its layer, keeping what was painted
    return;
  }
  if (Val_Reset != 0) return;
  MakeUp* list = remembered_.get();
  // With three modules, 0 to 2 pass while -1 and 3 are refused. This and the next refusal leave
  // Val_Reset at 0, so a later press still counts as the first.
  if (!list || moduleNum < 0 || size_t(moduleNum) >= list->makeUpModules.size()) {
    Log::error("MakeoverSelection on '" + gameObject().path() + "': there is no module " + std::to_string(moduleNum) + " to choose for");
    return;
  }
  MakeUpModule& m = list->makeUpModules[size_t(moduleNum)];
  if (m.data.empty()) {
    Log::error("MakeoverSelection on '" + gameObject().path() + "': module " + std::to_string(moduleNum) + " has no makeup item");
    return;
  }
  // The tool is optional here: without one, the sound and the tool's picture are skipped and the
  // choice still goes through.
  MakeupTool* tool = !m.tool.empty() && m.tool[0] ? m.tool[0]->getComponent<MakeupTool>() : nullptr;
  // Must be written before the card is made, because createCard copies the item from data and uses
  // this sprite as the card's surface.
  m.data[0].sprite = selectionSprite;
  if (tool) playSfx(&gameObject(), tool->mouseDownfx);
  m.data[0].indicationSprite = m.selectionsIndication;
  if (tool && spriteImg) showSprite(tool->pictureObject(), spriteImg->sprite);
  // The 0.5 second slide is shorter than the 0.6 second wait in MakeupModule_Wait, so the panel is
  // away before the card appears.
  if (m.selectionPrefabParent && m.selectionEndPos)
    Tween::moveLocal(*m.selectionPrefabParent, m.selectionEndPos->transform().localPosition, 0.5);
  if (mc) mc->MakeupModule(moduleNum);
  Val_Reset = 1;
}

// Pulses the sprite's colour toward defaultColor and back, forever.
void MakeupIndication::start() {
  auto* r = gameObject().getComponent<SpriteRenderer>();
  if (!r) return;
  tweenColor(*r, defaultColor, duration).ease(ease).loops(-1, LoopType::Yoyo);
}

// Describes MakeoverSelection and MakeupIndication to the type registry.
void registerSelectionTypes() {
  registerType<MakeoverSelection>("MakeoverSelection", [](TypeBuilder<MakeoverSelection>& b) {
    b.field("spriteImg", &MakeoverSelection::spriteImg)
        .field("selectionSprite", &MakeoverSelection::selectionSprite)
        .field("moduleNum", &MakeoverSelection::moduleNum);
    // Registered as an operation as well, so the press can be run by name without the Button.
    b.op("OnSelect", &MakeoverSelection::OnSelect);
  });
  registerType<MakeupIndication>("MakeupIndication", [](TypeBuilder<MakeupIndication>& b) {
    b.field("defaultColor", &MakeupIndication::defaultColor)
        .field("duration", &MakeupIndication::duration)
        .field("ease", &MakeupIndication::ease);
  });
}
