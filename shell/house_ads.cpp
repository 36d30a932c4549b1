/*
 * Draws house adverts over the running game and serves them to the game as its ad backend. A
 * request enters through HouseAdBackend, which finds or builds the one overlay and forwards the
 * call. The full-screen cards share cover() and uncover(), which change the card state, the game's
 * pause and the audio's pause together. Waiting routines carry the show number they began with and
 * give up once it has moved on. The banner stands apart: it neither pauses the game nor blocks a
 * card.
 */
#include "shell/house_ads.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include <nlohmann/json.hpp>

#include "engine/audio/audio.h"
#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/scene/scene_manager.h"
#include "shell/notice.h"
#include "engine/tween/tween.h"
#include "shell/game_config.h"

using namespace engine;

namespace {

const char* cardName(HouseAdCard c) {
  switch (c) {
    case HouseAdCard::Interstitial: return "interstitial";
    case HouseAdCard::Rewarded: return "rewarded";
    case HouseAdCard::AppOpen: return "app_open";
    case HouseAdCard::None: break;
  }
  return "none";
}

// `extra` is a copy, so the keys added here never reach the caller. The time is rounded to
// microseconds: 1.23456789 is traced as 1.234568.
void traceCard(const char* card, const char* action, nlohmann::json extra = nlohmann::json::object()) {
  extra["card"] = card;
  extra["action"] = action;
  extra["unscaled"] = std::round(Runtime::current().time().unscaledTime * 1e6) / 1e6;
  Trace::event("house_ad", extra);
}

void setActive(const Ref<GameObject>& o, bool on) {
  if (GameObject* g = o.get()) g->setActive(on);
}

}  // namespace

GameObject* HouseAdOverlay::cardObject(HouseAdCard c) const {
  switch (c) {
    case HouseAdCard::Interstitial: return interstitial.get();
    case HouseAdCard::Rewarded: return rewarded.get();
    case HouseAdCard::AppOpen: return appOpen.get();
    case HouseAdCard::None: break;
  }
  return nullptr;
}

// Puts a card up and pauses the game under it.
bool HouseAdOverlay::cover(HouseAdCard card, GameObject* root) {
  // Both refusals come before any state changes, so a dropped request leaves the card on screen
  // and its countdown untouched.
  if (card_ != HouseAdCard::None) {
    Log::info(std::string("house advert: the ") + cardName(card_) + " card is on screen; the " + cardName(card) + " request is dropped");
    return false;
  }
  if (!root) {
    Log::error(std::string("house advert: the overlay has no ") + cardName(card) + " card");
    return false;
  }
  card_ = card;
  // The number moves on at each show and each close: a first show is 1, its close makes 2, the
  // next show is 3. A routine started with 1 therefore matches neither later state.
  ++show_;
  closable_ = false;
  root->setActive(true);
  Runtime::current().paused = true;
  Audio::setPaused(true);
  traceCard(cardName(card), "shown");
  return true;
}

// Takes the card down and lets the game run again.
void HouseAdOverlay::uncover() {
  // card_ must still name the card here: the lookup and the trace both read it before it is reset.
  // The trace also reads rewardEarned_, so CloseRewarded clears that only afterwards.
  if (GameObject* root = cardObject(card_)) root->setActive(false);
  traceCard(cardName(card_), "closed", {{"rewarded", card_ == HouseAdCard::Rewarded && rewardEarned_}});
  card_ = HouseAdCard::None;
  ++show_;
  closable_ = false;
  Runtime::current().paused = false;
  Audio::setPaused(false);
}

bool HouseAdOverlay::showInterstitial() {
  if (!cover(HouseAdCard::Interstitial, interstitial.get())) return false;
  setActive(interstitialTimer, true);
  setActive(interstitialClose, false);
  // cover() has already raised show_, so the routine gets the number of this show.
  startRoutine("Interstitial_Wait", Interstitial_Wait(show_));
  return true;
}

// The countdown in whole seconds on unscaled time, then the close button.
Routine HouseAdOverlay::Interstitial_Wait(int show) {
  // A zero or negative countdown skips the loop and brings the close button straight away.
  double left = std::max(0.0f, interstitialCountdown);
  while (left > 0) {
    if (UiText* t = interstitialSeconds.get()) t->text = std::to_string(int(std::ceil(left - 1e-9)));
    // The first step uses up the fraction, the rest are whole seconds: from 2.5 the text shows 3
    // for 0.5 s, then 2 and 1 for a second each. The 1e-9 makes an exact 2.0 give a step of 1;
    // without it the step would be 0 and the loop would not end.
    double step = std::min(1.0, left - std::floor(left - 1e-9));
    co_await waitUnscaled(step);
    // The card may have been closed during the wait, so this is tested before the text or the
    // buttons are touched again.
    if (show != show_) co_return;
    left -= step;
  }
  setActive(interstitialTimer, false);
  setActive(interstitialClose, true);
  closable_ = true;
  if (autoClose) CloseInterstitial();
}

