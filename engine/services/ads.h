#pragma once
#include <functional>
#include <memory>
#include <string>

namespace engine {

// What an ad network backend does. Every call returns at once; the game never waits for an advert.
class AdBackend {
 public:
  virtual ~AdBackend() = default;
  virtual void showInterstitial(int sceneIndex) = 0;
  virtual void showBanner(int sceneIndex) = 0;
  virtual void loadRewarded() = 0;
  // Calls onRewarded once if and only if the player watched to the end.
  virtual void showRewarded(int sceneIndex, std::function<void()> onRewarded) = 0;
  virtual void showAppOpenIfAvailable() = 0;
};

// The ad facade the game calls. Every call is traced ("ad" events) and handed to the backend.
// Without a backend, or with adverts switched off, the calls are still traced but show nothing.
class Ads {
 public:
  static void setBackend(std::shared_ptr<AdBackend> backend);
  static AdBackend* backend();
  // Off: every call is traced, nothing is shown and no reward is granted.
  static void setEnabled(bool on);
  static bool enabled();

  static void showInterstitial(int sceneIndex);
  static void showBanner(int sceneIndex);
  static void loadRewarded();
  static void showRewarded(int sceneIndex, std::function<void()> onRewarded);
  static void showAppOpenIfAvailable();
};

}  // namespace engine
