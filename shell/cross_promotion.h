#pragma once
#include <random>
#include <string>
#include <vector>

#include "engine/assets/sprite.h"
#include "engine/core/component.h"
#include "engine/core/fields.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/render/button.h"
#include "engine/render/ui_image.h"
#include "engine/render/ui_text.h"

// One game advertised on a cross-promotion card.
struct CrossPromotionAd {
  std::string appName;
  engine::SpriteRef icon;
  std::string url;

  static void describe(engine::FieldListBuilder<CrossPromotionAd>& b) {
    b.field("appName", &CrossPromotionAd::appName).field("icon", &CrossPromotionAd::icon).field("url", &CrossPromotionAd::url);
  }
};

// A card that shows one of its entries (name, icon, a button that opens the entry's link), once
// or again every shuffleIntervalInSec seconds, the entry chosen in order or at random.
class CrossPrromotionAdHandler : public engine::Component {
 public:
  std::vector<CrossPromotionAd> ads;
  int adIndexToShow = 0;
  bool randomShow = false;
  bool shuffleAds = false;
  float shuffleIntervalInSec = 10;
  engine::Ref<engine::UiText> appNameText;
  engine::Ref<engine::UiImage> iconHolder;
  engine::Ref<engine::Button> urlOpenerBtn;

  void start() override;
  // Shows the entry at adIndexToShow (a random one first when randomShow is set).
  void DisplayAd();

  // The random source of randomShow (tests seed it).
  static std::mt19937& random();

 private:
  engine::Routine Shuffle_Wait();
};

void registerCrossPromotionTypes();