void HouseAdOverlay::CloseInterstitial() {
  // closable_ is set only at the end of the countdown, so an earlier press does nothing.
  if (card_ != HouseAdCard::Interstitial || !closable_) return;
  uncover();
}

bool HouseAdOverlay::showRewarded(std::function<void()> onRewarded) {
  if (!cover(HouseAdCard::Rewarded, rewarded.get())) return false;
  rewardEarned_ = false;
  onRewarded_ = std::move(onRewarded);
  closable_ = true;  // closing early is allowed; it forfeits the reward
  setActive(rewardedTimer, true);
  // Nobody chooses to give the reward up in a run that closes its adverts itself.
  setActive(rewardedClose, !autoClose);
  if (CanvasGroup* g = rewardedClaim.get()) g->interactable = false;
  if (UiImage* bar = rewardedProgress.get()) {
    // A tween left from an earlier show would drive the same fill. The new one is linear and as
    // long as the countdown, so bar and seconds end together.
    killTweensOf(*bar);
    bar->fillAmount = 0;
    Tween::value(*bar, [](UiImage& i) { return i.fillAmount; }, 1.0f, [](UiImage& i, float f) { i.fillAmount = f; },
                 std::max(0.0f, rewardedLength))
        .ease(Ease::Linear)
        .unscaled();
  }
  startRoutine("Rewarded_Wait", Rewarded_Wait(show_));
  return true;
}

// The video's run in whole seconds on unscaled time; at its end the reward is earned.
Routine HouseAdOverlay::Rewarded_Wait(int show) {
  // Steps as Interstitial_Wait does, with the fraction first. A video closed early leaves through
  // the show test, so the lines that earn the reward are not reached.
  double left = std::max(0.0f, rewardedLength);
  while (left > 0) {
    if (UiText* t = rewardedSeconds.get()) t->text = std::to_string(int(std::ceil(left - 1e-9)));
    double step = std::min(1.0, left - std::floor(left - 1e-9));
    co_await waitUnscaled(step);
    if (show != show_) co_return;
    left -= step;
  }
  // Must be set before the automatic close below, since CloseRewarded reads it to decide whether
  // to call the reward.
  rewardEarned_ = true;
  setActive(rewardedTimer, false);
  setActive(rewardedClose, true);
  if (CanvasGroup* g = rewardedClaim.get()) g->interactable = true;
  traceCard("rewarded", "completed");
  if (autoClose) CloseRewarded();
}

void HouseAdOverlay::CloseRewarded() {
  if (card_ != HouseAdCard::Rewarded) return;
  // Flag and callback are taken into locals and the members cleared before the callback runs. The
  // callback comes last, so it can ask for another rewarded video without this close overwriting
  // the new show's state.
  bool earned = rewardEarned_;
  auto reward = std::move(onRewarded_);
  onRewarded_ = nullptr;
  if (UiImage* bar = rewardedProgress.get()) killTweensOf(*bar);
  uncover();
  rewardEarned_ = false;
  // The game hears of the reward once it runs again.
  if (earned && reward) reward();
}

void HouseAdOverlay::ClaimReward() {
  if (card_ == HouseAdCard::Rewarded && rewardEarned_) CloseRewarded();
}

bool HouseAdOverlay::showAppOpen() {
  if (!cover(HouseAdCard::AppOpen, appOpen.get())) return false;
  // No countdown here: the card can be closed from the start.
  closable_ = true;
  if (autoClose) startRoutine("AppOpen_Wait", AppOpen_Wait(show_));
  return true;
}

// Headless runs: the card goes at the next frame.
Routine HouseAdOverlay::AppOpen_Wait(int show) {
  co_await nextFrame();
  // A card already closed within that frame is left alone, and so is one shown after it.
  if (show == show_) CloseAppOpen();
}

void HouseAdOverlay::CloseAppOpen() {
  if (card_ == HouseAdCard::AppOpen) uncover();
}

void HouseAdOverlay::showBanner() {
  // Noted on every request, even with the banner already up: a repeat ties the banner to the scene
  // active now, without a second "shown" trace.
  bannerScene_ = SceneManager::exists() ? SceneManager::current().activeSceneName() : std::string();
  if (GameObject* b = banner.get()) {
    if (!b->activeSelf()) traceCard("banner", "shown");
    b->setActive(true);
  }
}

void HouseAdOverlay::OpenStore() { openLink(GameConfig::get().storePage()); }

// Keeps the game paused under a card (coming back from the background resumes it otherwise)
// and takes the banner down when its scene is left.
void HouseAdOverlay::update() {
  if (card_ != HouseAdCard::None && !Runtime::current().paused) {
    Runtime::current().paused = true;
    Audio::setPaused(true);
  }
  GameObject* b = banner.get();
  if (b && b->activeSelf() && SceneManager::exists() && SceneManager::current().activeSceneName() != bannerScene_) {
    b->setActive(false);
    traceCard("banner", "hidden");
  }
}

