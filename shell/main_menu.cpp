/*
 * Runs the main menu: its timed intro, the Play button, the link buttons and the pop-up panels.
 * Play turns the stored progress into a scene key, leaves it in GameManager's SceneName and
 * requests the loading scene, which reads the key from there. The settings panel keeps no state of
 * its own: it switches music and effects through PlaySound and draws its icons from PlaySound's
 * flags.
 */
#include "shell/main_menu.h"

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/render/button.h"
#include "shell/notice.h"
#include "engine/storage/settings.h"
#include "engine/tween/tween.h"
#include "shell/ad_service.h"
#include "shell/game_config.h"
#include "shell/game_manager.h"
#include "shell/play_sound.h"
#include "shell/scene_flow.h"

using namespace engine;

// Where the Play group lands, world units.
constexpr float kPlayY = -7.11f;

void MainMenu::awake() { startRoutine("Intro_Wait", Intro_Wait()); }

// The intro, one wait per step; Play works only once it has ended.
Routine MainMenu::Intro_Wait() {
  // The waits add up to 1.17 s before Play is enabled. An object missing from the scene skips its
  // own step only, and the timing of the others stays the same.
  AdService::Instance().ShowBanner(0);
  co_await wait(0.2);

  playChildSfx(SoundObj.get(), 2);
  if (Char) Tween::moveWorldX(*Char, 0, 0.5).ease(Ease::OutBack);
  // Slightly longer than the 0.5 s slide, so the character has landed before its own tweens start.
  co_await wait(0.55);

  playTweens("Char_ID");
  if (PlayObj) Tween::moveWorldY(*PlayObj, layoutUnits(*PlayObj, kPlayY), 0.4).ease(Ease::OutBack);
  // Shorter than the 0.4 s move: the side buttons set off while the Play group is still landing.
  co_await wait(0.3);

  // Takes only the x of the marker. With either object missing, the button stays where it is.
  auto slideTo = [](const Ref<GameObject>& btn, const Ref<GameObject>& marker) {
    if (btn && marker) Tween::moveWorldX(*btn, marker->transform().position().x, 0.5).ease(Ease::OutBack);
  };
  slideTo(RateUs, RU_In);
  slideTo(PrivacyPolicy, PP_In);
  slideTo(MoreGames, MG_In);
  co_await wait(0.12);

  playTweens("Play_ID");
  playTweens("Btn_ID");
  // The button sits on the group's first child. The group started at 0.75 s and lands at 1.15 s,
  // just before this; the side buttons are still sliding.
  if (GameObject* play = PlayObj ? PlayObj->child(0) : nullptr)
    if (Button* b = play->getComponent<Button>()) b->setEnabled(true);
}

void MainMenu::Play_fun() { startRoutine("Play_Wait", Play_Wait()); }

// Play: the click, then the level that "Lvl_Comp" resumes, through the loading scene.
Routine MainMenu::Play_Wait() {
  playChildSfx(SoundObj.get(), 0);
  // Gives the click time to sound before the scene changes.
  co_await wait(0.3);
  int progress = Settings::get(Keys::Lvl_Comp);
  // A value such as 0 or 11 is logged but not changed here: playKeyFor gets it as it is.
  if (progress < 1 || progress > 10) Log::warn("Play: stored progress " + std::to_string(progress) + " is outside 1-10; starting the play order again");
  // Must come before the request, because the loading scene reads the key as soon as it wakes.
  GameManager::Instance().SceneName = playKeyFor(progress);
  requestScene("Loading");
}

void MainMenu::Rateus() {
  playChildSfx(SoundObj.get(), 3);
  openLink(GameConfig::get().storePage());
}

void MainMenu::privacyPolicy() {
  playChildSfx(SoundObj.get(), 3);
  openLink(GameConfig::get().privacyPolicy);
}

void MainMenu::MoreGames_fun() {
  playChildSfx(SoundObj.get(), 3);
  openLink(GameConfig::get().moreGames);
}

