#pragma once
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/math.h"
#include "engine/render/ui_text.h"

// Draws its object's UiText with an outline, as the captions on coloured plates have. The font
// renderer has no outline, so the caption is drawn as copies: `samples` copies in the outline
// colour around a circle of `width` reference pixels, then the face on top. The object's own
// UiText stays the one to write to (text, size, colour, alpha); the copies follow it every frame.
class TextOutline : public engine::Component {
 public:
  engine::Color color{0.353f, 0.227f, 0.290f, 1};  // plum #5a3a4a
  float width = 6;
  int samples = 12;

  void awake() override;
  void lateUpdate() override;

 private:
  void sync();
  engine::Ref<engine::UiText> source_;
  std::vector<engine::Ref<engine::UiText>> copies_;  // the outline samples, then the face
};