void HouseAdOverlay::onDestroy() {
  // An overlay destroyed under a card never gets to uncover(), and the game would stay paused. The
  // reward callback is not called on this path.
  if (card_ != HouseAdCard::None && Runtime::exists()) {
    Runtime::current().paused = false;
    Audio::setPaused(false);
  }
}

HouseAdOverlay* HouseAdBackend::existingOverlay() {
  if (HouseAdOverlay* o = overlay_.get()) return o;
  if (!Runtime::exists()) return nullptr;
  // An overlay that this backend did not build is adopted and takes over this backend's autoClose.
  if (HouseAdOverlay* o = Runtime::current().findObjectOfType<HouseAdOverlay>(true)) {
    o->autoClose = autoClose_;
    overlay_ = Ref<HouseAdOverlay>(o);
    return o;
  }
  return nullptr;
}

HouseAdOverlay* HouseAdBackend::overlay() {
  if (HouseAdOverlay* o = existingOverlay()) return o;
  if (!Runtime::exists() || !SceneManager::exists()) {
    Log::error("house advert: no running game to show it in");
    return nullptr;
  }
  GameObject* root = SceneManager::current().instantiatePrefab(kPrefab);
  if (!root) return nullptr;  // the prefab's errors are logged
  Runtime::current().dontDestroyOnLoad(*root);
  HouseAdOverlay* o = root->getComponent<HouseAdOverlay>();
  // The useless object is destroyed, so repeated requests don't pile up copies. overlay_ stays
  // unset, and the next request tries again.
  if (!o) {
    Log::error(std::string("house advert: the prefab ") + kPrefab + " has no HouseAdOverlay");
    root->destroy();
    return nullptr;
  }
  o->autoClose = autoClose_;
  overlay_ = Ref<HouseAdOverlay>(o);
  return o;
}

// The scene index goes unused here and in the other requests: the same cards serve every scene.
void HouseAdBackend::showInterstitial(int) {
  if (HouseAdOverlay* o = overlay()) o->showInterstitial();
}

void HouseAdBackend::showBanner(int) {
  if (HouseAdOverlay* o = overlay()) o->showBanner();
}

void HouseAdBackend::loadRewarded() { overlay(); }

// `onRewarded` is dropped uncalled when there is no overlay, when another card is up or when the
// video is closed early.
void HouseAdBackend::showRewarded(int, std::function<void()> onRewarded) {
  if (HouseAdOverlay* o = overlay()) o->showRewarded(std::move(onRewarded));
}

// The request that finds no overlay only builds it and shows nothing; a later one shows the card.
void HouseAdBackend::showAppOpenIfAvailable() {
  HouseAdOverlay* o = existingOverlay();
  if (!o) {
    Log::info("house advert: no app-open advert is loaded yet");
    overlay();
    return;
  }
  o->showAppOpen();
}

void installHouseAds(bool autoClose) {
  if (!GameConfig::get().houseAds) {
    Ads::setBackend(nullptr);
    Log::info("house adverts are off in the game's settings");
    return;
  }
  // A new backend starts without an overlay reference. If an overlay is already in the game,
  // existingOverlay() finds it and hands it the new autoClose.
  Ads::setBackend(std::make_shared<HouseAdBackend>(autoClose));
}

void registerHouseAdTypes() {
  // The strings are the names scene data uses, so renaming one breaks the prefab's binding.
  // autoClose is not among them: the backend sets it.
  registerType<HouseAdOverlay>("HouseAdOverlay", [](TypeBuilder<HouseAdOverlay>& b) {
    b.field("banner", &HouseAdOverlay::banner)
        .field("interstitial", &HouseAdOverlay::interstitial)
        .field("interstitialTimer", &HouseAdOverlay::interstitialTimer)
        .field("interstitialSeconds", &HouseAdOverlay::interstitialSeconds)
        .field("interstitialClose", &HouseAdOverlay::interstitialClose)
        .field("rewarded", &HouseAdOverlay::rewarded)
        .field("rewardedTimer", &HouseAdOverlay::rewardedTimer)
        .field("rewardedSeconds", &HouseAdOverlay::rewardedSeconds)
        .field("rewardedProgress", &HouseAdOverlay::rewardedProgress)
        .field("rewardedClaim", &HouseAdOverlay::rewardedClaim)
        .field("rewardedClose", &HouseAdOverlay::rewardedClose)
        .field("appOpen", &HouseAdOverlay::appOpen)
        .field("interstitialCountdown", &HouseAdOverlay::interstitialCountdown)
        .field("rewardedLength", &HouseAdOverlay::rewardedLength);
    // Only the button operations are bound by name; the show calls come from the backend.
    b.op("CloseInterstitial", &HouseAdOverlay::CloseInterstitial)
        .op("CloseRewarded", &HouseAdOverlay::CloseRewarded)
        .op("ClaimReward", &HouseAdOverlay::ClaimReward)
        .op("CloseAppOpen", &HouseAdOverlay::CloseAppOpen)
        .op("OpenStore", &HouseAdOverlay::OpenStore);
  });
}
