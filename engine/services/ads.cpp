#include "engine/services/ads.h"

#include <nlohmann/json.hpp>

#include "engine/core/trace.h"

namespace engine {

namespace {
std::shared_ptr<AdBackend> current;
bool adsOn = true;

void trace(const char* call, int index) {
  nlohmann::json f = {{"call", call}};
  if (index >= 0) f["index"] = index;
  Trace::event("ad", f);
}
}  // namespace

void Ads::setBackend(std::shared_ptr<AdBackend> backend) { current = std::move(backend); }
AdBackend* Ads::backend() { return current.get(); }
void Ads::setEnabled(bool on) { adsOn = on; }
bool Ads::enabled() { return adsOn; }

void Ads::showInterstitial(int sceneIndex) {
  trace("interstitial", sceneIndex);
  if (adsOn && current) current->showInterstitial(sceneIndex);
}

void Ads::showBanner(int sceneIndex) {
  trace("banner", sceneIndex);
  if (adsOn && current) current->showBanner(sceneIndex);
}

void Ads::loadRewarded() {
  trace("rewarded_load", -1);
  if (adsOn && current) current->loadRewarded();
}

void Ads::showRewarded(int sceneIndex, std::function<void()> onRewarded) {
  trace("rewarded_show", sceneIndex);
  if (adsOn && current) current->showRewarded(sceneIndex, std::move(onRewarded));
}

void Ads::showAppOpenIfAvailable() {
  trace("app_open", -1);
  if (adsOn && current) current->showAppOpenIfAvailable();
}

}  // namespace engine
