/*
 * Drives the house adverts through the calls the game makes on AdService and AppOpenAdManager,
 * with a HouseAdBackend installed, and checks the overlay that backend provides. A covering card
 * pauses the runtime: scaled time, read by now and advanced by runTo, stands still, while
 * runUnscaled moves the countdowns on. Closing the card lets scaled time continue. A reward
 * arrives through the callback passed with the request, so the tests count its calls.
 */
#include "engine/render/canvas.h"
#include "engine/render/ui_image.h"
#include "engine/render/ui_text.h"
#include "shell/house_ads.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

using namespace engine;

class HouseAdsTest : public ShellTest {
 protected:
  void SetUp() override {
    startWorld(scenesWith("ads", {}, {"A", "B"}));
    load("A");
    // A new backend for each test keeps a card or a loaded advert from carrying over. The fixture
    // holds on to it to reach the overlay, which the Ads interface is not asked for.
    backend = std::make_shared<HouseAdBackend>();
    Ads::setBackend(backend);
  }
  // Throws when there is no overlay, which ends the test with a clear message instead of a null
  // dereference. A test that expects no overlay must ask existingOverlay instead.
  HouseAdOverlay& overlay() {
    HouseAdOverlay* o = backend->overlay();
    if (!o) throw std::runtime_error("no overlay");
    return *o;
  }
  GameObject& part(const std::string& path) { return at("HouseAds/" + path); }
  std::shared_ptr<HouseAdBackend> backend;
};

TEST_F(HouseAdsTest, TheInterstitialPausesScaledTimeUntilItIsClosed) {
  runTo(1.0);
  bool waited = false;
  double resumedAt = -1;
  // A sequence of the game that waits 1 s across the advert.
  probe(1.5, [&] { waited = true; resumedAt = now(); });
  AdService::Instance().ShowInterstitial(4);
  HouseAdOverlay& o = overlay();
  EXPECT_EQ(o.showing(), HouseAdCard::Interstitial);
  EXPECT_TRUE(rt->paused);
  double frozen = now();

  // The countdown lasts 3 s, so 0.5 s is left after this. The label rounds up and still reads 1.
  runUnscaled(2.5);
  EXPECT_EQ(now(), frozen) << "scaled time stands still under the card";
  EXPECT_EQ(part("Interstitial/Card/Timer/Seconds").getComponent<UiText>()->text, "1");
  EXPECT_FALSE(part("Interstitial/Card/Ad_Close").activeSelf()) << "no close button during the countdown";
  o.CloseInterstitial();
  EXPECT_EQ(o.showing(), HouseAdCard::Interstitial) << "closing is refused until the countdown has run";

  // Brings the time under the card to 3.1 s, just past the countdown, so the close button replaces
  // the timer.
  runUnscaled(0.6);
  EXPECT_TRUE(part("Interstitial/Card/Ad_Close").activeSelf());
  EXPECT_FALSE(part("Interstitial/Card/Timer").activeSelf());
  EXPECT_FALSE(waited);
  tap("HouseAds/Interstitial/Card/Ad_Close");
  EXPECT_EQ(o.showing(), HouseAdCard::None);
  EXPECT_FALSE(rt->paused);
  // The card came up at 1.0 s with 0.5 s still to go for the probe. Despite the 3.1 s spent under
  // the card, the probe runs at scaled 1.5 s.
  runTo(frozen + 1.0);
  EXPECT_TRUE(waited);
  EXPECT_AT(resumedAt, 1.5);

  json shown = firstEvent("house_ad", "action", "shown"), closed = firstEvent("house_ad", "action", "closed");
  ASSERT_FALSE(closed.is_null());
  EXPECT_EQ(shown["card"], "interstitial");
  // The two clocks are compared: at least 3 s of unscaled time lie between showing and closing,
  // but no scaled time. The small tolerance absorbs rounding.
  EXPECT_GE(double(closed["unscaled"]) - double(shown["unscaled"]), 3.0 - 1e-9);
  EXPECT_AT(closed["t"], shown["t"]);
}

TEST_F(HouseAdsTest, TheCardIsAboveEverythingAndSurvivesSceneLoads) {
  AdService::Instance().ShowInterstitial(1);
  GameObject& root = overlay().gameObject();
  EXPECT_TRUE(root.dontDestroyOnLoad());
  EXPECT_EQ(root.getComponent<Canvas>()->sortingOrder, 1000);
  // The dimmer takes every press: nothing of the scene under the card can be reached.
  DrawList list = buildDrawList(*rt, Screen::size());
  for (Vec2 p : {Vec2{20, 20}, Vec2{270, 480}, Vec2{520, 940}}) {
    const DrawItem* top = hitUi(list, p);
    ASSERT_NE(top, nullptr);
    EXPECT_TRUE(top->object->isDescendantOf(&root)) << top->object->path();
  }
}

TEST_F(HouseAdsTest, ARewardedVideoClosedEarlyGrantsNothing) {
  int rewards = 0;
  AdService::Instance().ShowRewardedVideo(0, [&] { ++rewards; });
  HouseAdOverlay& o = overlay();
  EXPECT_TRUE(rt->paused);
  // Stops half a second short of the 5 s video, so the bar is not yet full and the claim button
  // must not react.
  runUnscaled(4.5);
  EXPECT_LT(part("Rewarded/Card/Progress/Fill").getComponent<UiImage>()->fillAmount, 1);
  tap("HouseAds/Rewarded/Card/Ad_Claim");  // dimmed: does nothing yet
  EXPECT_EQ(o.showing(), HouseAdCard::Rewarded);
  tap("HouseAds/Rewarded/Card/Ad_Close");
  EXPECT_EQ(o.showing(), HouseAdCard::None);
  EXPECT_FALSE(rt->paused);
  // Goes well past the moment the video would have ended, so a timer left running after the close
  // would show up as a reward.
  runUnscaled(3);
  EXPECT_EQ(rewards, 0);
}

