#include "shell/popup_animation.h"

#include "engine/audio/audio.h"
#include "engine/core/callback_list.h"
#include "engine/core/log.h"
#include "engine/render/render_tweens.h"
#include "engine/render/ui_image.h"
#include "engine/tween/tween.h"
#include "shell/helper.h"

using namespace engine;

namespace {
// An audio source that does not play on its own, unless the object has one.
void addQuietSource(GameObject* o) {
  if (o && !o->getComponent<AudioSource>()) o->addComponent<AudioSource>().playOnAwake = false;
}
}  // namespace

// The popup's place in the world as it is made, replaced by its local place once its scene starts.
void PopupAnimation::awake() {
  Vec3 p = transform().position();
  initialPositionX = p.x;
  initialPositionY = p.y;
  addQuietSource(&gameObject());
  addQuietSource(gameObject().child(0));
}

// Once its scene starts, home is the popup's local place.
void PopupAnimation::start() {
  initialPositionX = transform().localPosition.x;
  initialPositionY = transform().localPosition.y;
}

// Every activation: slide in, or pop the content in over a fading backdrop.
void PopupAnimation::OnShow() {
  switch (animationType) {
    case PopupAnimationType::moveRight: MoveAnimation(true); break;
    case PopupAnimationType::scale:
      if (content) content->transform().localScale = {0, 0};
      FadeBackground(true);
      startRoutine("scale", scale());
      break;
    default: break;
  }
}

// Slide out (and deactivate), or pop the content out and lift the backdrop.
void PopupAnimation::OnHide() {
  switch (animationType) {
    case PopupAnimationType::moveRight: MoveAnimation(false); break;
    case PopupAnimationType::scale:
      FadeBackground(false);
      startRoutine("Dscale", Dscale());
      break;
    default: break;
  }
}

// The backdrop to black at its shown alpha, or to clear, in 0.5 s of real time.
void PopupAnimation::FadeBackground(bool isShow) {
  if (!background) return;
  Color to{0, 0, 0, isShow ? backgroundEndAlpha : 0.0f};
  tweenColor(*background, to, 0.5).unscaled();
}

// Slides to the middle, or home and then off.
void PopupAnimation::MoveAnimation(bool isShow) {
  if (isShow) {
    Tween::moveLocal(gameObject(), Vec3{0, 0, transform().localPosition.z}, ANIMATION_DURATION).unscaled();
    return;
  }
  Vec3 home{initialPositionX, initialPositionY, transform().localPosition.z};
  Tween::moveLocal(gameObject(), home, ANIMATION_DURATION).unscaled().onComplete(*this, [this] { gameObject().setActive(false); });
}

// Pops the content in or out.
void PopupAnimation::ContentScaleAnimation(bool isShow) {
  if (isShow)
    startRoutine("scale", scale());
  else
    startRoutine("Dscale", Dscale());
}

// endScale, a 0.04 overshoot, endScale again: 0.2 + 0.1 + 0.2 s of real time.
Routine PopupAnimation::scale() {
  if (!content) co_return;
  Tween::scale(*content, endScale, 0.2).unscaled();
  co_await waitUnscaled(0.2);
  if (!content) co_return;
  Tween::scale(*content, endScale + 0.04f, 0.1).unscaled();
  co_await waitUnscaled(0.1);
  if (!content) co_return;
  Tween::scale(*content, endScale, 0.2).unscaled();
}

// The overshoot, endScale, then 0; at the end child 0 goes.
Routine PopupAnimation::Dscale() {
  if (!content) co_return;
  Tween::scale(*content, endScale + 0.04f, 0.2).unscaled();
  co_await waitUnscaled(0.2);
  if (!content) co_return;
  Tween::scale(*content, endScale, 0.1).unscaled();
  co_await waitUnscaled(0.1);
  if (!content) co_return;
  Tween::scale(*content, 0.0f, 0.2).unscaled();
  co_await waitUnscaled(0.2);
  if (content) content->transform().localScale = {0, 0};
  if (GameObject* c = gameObject().child(0)) c->setActive(false);
}

// Closes the rate prompt's way.
void PopupAnimation::Cash() { startRoutine("Cash", Cash_Wait()); }

// Next and Replay of level 10 after 0.35 s of game time.
Routine PopupAnimation::Cash_Wait() {
  Log::debug("q44");
  co_await wait(0.35);
  callOperationOnType("Face10_Treatment", "BtnOn_Fun");
}

// Registers PopupAnimation with its fields and operations.
void registerPopupAnimationType() {
  registerType<PopupAnimation>("PopupAnimation", [](TypeBuilder<PopupAnimation>& b) {
    using T = PopupAnimation;
    b.field("background", &T::background)
        .field("content", &T::content)
        .field("animationType", &T::animationType)
        .field("backgroundEndAlpha", &T::backgroundEndAlpha)
        .field("endScale", &T::endScale)
        .field("initialPositionX", &T::initialPositionX)
        .field("initialPositionY", &T::initialPositionY);
    b.op("OnShow", &T::OnShow).op("OnHide", &T::OnHide).op("Cash", &T::Cash);
    b.op("FadeBackground", &T::FadeBackground).op("MoveAnimation", &T::MoveAnimation).op("ContentScaleAnimation", &T::ContentScaleAnimation);
    b.routine("scale", &T::scale);
    b.routine("Dscale", &T::Dscale);
  });
}
