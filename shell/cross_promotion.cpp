/*
 * Fills a promotion card from its list of entries. start() either calls DisplayAd once or starts a
 * routine that repeats it after each interval. DisplayAd settles the index, checks it, then writes
 * the name, icon and link action into whichever of the three widgets are set.
 */
#include "shell/cross_promotion.h"

#include "engine/core/log.h"
#include "shell/notice.h"

using namespace engine;

std::mt19937& CrossPrromotionAdHandler::random() {
  // Seeded at the first call and shared by all cards, so reseeding it affects the picks of each of
  // them.
  static std::mt19937 gen{std::random_device{}()};
  return gen;
}

void CrossPrromotionAdHandler::start() {
  if (shuffleAds && shuffleIntervalInSec > 0) {
    startRoutine("Shuffle_Wait", Shuffle_Wait());
    return;
  }
  if (shuffleAds) Log::warn("cross promotion on '" + gameObject().path() + "': shuffleIntervalInSec must be above 0; showing once");
  DisplayAd();
}

// The display step now and then after every interval, for as long as the card lives.
Routine CrossPrromotionAdHandler::Shuffle_Wait() {
  while (true) {
    DisplayAd();
    co_await wait(shuffleIntervalInSec);
  }
}

void CrossPrromotionAdHandler::DisplayAd() {
  if (ads.empty()) {
    Log::warn("cross promotion on '" + gameObject().path() + "' has no entries");
    return;
  }
  // The distribution includes both ends: 3 entries give 0 to 2. The empty list has already
  // returned, so the upper bound is never -1.
  if (randomShow) adIndexToShow = std::uniform_int_distribution<int>(0, int(ads.size()) - 1)(random());
  if (adIndexToShow < 0 || adIndexToShow >= int(ads.size())) {
    Log::warn("cross promotion on '" + gameObject().path() + "': no entry " + std::to_string(adIndexToShow));
    return;
  }
  const CrossPromotionAd& ad = ads[size_t(adIndexToShow)];
  if (UiText* t = appNameText.get()) t->text = ad.appName;
  if (UiImage* i = iconHolder.get()) i->sprite = ad.icon;
  if (Button* b = urlOpenerBtn.get()) {
    // Clears the previous entry's listener; otherwise listeners would pile up with each display
    // and one click would open several links.
    b->removeAllListeners();
    // The lambda holds its own copy of the url, so a later change to ads cannot leave it dangling.
    b->addListener([url = ad.url] { openLink(url); });
  }
}

void registerCrossPromotionTypes() {
  registerType<CrossPrromotionAdHandler>("CrossPrromotionAdHandler", [](TypeBuilder<CrossPrromotionAdHandler>& b) {
    b.field("ads", &CrossPrromotionAdHandler::ads)
        .field("adIndexToShow", &CrossPrromotionAdHandler::adIndexToShow)
        .field("randomShow", &CrossPrromotionAdHandler::randomShow)
        .field("shuffleAds", &CrossPrromotionAdHandler::shuffleAds)
        .field("shuffleIntervalInSec", &CrossPrromotionAdHandler::shuffleIntervalInSec)
        .field("appNameText", &CrossPrromotionAdHandler::appNameText)
        .field("iconHolder", &CrossPrromotionAdHandler::iconHolder)
        .field("urlOpenerBtn", &CrossPrromotionAdHandler::urlOpenerBtn);
    b.op("DisplayAd", &CrossPrromotionAdHandler::DisplayAd);
  });
}
