#pragma once
#include "engine/assets/sprite.h"
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/render/ui_image.h"

// The main menu: the banner request, the intro that brings in the character and the buttons, and
// the button handlers. Play resumes the play order stored in "Lvl_Comp"; the three small buttons
// open the configured links.
class MainMenu : public engine::Component {
 public:
  engine::Ref<engine::GameObject> Char;     // slides to world x 0
  engine::Ref<engine::GameObject> PlayObj;  // slides to world y -7.11; child 0 the Play button
  engine::Ref<engine::GameObject> RateUs;
  engine::Ref<engine::GameObject> PrivacyPolicy;
  engine::Ref<engine::GameObject> MoreGames;
  engine::Ref<engine::GameObject> RU_In;
  engine::Ref<engine::GameObject> PP_In;
  engine::Ref<engine::GameObject> MG_In;
  engine::Ref<engine::GameObject> SoundObj;  // 0 Play click, 2 intro, 3 small-button click

  void awake() override;

  void Play_fun();
  void Rateus();
  void privacyPolicy();
  void MoreGames_fun();

 private:
  engine::Routine Intro_Wait();
  engine::Routine Play_Wait();
};

// A panel over the menu (level selection, settings), on the panel's root object: Open shows it
// with `window` popping in, Close hides it.
class MenuPanel : public engine::Component {
 public:
  engine::Ref<engine::GameObject> window;
  engine::Ref<engine::GameObject> clickSound;

  void Open();
  void Close();
};

// The settings panel: music and sound effects on and off, stored at once and heard at once.
class SettingsPanel : public engine::Component {
 public:
  engine::Ref<engine::UiImage> musicToggle;
  engine::Ref<engine::UiImage> soundToggle;
  engine::SpriteRef onSprite;
  engine::SpriteRef offSprite;
  engine::Ref<engine::GameObject> clickSound;

  void onEnable() override;
  void ToggleMusic();
  void ToggleSound();
  // Shows each switch as the sound service has it.
  void Refresh();
};

void registerMainMenuTypes();
