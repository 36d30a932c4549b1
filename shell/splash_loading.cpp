/*
 * Plays the splash scene as one coroutine that awake starts. Its steps play sounds or start tweens
 * and then wait; the tweens run on by themselves, so the waits alone set the pace. Parts are found
 * by child index and checked for null, so a missing title, bar or marker skips its own movement
 * and leaves the timing unchanged.
 */
#include "shell/splash_loading.h"

#include "engine/core/fields.h"
#include "engine/render/ui_image.h"
#include "engine/storage/settings.h"
#include "engine/tween/tween.h"
#include "shell/ad_service.h"
#include "shell/game_manager.h"
#include "shell/scene_flow.h"

using namespace engine;

// The title lands at this local height, world units.
constexpr float kTitleLandingY = 3.56f;

void SplashLoading::awake() { startRoutine("Splash_Wait", Splash_Wait()); }

void SplashLoading::sound(size_t k) { playChildSfx(SoundObj.get(), k); }

// Title part k: child k of the title (child 0 of TitleObj).
GameObject* SplashLoading::titlePart(size_t k) const {
  GameObject* title = TitleObj ? TitleObj->child(0) : nullptr;
  return title ? title->child(k) : nullptr;
}

// The splash sequence, one wait per step.
Routine SplashLoading::Splash_Wait() {
  // Once stays at 1 after the first run, so Lvl_Comp is seeded a single time and later progress is
  // not reset at the next start.
  if (Settings::get(Keys::Once) == 0) {
    Settings::set(Keys::Lvl_Comp, 1);
    Settings::set(Keys::Once, 1);
  }
  co_await wait(0.1);

  sound(1);
  if (GameObject* title = TitleObj ? TitleObj->child(0) : nullptr)
    Tween::moveLocalY(*title, layoutUnits(*title, kTitleLandingY), 0.4).ease(Ease::OutBounce);
  co_await wait(0.4);

  sound(3);
  if (GameObject* p = titlePart(0)) Tween::scale(*p, 1.05f, 0.35).ease(Ease::Linear);
  co_await wait(0.35);

  if (GameObject* p = titlePart(0)) Tween::scale(*p, 1.0f, 0.25).ease(Ease::Linear);
  // This wait is far shorter than the 0.25 s shrink, so part 1 starts to grow while part 0 is
  // still settling.
  co_await wait(0.01);

  sound(4);
  if (GameObject* p = titlePart(1)) Tween::scale(*p, 1.05f, 0.35).ease(Ease::Linear);
  co_await wait(0.35);

  // The request goes out 5.82 s before the menu is asked for, the sum of the waits still to come.
  AdService::Instance().LoadRewardedVideo();
  if (GameObject* p = titlePart(1)) Tween::scale(*p, 1.0f, 0.25).ease(Ease::Linear);
  co_await wait(0.25);

  sound(2);
  // The loop starts at 1 because child 0 is the title itself.
  if (GameObject* t = TitleObj.get())
    for (size_t k = 1; k <= 4; ++k)
      if (GameObject* deco = t->child(k)) deco->setActive(true);
  playTweens("Title_Id");
  playTweens("Magnifier_Id");
  co_await wait(0.1);

  sound(0);
  if (Bar && BarIn) Tween::moveWorldX(*Bar, BarIn->transform().position().x, 0.4).ease(Ease::OutBack);
  co_await wait(0.05);

  if (LoadingText && LT_In) Tween::moveWorldX(*LoadingText, LT_In->transform().position().x, 0.37).ease(Ease::OutBack);
  co_await wait(0.37);

  playTweens("Loading_ID");
  if (GameObject* fill = Bar ? Bar->child(0) : nullptr)
    if (UiImage* img = fill->getComponent<UiImage>())
      Tween::value(*img, [](UiImage& i) { return i.fillAmount; }, 1.0f, [](UiImage& i, float f) { i.fillAmount = f; }, 4.5)
          .ease(Ease::Linear);
  // Outlasts the 4.5 s fill by 0.1 s, so the bar is full before the last sound.
  co_await wait(4.6);

  sound(5);
  co_await wait(0.45);

  requestScene("MainMenu");
  AppOpenAdManager::Instance().ShowAdIfAvailable();
}

void registerSplashTypes() {
  registerType<SplashLoading>("SplashLoading", [](TypeBuilder<SplashLoading>& b) {
    b.field("TitleObj", &SplashLoading::TitleObj)
        .field("Bar", &SplashLoading::Bar)
        .field("BarIn", &SplashLoading::BarIn)
        .field("LoadingText", &SplashLoading::LoadingText)
        .field("LT_In", &SplashLoading::LT_In)
        .field("SoundObj", &SplashLoading::SoundObj)
        .field("BarOut", &SplashLoading::BarOut)
        .field("LT_Out", &SplashLoading::LT_Out);
  });
}
