#pragma once
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"

// The splash scene: seeds the stored progress on the first run, drops in the title, slides in the
// loading bar and its caption, fills the bar, then opens the main menu with an app-open advert.
// The sequence starts when the scene comes alive and requests "MainMenu" 7.03 s later.
class SplashLoading : public engine::Component {
 public:
  engine::Ref<engine::GameObject> TitleObj;     // child 0 the title (parts: its children 0 and 1); 1-4 decorations
  engine::Ref<engine::GameObject> Bar;          // child 0 the fill image
  engine::Ref<engine::GameObject> BarIn;        // its world x is where the bar slides in to
  engine::Ref<engine::GameObject> LoadingText;
  engine::Ref<engine::GameObject> LT_In;
  engine::Ref<engine::GameObject> SoundObj;     // children 0-5: the six effects
  engine::Ref<engine::GameObject> BarOut;       // slide-out markers, unused
  engine::Ref<engine::GameObject> LT_Out;

  void awake() override;

 private:
  engine::Routine Splash_Wait();
  void sound(size_t k);
  engine::GameObject* titlePart(size_t k) const;
};

void registerSplashTypes();
