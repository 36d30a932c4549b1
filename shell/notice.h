#pragma once
#include <string>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/render/canvas.h"
#include "engine/render/ui_text.h"

// A short message on a plate near the bottom of the screen, above everything, that fades away by
// itself (a link this device cannot open). It runs on unscaled time, so it shows under a paused
// game too, and it lives in the objects that survive scene loads.
class Notice : public engine::Component {
 public:
  engine::Ref<engine::CanvasGroup> group;
  engine::Ref<engine::UiText> text;
  float seconds = 2.5f;  // fully shown, between a 0.25 s fade in and a 0.4 s fade out

  void show(const std::string& message);

 private:
  engine::Routine Show_Wait(int show);
  int show_ = 0;  // a newer message cuts the wait of the one before
};

// Shows a notice in the running game, building its overlay from the prefab the first time.
void showNotice(const std::string& message);
// Opens a web or store link; when this device cannot open it, the player is told so.
bool openLink(const std::string& url);

void registerNoticeTypes();