void MenuPanel::Open() {
  // Without a sound service the panel still opens, just silently; Close does the same.
  if (PlaySound* ps = PlaySound::Instance()) ps->PlaySfx(clickSound.get(), true);
  gameObject().setActive(true);
  if (GameObject* w = window.get()) {
    // Set at each opening, so the window grows from 0.85 to 1 every time. Left at 1 from the last
    // opening, it would have nothing to grow.
    w->transform().localScale = {0.85f, 0.85f};
    Tween::scale(*w, 1.0f, 0.25).ease(Ease::OutBack);
  }
}

void MenuPanel::Close() {
  if (PlaySound* ps = PlaySound::Instance()) ps->PlaySfx(clickSound.get(), true);
  gameObject().setActive(false);
}

// The flags may have changed while the panel was hidden, so the icons are redrawn whenever it is
// enabled.
void SettingsPanel::onEnable() { Refresh(); }

void SettingsPanel::Refresh() {
  // A true flag means switched off. The flags are static, so the icons can be drawn even without a
  // sound service.
  if (UiImage* m = musicToggle.get()) m->sprite = PlaySound::isStopTheMusic ? offSprite : onSprite;
  if (UiImage* s = soundToggle.get()) s->sprite = PlaySound::isStopTheVolume ? offSprite : onSprite;
}

void SettingsPanel::ToggleMusic() {
  if (PlaySound* ps = PlaySound::Instance()) {
    ps->SetMusicOff(!PlaySound::isStopTheMusic);
    // The click is requested after the switch, here and in ToggleSound, where the switch concerns
    // the effects themselves.
    ps->PlaySfx(clickSound.get(), true);
  } else {
    Log::warn("settings: no sound service to switch the music of");
  }
  Refresh();
}

void SettingsPanel::ToggleSound() {
  if (PlaySound* ps = PlaySound::Instance()) {
    ps->SetEffectsOff(!PlaySound::isStopTheVolume);
    ps->PlaySfx(clickSound.get(), true);
  } else {
    Log::warn("settings: no sound service to switch the effects of");
  }
  // Reads the flag back instead of flipping the icon, so without a service the icon keeps showing
  // the real state.
  Refresh();
}

void registerMainMenuTypes() {
  // Scenes bind fields and button operations by these strings, so a renamed string loses its
  // binding even if the C++ member keeps its name.
  registerType<MainMenu>("MainMenu", [](TypeBuilder<MainMenu>& b) {
    b.field("Char", &MainMenu::Char)
        .field("PlayObj", &MainMenu::PlayObj)
        .field("RateUs", &MainMenu::RateUs)
        .field("PrivacyPolicy", &MainMenu::PrivacyPolicy)
        .field("MoreGames", &MainMenu::MoreGames)
        .field("RU_In", &MainMenu::RU_In)
        .field("PP_In", &MainMenu::PP_In)
        .field("MG_In", &MainMenu::MG_In)
        .field("SoundObj", &MainMenu::SoundObj);
    b.op("Play_fun", &MainMenu::Play_fun)
        .op("Rateus", &MainMenu::Rateus)
        .op("privacyPolicy", &MainMenu::privacyPolicy)
        .op("MoreGames_fun", &MainMenu::MoreGames_fun);
  });
  registerType<MenuPanel>("MenuPanel", [](TypeBuilder<MenuPanel>& b) {
    b.field("window", &MenuPanel::window).field("clickSound", &MenuPanel::clickSound);
    b.op("Open", &MenuPanel::Open).op("Close", &MenuPanel::Close);
  });
  registerType<SettingsPanel>("SettingsPanel", [](TypeBuilder<SettingsPanel>& b) {
    b.field("musicToggle", &SettingsPanel::musicToggle)
        .field("soundToggle", &SettingsPanel::soundToggle)
        .field("onSprite", &SettingsPanel::onSprite)
        .field("offSprite", &SettingsPanel::offSprite)
        .field("clickSound", &SettingsPanel::clickSound);
    b.op("ToggleMusic", &SettingsPanel::ToggleMusic).op("ToggleSound", &SettingsPanel::ToggleSound).op("Refresh", &SettingsPanel::Refresh);
  });
}
