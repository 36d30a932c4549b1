#pragma once
#include "engine/assets/sprite.h"
#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/ui_image.h"
#include "engine/tween/ease.h"
#include "pipeline/make_up.h"

// A button of a selection panel. The first press of a selection module writes the choice into the
// module's first makeup item, dresses the tool in it, slides the panel away and starts the card;
// later presses, until the level resets Val_Reset, only recolour the layer already made.
class MakeoverSelection : public engine::Component {
 public:
  engine::Ref<engine::UiImage> spriteImg;
  engine::SpriteRef selectionSprite;
  // 0: no choice made yet in the current selection module; 1: made. Level code sets it back to 0.
  static int Val_Reset;
  int moduleNum = 0;

  // What a press of the button does.
  void OnSelect();

  void awake() override;
  void start() override;
  void onDestroy() override;

 private:
  engine::Ref<MakeUp> remembered_;  // the module list moduleNum was taken from
  int listenerId_ = 0;
};

// Makes its hint sprite pulse between its own colour and defaultColor, back and forth forever.
class MakeupIndication : public engine::Component {
 public:
  engine::Color defaultColor{0, 0, 0, 1};
  float duration = 0.5f;
  engine::Ease ease = engine::Ease::Linear;

  void start() override;
};

void registerSelectionTypes();
