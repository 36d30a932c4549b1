/*
 * Forwards advert requests to the Ads backend and events to the Analytics backend. Events pass a
 * gate: start() launches a dependency check whose callback sets one of two atomics, ready or
 * failedStatus. LogEvent drops an event while ready is false, and update() turns a stored failure
 * into a log line.
 */
#include "shell/ad_service.h"

#include <atomic>

#include "engine/core/fields.h"
#include "engine/core/log.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"

using namespace engine;

void AdService::ShowInterstitial(int sceneIndex) { Ads::showInterstitial(sceneIndex); }
void AdService::ShowBanner(int sceneIndex) { Ads::showBanner(sceneIndex); }
void AdService::LoadRewardedVideo() { Ads::loadRewarded(); }
void AdService::ShowRewardedVideo(int sceneIndex, std::function<void()> onRewarded) {
  Ads::showRewarded(sceneIndex, std::move(onRewarded));
}
void AppOpenAdManager::ShowAdIfAvailable() { Ads::showAppOpenIfAvailable(); }

namespace {
std::atomic<bool> ready{false};
// A failed check is written here by the service's thread and logged by the main thread.
std::atomic<int> failedStatus{-1};
}  // namespace

bool AnalyticsManager::isReady() { return ready.load(std::memory_order_acquire); }

// Joins the checks first; a callback that finished after the reset would set ready or failedStatus
// again.
void AnalyticsManager::resetForTests() {
  Analytics::joinChecks();
  ready = false;
  failedStatus = -1;
}

void AnalyticsManager::start() {
  Analytics::checkDependencies([](DependencyStatus s) {
    if (s == DependencyStatus::Available)
      ready.store(true, std::memory_order_release);
    else
      failedStatus.store(int(s));
  });
}

void AnalyticsManager::update() {
  // The exchange takes the status and puts -1 back in one step, so a failure is logged once and
  // not again on the next update.
  int s = failedStatus.exchange(-1);
  if (s >= 0)
    Log::error(std::string("analytics: could not resolve all dependencies: ") + dependencyStatusName(DependencyStatus(s)));
}

void AnalyticsManager::LogEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue) {
  if (isReady()) Analytics::logEvent(name, parameterName, parameterValue);
}

void AnalyticsManager::LogEvent(const std::string& name) {
  if (isReady()) Analytics::logEvent(name);
}

void registerServiceTypes() {
  registerType<AdService>("AdService");
  registerType<AppOpenAdManager>("AppOpenAdManager");
  registerType<AnalyticsManager>("AnalyticsManager");
}
