#pragma once
#include <functional>

#include "shell/persistent_singleton.h"

// The game's side of the ad service: fire-and-forget calls by scene index (0-4). What is shown
// is the backend's affair (house adverts offline); the game never waits for an advert.
class AdService : public PersistentSingleton<AdService> {
 public:
  static constexpr const char* kObjectName = "AdService";
  void ShowInterstitial(int sceneIndex);
  void ShowBanner(int sceneIndex);
  void LoadRewardedVideo();
  // Calls onRewarded once if and only if the player earned the reward.
  void ShowRewardedVideo(int sceneIndex, std::function<void()> onRewarded);
};

// Shows an app-open advert when one is loaded; otherwise does nothing.
class AppOpenAdManager : public PersistentSingleton<AppOpenAdManager> {
 public:
  static constexpr const char* kObjectName = "AppOpenAdManager";
  void ShowAdIfAvailable();
};

// The analytics wrapper: checks the service's dependencies when its scene starts and reports
// events only once they are available. isReady is the one value written from another thread.
class AnalyticsManager : public engine::Component {
 public:
  static bool isReady();
  static void LogEvent(const std::string& name, const std::string& parameterName, const std::string& parameterValue);
  static void LogEvent(const std::string& name);
  // Forgets readiness (a new run in tests).
  static void resetForTests();

  void start() override;
  void update() override;
};

void registerServiceTypes();