TEST_F(HouseAdsTest, ARewardedVideoWatchedToTheEndGrantsOnce) {
  int rewards = 0;
  AdService::Instance().ShowRewardedVideo(0, [&] { ++rewards; });
  HouseAdOverlay& o = overlay();
  runUnscaled(5.05);
  EXPECT_EQ(rewards, 0) << "the reward comes as the card closes";
  EXPECT_FLOAT_EQ(part("Rewarded/Card/Progress/Fill").getComponent<UiImage>()->fillAmount, 1);
  tap("HouseAds/Rewarded/Card/Ad_Claim");
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(o.showing(), HouseAdCard::None);
  // Both handlers are called again on a closed card: the callback must have been used up by the
  // first claim.
  o.ClaimReward();
  o.CloseRewarded();
  EXPECT_EQ(rewards, 1);

  // The next video starts from nothing: closing it early grants nothing again.
  AdService::Instance().ShowRewardedVideo(0, [&] { ++rewards; });
  runUnscaled(1);
  o.CloseRewarded();
  EXPECT_EQ(rewards, 1);
}

TEST_F(HouseAdsTest, WithAdvertsOffNothingShowsButEveryCallIsTraced) {
  Ads::setEnabled(false);
  int rewards = 0;
  AdService::Instance().ShowInterstitial(4);
  AdService::Instance().ShowBanner(0);
  AdService::Instance().LoadRewardedVideo();
  AdService::Instance().ShowRewardedVideo(0, [&] { ++rewards; });
  AppOpenAdManager::Instance().ShowAdIfAvailable();
  EXPECT_EQ(backend->existingOverlay(), nullptr);
  EXPECT_FALSE(rt->paused);
  // One event for each of the five calls above: a call is traced whether or not adverts are
  // enabled, while house_ad events come only from cards.
  EXPECT_EQ(events("ad").size(), 5u);
  EXPECT_TRUE(events("house_ad").empty());
  runTo(1);
  EXPECT_EQ(rewards, 0);
}

TEST_F(HouseAdsTest, TheAppOpenCardShowsOnlyOnceLoaded) {
  AppOpenAdManager::Instance().ShowAdIfAvailable();
  EXPECT_EQ(backend->overlay()->showing(), HouseAdCard::None) << "nothing was loaded: nothing shows";
  EXPECT_FALSE(rt->paused);
  // The first call showed nothing but left a card loaded, which this second call can show.
  AppOpenAdManager::Instance().ShowAdIfAvailable();
  HouseAdOverlay& o = overlay();
  EXPECT_EQ(o.showing(), HouseAdCard::AppOpen);
  EXPECT_TRUE(rt->paused);
  tap("HouseAds/AppOpen/Card/Ad_Continue");
  EXPECT_EQ(o.showing(), HouseAdCard::None);
  EXPECT_FALSE(rt->paused);
}

TEST_F(HouseAdsTest, ASecondRequestWhileACardIsUpIsDropped) {
  int rewards = 0;
  AdService::Instance().ShowInterstitial(2);
  AdService::Instance().ShowRewardedVideo(0, [&] { ++rewards; });
  HouseAdOverlay& o = overlay();
  EXPECT_EQ(o.showing(), HouseAdCard::Interstitial);
  EXPECT_FALSE(part("Rewarded").activeSelf());
  // Must exceed the 3 s countdown, or the close on the next line would be refused.
  runUnscaled(3.1);
  o.CloseInterstitial();
  // Longer than the 5 s video. Had the second request been queued instead of dropped, its card
  // would have come up and paused the game again.
  runUnscaled(6);
  EXPECT_EQ(rewards, 0);
  EXPECT_FALSE(rt->paused);
}

TEST_F(HouseAdsTest, TheBannerStaysWithTheSceneThatAskedForIt) {
  AdService::Instance().ShowBanner(0);
  // This reference is still read after scene A is gone. It stays valid because the banner hangs
  // under the overlay's root, which survives scene loads.
  GameObject& banner = part("Banner");
  EXPECT_TRUE(banner.activeSelf());
  EXPECT_FALSE(rt->paused) << "a banner does not cover the game";
  runTo(0.5);
  EXPECT_TRUE(banner.activeSelf());
  scenes->loadScene("B");
  frame();
  frame();
  EXPECT_FALSE(banner.activeSelf());
}

TEST_F(HouseAdsTest, InARunWithoutAPlayerEachCardClosesItselfAtTheFirstMoment) {
  // With true the cards close themselves: the interstitial at the end of its 3 s countdown, the
  // rewarded video at the end of its 5 s, with the reward granted.
  backend = std::make_shared<HouseAdBackend>(true);
  Ads::setBackend(backend);
  int rewards = 0;
  AdService::Instance().ShowInterstitial(4);
  EXPECT_TRUE(rt->paused);
  // 2.9 s and then 0.2 s bracket the 3 s countdown, so closing too early fails as well as closing
  // too late.
  runUnscaled(2.9);
  EXPECT_TRUE(rt->paused);
  runUnscaled(0.2);
  EXPECT_FALSE(rt->paused);
  AdService::Instance().ShowRewardedVideo(0, [&] { ++rewards; });
  EXPECT_FALSE(part("Rewarded/Card/Ad_Close").activeSelf()) << "nobody gives the reward up";
  runUnscaled(5.1);
  EXPECT_EQ(rewards, 1);
  EXPECT_FALSE(rt->paused);
}

}  // namespace
}  // namespace shelltest
