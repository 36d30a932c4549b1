#pragma once
#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/handle.h"
#include "engine/core/routine.h"
#include "engine/render/canvas.h"
#include "engine/render/ui_image.h"
#include "engine/render/ui_text.h"
#include "engine/services/ads.h"

// The full-screen card a house advert is showing.
enum class HouseAdCard { None, Interstitial, Rewarded, AppOpen };

// The house adverts the game draws itself when it is offline: an interstitial card that can be
// closed once its countdown has run, a rewarded "video" that grants its reward only when it ran to
// its end, an app-open card and the banner strip of the main menu. It lives on the overlay's own
// canvas above everything, in the objects that survive scene loads. While a card covers the
// screen the game is paused (scaled time stands still); the countdowns run on unscaled time.
class HouseAdOverlay : public engine::Component {
 public:
  engine::Ref<engine::GameObject> banner;
  engine::Ref<engine::GameObject> interstitial;
  engine::Ref<engine::GameObject> interstitialTimer;  // the countdown plate
  engine::Ref<engine::UiText> interstitialSeconds;
  engine::Ref<engine::GameObject> interstitialClose;
  engine::Ref<engine::GameObject> rewarded;
  engine::Ref<engine::GameObject> rewardedTimer;
  engine::Ref<engine::UiText> rewardedSeconds;
  engine::Ref<engine::UiImage> rewardedProgress;
  engine::Ref<engine::CanvasGroup> rewardedClaim;     // "Get reward", switched off until the end
  engine::Ref<engine::GameObject> rewardedClose;      // closes early, without the reward
  engine::Ref<engine::GameObject> appOpen;
  float interstitialCountdown = 3;  // seconds before the interstitial can be closed
  float rewardedLength = 5;         // seconds the rewarded video runs
  // Closes each card at the first moment the player could (headless runs: nobody is there).
  bool autoClose = false;

  // False when another card is already up (the request is dropped).
  bool showInterstitial();
  bool showRewarded(std::function<void()> onRewarded);
  bool showAppOpen();
  // The banner shows until a scene other than the one that asked for it is loaded.
  void showBanner();
  HouseAdCard showing() const { return card_; }
  // Whether the card's close button works now.
  bool closable() const { return closable_; }

  // Button operations.
  void CloseInterstitial();
  // Before the video has run to its end this closes it without a reward.
  void CloseRewarded();
  // "Get reward": closes the video with its reward once it has run to its end.
  void ClaimReward();
  void CloseAppOpen();
  // The call to action: this game's page in the store.
  void OpenStore();

  void update() override;
  void onDestroy() override;

 private:
  engine::Routine Interstitial_Wait(int show);
  engine::Routine Rewarded_Wait(int show);
  engine::Routine AppOpen_Wait(int show);
  bool cover(HouseAdCard card, engine::GameObject* root);
  void uncover();
  engine::GameObject* cardObject(HouseAdCard card) const;

  HouseAdCard card_ = HouseAdCard::None;
  int show_ = 0;  // counts shows and closes, so a countdown of an earlier show stops
  bool closable_ = false;
  bool rewardEarned_ = false;
  std::function<void()> onRewarded_;
  std::string bannerScene_;
};

// The offline ad backend: hands every request to the overlay, which it builds from the prefab
// "shell/HouseAds" on first need. The app-open card counts as loaded once the overlay exists
// (the splash's rewarded-video load builds it).
class HouseAdBackend : public engine::AdBackend {
 public:
  static constexpr const char* kPrefab = "shell/HouseAds";
  explicit HouseAdBackend(bool autoClose = false) : autoClose_(autoClose) {}

  void showInterstitial(int sceneIndex) override;
  void showBanner(int sceneIndex) override;
  void loadRewarded() override;
  void showRewarded(int sceneIndex, std::function<void()> onRewarded) override;
  void showAppOpenIfAvailable() override;

  // The overlay of the running game, built when there is none; nullptr when it cannot be built.
  HouseAdOverlay* overlay();
  // The overlay if it exists already.
  HouseAdOverlay* existingOverlay();

 private:
  bool autoClose_;
  engine::Ref<HouseAdOverlay> overlay_;
};

// Makes the house adverts the ad backend when the game's configuration asks for them (houseAds),
// otherwise leaves the game without a backend (calls are traced, nothing shows).
void installHouseAds(bool autoClose);

void registerHouseAdTypes();
