#pragma once
#include <utility>

#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

namespace engine {
class UiImage;
}

// How a popup comes and goes. Only scale and moveRight animate; the others just show and hide.
enum class PopupAnimationType : int { scale = 0, moveLeft = 1, moveRight = 2, moveDown = 3, none = 4 };

template <>
struct engine::EnumNames<PopupAnimationType> {
  static constexpr std::pair<const char*, PopupAnimationType> values[] = {{"scale", PopupAnimationType::scale},
                                                                         {"moveLeft", PopupAnimationType::moveLeft},
                                                                         {"moveRight", PopupAnimationType::moveRight},
                                                                         {"moveDown", PopupAnimationType::moveDown},
                                                                         {"none", PopupAnimationType::none}};
};

// The show and hide animation of a popup panel: it pops its content in and out (or slides the
// popup in from the right) and fades a dark backdrop, all on unscaled time so it also plays while
// the game stands still.
class PopupAnimation : public engine::Component {
 public:
  static constexpr double ANIMATION_DURATION = 0.25;

  engine::Ref<engine::UiImage> background;
  engine::Ref<engine::GameObject> content;
  PopupAnimationType animationType = PopupAnimationType::scale;
  float backgroundEndAlpha = 0;
  float endScale = 1;
  float initialPositionX = 0;
  float initialPositionY = 0;

  void OnShow();
  void OnHide();
  // Closes the rate prompt's way: the level's Next and Replay come back 0.35 s later.
  void Cash();
  void FadeBackground(bool isShow);
  void MoveAnimation(bool isShow);
  void ContentScaleAnimation(bool isShow);

  // The content's pop in (scale) and out (Dscale).
  engine::Routine scale();
  engine::Routine Dscale();
  engine::Routine Cash_Wait();

  void awake() override;
  void start() override;
  void onEnable() override { OnShow(); }
};

void registerPopupAnimationType();
