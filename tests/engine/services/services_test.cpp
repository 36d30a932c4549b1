/*
 * Drives the advert, analytics, link and review services through their static calls and checks
 * what comes out: calls on a fake backend, trace records, a line of JSON, callbacks and counters.
 * The backend, advert switch and dialog presenter are shared by the whole process, so the order of
 * set-up calls matters.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "engine/core/runtime.h"
#include "engine/services/ads.h"
#include "engine/services/analytics.h"
#include "tests/support/temp_dir.h"
#include "engine/services/links.h"
#include "engine/services/review.h"

using namespace engine;

namespace {

// Logs each call as text in order and keeps the reward callback instead of running it, so showing
// an advert grants nothing by itself.
struct FakeAds : AdBackend {
  std::vector<std::string> calls;
  std::function<void()> pendingReward;
  void showInterstitial(int i) override { calls.push_back("interstitial " + std::to_string(i)); }
  void showBanner(int i) override { calls.push_back("banner " + std::to_string(i)); }
  void loadRewarded() override { calls.push_back("load"); }
  void showRewarded(int i, std::function<void()> cb) override {
    calls.push_back("rewarded " + std::to_string(i));
    pendingReward = std::move(cb);
  }
  void showAppOpenIfAvailable() override { calls.push_back("app_open"); }
};

TEST(Ads, EveryCallIsTracedAndReachesTheBackendOnlyWhenAdsAreOn) {
  Runtime rt;
  Trace::startRecording();
  // Shared ownership lets the test read the recorded calls after the backend has been cleared.
  auto fake = std::make_shared<FakeAds>();
  Ads::setBackend(fake);
  Ads::setEnabled(true);
  Ads::showInterstitial(4);
  Ads::setEnabled(false);
  Ads::showBanner(0);
  bool rewarded = false;
  Ads::showRewarded(0, [&] { rewarded = true; });
  Ads::setEnabled(true);
  Ads::setBackend(nullptr);
  Trace::stopRecording();
  EXPECT_EQ(fake->calls, (std::vector<std::string>{"interstitial 4"}));
  EXPECT_FALSE(rewarded) << "with adverts off no reward is ever granted";
  auto ads = Trace::recorded("ad");
  // Three requests leave three traces in call order, though the backend saw just the first; entry
  // 2 is the refused rewarded advert.
  ASSERT_EQ(ads.size(), 3u);
  EXPECT_EQ(ads[0]["call"], "interstitial");
  EXPECT_EQ(ads[0]["index"], 4);
  EXPECT_EQ(ads[2]["call"], "rewarded_show");
}

TEST(Analytics, DependencyCheckCompletesOnAnotherThreadAndEventsAreWrittenAsJsonLines) {
  Runtime rt;
  bloomtest::TempDir tmp("analytics");
  std::string path = (tmp / "analytics_test.jsonl").string();
  Analytics::setOutputFile(path);
  for (auto status : {DependencyStatus::Available, DependencyStatus::UnavailableMissing}) {
    Analytics::setCheckResult(status);
    std::atomic<bool> called{false};
    std::thread::id from;
    Analytics::checkDependencies([&](DependencyStatus s) {
      from = std::this_thread::get_id();
      EXPECT_EQ(s, status);
      called = true;
    });
    // The callback writes to locals of this loop turn, so the check has to finish before they are
    // read or go out of scope.
    Analytics::joinChecks();
    EXPECT_TRUE(called);
    EXPECT_NE(from, std::this_thread::get_id());
  }
  Analytics::logEvent("face4_start", "face4_start", "started");
  Analytics::setOutputFile("");
  std::ifstream in(path);
  std::string line;
  ASSERT_TRUE(std::getline(in, line));
  auto j = nlohmann::json::parse(line);
  EXPECT_EQ(j["event"], "face4_start");
  EXPECT_EQ(j["params"]["face4_start"], "started");
}

TEST(Links, OnlyWebAndStoreLinksOpen) {
  struct Case {
    const char* url;
    bool openable;
  };
  // The http, https and market schemes pass, but a bare scheme or a space makes even an https link
  // fail.
  const Case cases[] = {
      {"https://example.org/privacy", true},
      {"market://details?id=com.example.bloomspa", true},
      {"http://example.org", true},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://", false},
      {"https://example.org/a b", false},
      {"https://x.org/\"; rm -rf /", false},
      {"", false},
  };
  Links::setDryRun(true);
  for (auto& c : cases) {
    EXPECT_EQ(Links::isOpenable(c.url), c.openable) << c.url;
    EXPECT_EQ(Links::open(c.url), c.openable) << c.url;
  }
}

TEST(Review, TicketThenDialogAndTheErrorPath) {
  int shown = 0;
  ReviewService::setDialogPresenter([&] { ++shown; });
  ReviewService::resetCounters();
  ReviewService::Result got;
  // The result is checked straight after the call, so the callback must have run by the time
  // requestReviewFlow returns.
  ReviewService::requestReviewFlow([&](ReviewService::Result r) { got = r; });
  ASSERT_TRUE(got.ok);
  bool launched = false;
  ReviewService::launchReviewFlow(got.ticket, [&](bool ok) { launched = ok; });
  EXPECT_TRUE(launched);
  EXPECT_EQ(shown, 1);
  ReviewService::setFailRequests(true);
  ReviewService::requestReviewFlow([&](ReviewService::Result r) { got = r; });
  ReviewService::setFailRequests(false);
  EXPECT_FALSE(got.ok);
  EXPECT_FALSE(got.error.empty());
  // The failed request counts too, giving 2, while the single launch stays at 1.
  EXPECT_EQ(ReviewService::requests(), 2);
  EXPECT_EQ(ReviewService::launches(), 1);
  // The presenter holds a reference to shown, so it is dropped before that local goes away.
  ReviewService::setDialogPresenter(nullptr);
}

}  // namespace
