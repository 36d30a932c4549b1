/*
 * Tests the rating panel Rateus, the PopupAnimation component and the operations of Helper that
 * find their objects by name. Rateus and PopupAnimation hand control back to a level controller by
 * calling its BtnOn_Fun; Level10, registered under the type name Face10_Treatment, takes that
 * place and records when it was called. Most tests step game time with frame, frames and runTo,
 * while the popup tests animate in unscaled time and step that instead. ReviewService and
 * Helper::Instance outlive a single test, so the fixtures reset them in SetUp.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "components/drag.h"
#include "components/animators.h"
#include "engine/core/log.h"
#include "engine/core/runtime.h"
#include "engine/core/trace.h"
#include "engine/render/button.h"
#include "engine/render/canvas.h"
#include "engine/render/ui_image.h"
#include "engine/scene/scene_loader.h"
#include "engine/services/links.h"
#include "engine/services/review.h"
#include "engine/storage/settings.h"
#include "shell/game_config.h"
#include "shell/game_manager.h"
#include "shell/helper.h"
#include "shell/popup_animation.h"
#include "shell/rate_us.h"
#include "tests/components/component_fixture.h"

using namespace comptest;

namespace {

// Stands in for the level-10 controller: BtnOn_Fun shows Next and Replay 0.3 s later, as the
// level's own does, and the test reads when they came up.
struct Level10 : Component {
  Ref<GameObject> next, replay;
  // The game time of each BtnOn_Fun call, so a test can check both how often and when control was
  // handed back.
  std::vector<double> calls;
  double shownAt = -1;  // game time the buttons came up
  void BtnOn_Fun() {
    calls.push_back(Runtime::current().time().time);
    startRoutine("BtnOn_Wait", BtnOn_Wait());
  }
  // The moment is noted inside the routine, so it is exact and not rounded to a frame. Both
  // references may be empty: the Cash test uses this component without any buttons.
  Routine BtnOn_Wait() {
    co_await wait(0.3);
    shownAt = Runtime::current().time().time;
    if (next) next->setActive(true);
    if (replay) replay->setActive(true);
  }
};

class RateTest : public ComponentTest {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    // Registered under the name of the real controller, so that the code under test finds this one
    // in its place.
    registerType<Level10>("Face10_Treatment", [](TypeBuilder<Level10>& b) { b.op("BtnOn_Fun", &Level10::BtnOn_Fun); });
    ReviewService::resetCounters();
    ReviewService::setFailRequests(false);
    level = &make("Controller").addComponent<Level10>();
    level->next = &make("NextBtn");
    level->replay = &make("ReplayBtn");
    // Next and Replay start hidden, because buttonsShownAt recognizes the hand-back by their
    // becoming active.
    level->next->setActive(false);
    level->replay->setActive(false);
    rate = &make("Rate").addComponent<Rateus>();
    // Ratings of 4 and 5 ask for a review; 1 to 3 only close the panel.
    rate->miniumumStars = 4;
    rate->panel = &make("RatePanel");
    rate->panel->setActive(false);
    for (int i = 0; i < 5; ++i) {
      // The stars sit under a hidden panel. litStars can still count them because activeSelf
      // ignores the state of the parent.
      GameObject& s = make("Star" + std::to_string(i), {}, rate->panel.get());
      s.setActive(false);
      rate->stars.push_back(&s);
    }
    frame();
  }
  // The failure switch and the dialog presenter are static and would otherwise carry over into
  // later tests.
  void TearDown() override {
    ReviewService::setFailRequests(false);
    ReviewService::setDialogPresenter(nullptr);
    ComponentTest::TearDown();
  }

  // Runs until Next and Replay are up; the game time then, or -1.
  double buttonsShownAt(double until) {
    // The small slack keeps a rounding error in the clock from adding one more frame.
    while (now() < until - 1e-9) {
      frame();
      // Returns the time the routine noted and not now(), which may be up to a frame later; that
      // is what allows the exact comparisons in the tests.
      if (level->next->activeSelf() && level->replay->activeSelf()) return level->shownAt;
    }
    return -1;
  }
  int litStars() const {
    int n = 0;
    for (auto& s : rate->stars) n += s->activeSelf();
    return n;
  }

  Level10* level = nullptr;
  Rateus* rate = nullptr;
};

TEST_F(RateTest, ALowRatingClosesWithoutAReviewAndShowsTheButtons) {
  LogCapture log;
  double t0 = now();
  rate->RateUs(3);
  EXPECT_TRUE(Settings::hasKey(Keys::IsRate));
  EXPECT_EQ(Settings::get(Keys::IsRate), 1);
  EXPECT_TRUE(log.contains("CloseThePanel"));
  // A low rating hands back at once, so the only delay is the 0.3 s of Level10 itself.
  EXPECT_DOUBLE_EQ(buttonsShownAt(t0 + 3), t0 + 0.3);
  // buttonsShownAt stopped as soon as the buttons were up. Going on to 3 s passes the 1 s mark,
  // where a good rating would have requested a review.
  runTo(t0 + 3);
  EXPECT_EQ(litStars(), 0);
  EXPECT_EQ(ReviewService::requests(), 0);
}

class GoodRatingTest : public RateTest, public ::testing::WithParamInterface<int> {};

TEST_P(GoodRatingTest, LightsAllButTheLastStarAsksForOneReviewAndShowsTheButtonsLater) {
  double t0 = now();
  rate->RateUs(GetParam());
  EXPECT_EQ(Settings::get(Keys::IsRate), 1);
  EXPECT_EQ(litStars(), 4);
  EXPECT_FALSE(rate->stars[4]->activeSelf());
  // The review part takes 1 s before the hand-back, and Level10 adds its own 0.3 s.
  EXPECT_DOUBLE_EQ(buttonsShownAt(t0 + 3), t0 + 1.3);
  runTo(t0 + 3);
  EXPECT_EQ(ReviewService::requests(), 1);
  EXPECT_EQ(ReviewService::launches(), 1);
  auto reviews = Trace::recorded("review");
  // One event for the request and one for the launch of the review.
  ASSERT_EQ(reviews.size(), 2u);
  EXPECT_DOUBLE_EQ(reviews[0]["t"].get<double>(), t0 + 1) << "the request waits 1 s";
  EXPECT_FALSE(rate->_playReviewInfo.has_value()) << "the ticket is cleared after use";
  EXPECT_EQ(level->calls.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(AtAndAboveTheThreshold, GoodRatingTest, ::testing::Values(4, 5));

TEST_F(RateTest, TheOfflineDialogIsTheGamesThankYouCard) {
  double t0 = now();
  rate->RateUs(5);
  // The review is requested at 1 s, so the card is up by 1.1 s. It must have removed itself by 5
  // s.
  runTo(t0 + 1.1);
  GameObject* card = rt.find("ReviewThanks");
  ASSERT_NE(card, nullptr);
  GameObject* face = card->findChild("Card");
  ASSERT_NE(face, nullptr);
  auto* img = face->getComponent<UiImage>();
  ASSERT_NE(img, nullptr);
  ASSERT_TRUE(img->sprite);
  EXPECT_EQ(img->sprite->name(), "Review_Thanks");
  runTo(t0 + 5);
  EXPECT_EQ(rt.find("ReviewThanks"), nullptr) << "the card goes away by itself";
}

TEST_F(RateTest, AFailedTicketRequestEndsTheReviewQuietlyButTheButtonsStillCome) {
  ReviewService::setFailRequests(true);
  LogCapture log;
  double t0 = now();
  rate->RateUs(5);
  // The same 1.3 s as for a successful review: the hand-back does not wait on the outcome of the
  // request.
  EXPECT_DOUBLE_EQ(buttonsShownAt(t0 + 3), t0 + 1.3);
  runTo(t0 + 3);
  EXPECT_EQ(ReviewService::requests(), 1);
  EXPECT_EQ(ReviewService::launches(), 0);
  EXPECT_EQ(rt.find("ReviewThanks"), nullptr);
  EXPECT_FALSE(log.contains("", LogLevel::Error));
}

TEST_F(RateTest, ThePromptShowsOnceAndAfterAnyRatingTheFinaleSkipsIt) {
  rate->ShowRateusPanel();
  EXPECT_TRUE(rate->panel->activeSelf());
  // Even the lowest rating stores IsRate, and that is what makes the second ShowRateusPanel skip
  // the panel.
  rate->RateUs(1);
  runTo(now() + 1);
  rate->panel->setActive(false);
  // The buttons are hidden again by hand. Left active, they would make buttonsShownAt return the
  // time of the first hand-back.
  level->next->setActive(false);
  level->replay->setActive(false);
  LogCapture log;
  double t0 = now();
  rate->ShowRateusPanel();
  EXPECT_FALSE(rate->panel->activeSelf());
  EXPECT_TRUE(log.contains("here"));
  EXPECT_DOUBLE_EQ(buttonsShownAt(t0 + 2), t0 + 0.3);
}

TEST_F(RateTest, WithoutTheLevelTenControllerTheHandBackIsSkipped) {
  // level dangles once the object is gone, so nothing after this line may use it.
  level->gameObject().destroy();
  frame();
  LogCapture log;
  rate->RateUs(1);
  EXPECT_TRUE(log.contains("Face10_Treatment is not in this scene"));
  EXPECT_FALSE(log.contains("", LogLevel::Error));
}

// ---- PopupAnimation

class PopupTest : public ComponentTest {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    registerType<Level10>("Face10_Treatment", [](TypeBuilder<Level10>& b) { b.op("BtnOn_Fun", &Level10::BtnOn_Fun); });
    GameObject& canvas = make("Canvas");
    canvas.addComponent<Canvas>();
    GameObject& dim = make("Dim", {}, &canvas);
    backdrop = &dim.addComponent<UiImage>();
    // Grey and fully transparent at first, so that the fade has to change both the color and the
    // alpha.
    backdrop->color = {0.3f, 0.3f, 0.3f, 0};
    popupObj = &make("Popup", {700, 40}, &canvas);
    // Kept inactive while it is set up: activation starts the show animation, which must find the
    // fields below already filled in.
    popupObj->setActive(false);
    // Panel has to be created before Buttons. OnHide deactivates child 0, and the tests expect
    // that child to be the content.
    content = &make("Panel", {}, popupObj);
    make("Buttons", {}, popupObj);
    popup = &popupObj->addComponent<PopupAnimation>();
    popup->background = backdrop;
    popup->content = content;
    popup->backgroundEndAlpha = 0.6f;
    popup->endScale = 0.9f;
    frame();
  }
  // The content's scale just after exact moments after `t0` (unscaled): a nanosecond on, every
  // event of that moment has run and no tween has been sampled since.
  std::shared_ptr<std::map<double, Vec2>> scalesAt(double t0, std::initializer_list<double> offsets) {
    // Shared between the caller and the scheduled callbacks, which fill it in only after this
    // function has returned. Entries exist only for moments that have already been reached.
    auto seen = std::make_shared<std::map<double, Vec2>>();
    for (double d : offsets)
      rt.scheduler().at(Clock::Unscaled, t0 + d + 1e-9, [this, seen, d] { (*seen)[d] = content->transform().localScale; });
    return seen;
  }
  // Steps real time only: the game stands still.
  void realFrame() { rt.step(kStep); }
  double realNow() { return rt.time().unscaledTime; }
  // The counterpart of runTo for unscaled time; it makes progress even with a time scale of 0,
  // when runTo would never reach its target.
  void realRunTo(double t) {
    while (realNow() < t - 1e-9) realFrame();
  }

  UiImage* backdrop = nullptr;
  GameObject* popupObj = nullptr;
  GameObject* content = nullptr;
  PopupAnimation* popup = nullptr;
};

TEST_F(PopupTest, AScalePopupAnimatesWhileGameTimeStandsStill) {
  // Stops game time entirely, so whatever moves from here on runs on the unscaled clock.
  rt.time().timeScale = 0;
  double game = now();
  double t0 = realNow();
  popupObj->setActive(true);
  EXPECT_EQ(content->transform().localScale, (Vec2{0, 0})) << "the content starts at scale 0";
  auto seen = scalesAt(t0, {0.1, 0.2, 0.3, 0.5});
  realRunTo(t0 + 0.6);
  EXPECT_GT(seen->at(0.1).x, 0);
  EXPECT_LT(seen->at(0.1).x, 0.9f);
  EXPECT_EQ(seen->at(0.2), (Vec2{0.9f, 0.9f}));
  // The content overshoots: it reaches endScale 0.9 at 0.2 s, swells to 0.94 at 0.3 s and is back
  // at 0.9 by 0.5 s.
  EXPECT_EQ(seen->at(0.3), (Vec2{0.94f, 0.94f}));
  EXPECT_EQ(seen->at(0.5), (Vec2{0.9f, 0.9f}));
  EXPECT_EQ(backdrop->color, (Color{0, 0, 0, 0.6f})) << "the backdrop fades to black at its end alpha in 0.5 s";
  EXPECT_EQ(now(), game);
}

TEST_F(PopupTest, HidingAScalePopupDeactivatesOnlyItsChildZero) {
  popupObj->setActive(true);
  // Waits out the show animation of 0.5 s, so that hiding starts from the resting scale.
  realRunTo(realNow() + 1);
  double t0 = realNow();
  popup->OnHide();
  auto seen = scalesAt(t0, {0.2, 0.3, 0.45});
  // One step before the end the content must still be active; the step after this finishes the
  // shrinking and deactivates it.
  realRunTo(t0 + 0.5 - kStep);
  EXPECT_TRUE(content->activeSelf());
  // Hiding first swells to 0.94 at 0.2 s, returns to 0.9 at 0.3 s and then shrinks to 0 at 0.5 s.
  EXPECT_EQ(seen->at(0.2), (Vec2{0.94f, 0.94f}));
  EXPECT_EQ(seen->at(0.3), (Vec2{0.9f, 0.9f}));
  EXPECT_LT(seen->at(0.45).x, 0.9f);
  realRunTo(t0 + 0.5);
  EXPECT_EQ(content->transform().localScale, (Vec2{0, 0}));
  EXPECT_FALSE(content->activeSelf()) << "child 0 goes";
  EXPECT_TRUE(popupObj->activeSelf()) << "the popup object stays";
  EXPECT_EQ(backdrop->color.a, 0);
}

TEST_F(PopupTest, AMoveRightPopupSlidesInAndIsDeactivatedWhenItsSlideOutEnds) {
  // Has to be set before the activation, because showing the popup picks its animation by type.
  popup->animationType = PopupAnimationType::moveRight;
  popupObj->setActive(true);
  EXPECT_FLOAT_EQ(popup->initialPositionX, 700);
  double t0 = realNow();
  realRunTo(t0 + 0.25);
  // The slide ends at the origin on both axes, so the y of 40 goes to 0 as well. Sliding out has
  // to bring back both 700 and 40.
  EXPECT_EQ(popupObj->transform().localPosition, (Vec3{0, 0, 0}));
  EXPECT_EQ(content->transform().localScale, (Vec2{1, 1})) << "a sliding popup is not scaled";
  popup->OnHide();
  double t1 = realNow();
  realRunTo(t1 + 0.25 - kStep);
  EXPECT_TRUE(popupObj->activeSelf());
  realRunTo(t1 + 0.25);
  EXPECT_FALSE(popupObj->activeSelf());
  EXPECT_EQ(popupObj->transform().localPosition, (Vec3{700, 40, 0}));
}

TEST_F(PopupTest, StillTypesShowAndHideWithoutAnimation) {
  for (auto type : {PopupAnimationType::moveLeft, PopupAnimationType::moveDown, PopupAnimationType::none}) {
    popup->animationType = type;
    popupObj->setActive(true);
    // 0.6 s is longer than the 0.5 s scale animation and the 0.25 s slide, so either one would
    // have left its mark by now.
    realRunTo(realNow() + 0.6);
    EXPECT_EQ(content->transform().localScale, (Vec2{1, 1}));
    EXPECT_EQ(popupObj->transform().localPosition, (Vec3{700, 40, 0}));
    popup->OnHide();
    realRunTo(realNow() + 0.6);
    EXPECT_TRUE(popupObj->activeSelf());
    EXPECT_TRUE(content->activeSelf());
    // OnHide leaves these types active, so the object is switched off by hand; otherwise the next
    // setActive(true) would change nothing.
    popupObj->setActive(false);
  }
}

TEST_F(PopupTest, TheQuietSourcesAreAddedAndCashHandsBackAfterAFewTenths) {
  popupObj->setActive(true);
  // The fixture adds no audio source, so both of these were added by the popup.
  EXPECT_NE(popupObj->getComponent<AudioSource>(), nullptr);
  EXPECT_NE(content->getComponent<AudioSource>(), nullptr);
  EXPECT_FALSE(popupObj->getComponent<AudioSource>()->playOnAwake);
  // Without Next and Replay set, this controller only records the time of the call.
  auto& lv = make("Controller").addComponent<Level10>();
  LogCapture log;
  double t0 = now();
  popup->Cash();
  EXPECT_TRUE(log.contains("q44"));
  runTo(t0 + 1);
  ASSERT_EQ(lv.calls.size(), 1u);
  EXPECT_DOUBLE_EQ(lv.calls[0], t0 + 0.35);
}

// ---- Helper

class HelperTest : public ComponentTest {
 protected:
  void SetUp() override {
    ComponentTest::SetUp();
    // The first Helper to find Instance empty keeps it, so a value left from an earlier test would
    // shut out the one made here.
    Helper::Instance.reset();
    helper = &make("Helper").addComponent<Helper>();
    frame();
  }
  Helper* helper = nullptr;
};

TEST_F(HelperTest, IndicationOffThenOnRestoresScaleOne) {
  GameObject& hint = make("Hint");
  // Uneven on purpose: IndicationOn sets the scale to 1 on both axes and does not bring the
  // earlier scale back.
  hint.transform().localScale = {0.3f, 2.5f};
  helper->IndicationOff("Hint");
  EXPECT_EQ(hint.transform().localScale, (Vec2{0, 0}));
  helper->IndicationOn("Hint");
  EXPECT_EQ(hint.transform().localScale, (Vec2{1, 1}));
}

TEST_F(HelperTest, SetAlphaColorTurnsATintedSpriteWhiteAfterItsDelay) {
  auto& r = make("Lips").addComponent<SpriteRenderer>();
  r.color = {0.8f, 0.2f, 0.4f, 1};
  double t0 = now();
  // The delay comes before the alpha: after 0.5 s the color becomes white at alpha 0.7, and the
  // former tint is lost.
  helper->SetAlphaColor("Lips", 0.5f, 0.7f);
  runTo(t0 + 0.5 - kStep);
  EXPECT_EQ(r.color, (Color{0.8f, 0.2f, 0.4f, 1}));
  frame();
  EXPECT_EQ(r.color, (Color{1, 1, 1, 0.7f}));
}

TEST_F(HelperTest, PlaySoundLeavesAPlayingSourceAloneAndStopSoundStopsIt) {
  auto& src = make("Sfx").addComponent<AudioSource>();
  src.clip = Audio::clip("sounds/shower");
  ASSERT_TRUE(src.clip);
  // The clip has to outlast the four frames and the 0.2 s below, or the source would have ended by
  // itself before the check.
  ASSERT_GT(src.clip->length(), 0.3);
  src.play();
  double endsAt = src.playedUntil();
  frames(4);
  helper->PlaySound("Sfx", 0.1f);
  runTo(now() + 0.2);
  EXPECT_TRUE(src.isPlaying());
  // A restart would have moved the end time later, so an unchanged end shows that the delayed
  // PlaySound left the source alone.
  EXPECT_DOUBLE_EQ(src.playedUntil(), endsAt) << "not restarted";
  helper->StopSound("Sfx", 0);
  // Operations with a delay of 0 are given two frames to take effect before they are checked.
  frames(2);
  EXPECT_FALSE(src.isPlaying());
  helper->PlaySound("Sfx", 0);
  frames(2);
  EXPECT_TRUE(src.isPlaying());
}

TEST_F(HelperTest, AMissingNameOrComponentFailsThatOperationAlone) {
  LogCapture log;
  auto& plain = make("Plain");
  auto& r = make("Tinted").addComponent<SpriteRenderer>();
  r.color = {0.5f, 0.5f, 0.5f, 1};
  helper->SetAlphaColor("Nobody", 0, 1);
  helper->SetAlphaColor("Plain", 0, 1);
  // The valid call comes after two failing ones, which shows that neither of them stopped the
  // operations that follow.
  helper->SetAlphaColor("Tinted", 0, 0.25f);
  helper->IndicationOff("Nobody");
  frames(2);
  EXPECT_TRUE(log.contains("no object named 'Nobody'"));
  EXPECT_TRUE(log.contains("'Plain' has no sprite renderer"));
  EXPECT_EQ(r.color, (Color{1, 1, 1, 0.25f}));
  EXPECT_EQ(plain.transform().localScale, (Vec2{1, 1}));
}

TEST_F(HelperTest, TweensLandAtTheirTimePlusDelay) {
  // Starting at 1 on both axes reveals a move that touches the wrong one: A must keep its y and B
  // its x.
  GameObject& a = make("A", {1, 1});
  GameObject& b = make("B", {1, 1});
  GameObject& c = make("C", {1, 1});
  GameObject& d = make("D");
  double t0 = now();
  // The last two arguments are the duration and then the delay: 0.25 s of waiting and 0.5 s of
  // movement end at 0.75 s.
  helper->MoveObjectX("A", 4, 0.5f, 0.25f);
  helper->MoveObjectY("B", -2, 0.5f, 0.25f);
  helper->MoveObject("C", -3, 5, 0.5f, 0.25f);
  helper->SetScale("D", 2, 0.5f, 0.5f, 0.25f);
  runTo(t0 + 0.25);
  EXPECT_EQ(a.transform().localPosition.x, 1) << "nothing moves during the delay";
  EXPECT_EQ(d.transform().localScale, (Vec2{1, 1}));
  runTo(t0 + 0.5);
  EXPECT_NE(b.transform().localPosition.y, -2.0f) << "on its way";
  runTo(t0 + 0.75);
  EXPECT_EQ(a.transform().localPosition, (Vec3{4, 1, 0}));
  EXPECT_EQ(b.transform().localPosition, (Vec3{1, -2, 0}));
  EXPECT_EQ(c.transform().localPosition, (Vec3{-3, 5, 0}));
  EXPECT_EQ(d.transform().localScale, (Vec2{2, 0.5f}));
}

TEST_F(HelperTest, DelayedSettersAndAddedComponents) {
  auto& r = make("Cream").addComponent<SpriteRenderer>();
  GameObject& spoon = make("Spoon");
  auto& col = spoon.addComponent<BoxCollider2D>();
  GameObject& btn = make("Btn");
  GameObject& lid = make("Lid");
  make("Target", {2, -3}).transform().localPosition.z = 0;
  GameObject& sparkle = make("Sparkle");
  double t0 = now();
  helper->SetSortingOrder("Cream", 7, 0.5f);
  helper->enable_disable_collider("Spoon", false, 0.5f);
  helper->AddDrag("Spoon", 0.5f);
  helper->AddScaleBtn("Btn", 0.5f);
  // Here the object is given by its path from the scene root, while the other calls use a bare
  // name.
  helper->enable_disable_objects("#/Lid", false, 0.5f);
  // This call and the next take no delay, so their results are checked before any time has passed.
  helper->SetMeshRenderer("Cream", false);
  helper->SetParticlePosition("Sparkle", "Target");
  EXPECT_FALSE(r.enabled());
  EXPECT_EQ(sparkle.transform().position(), (Vec3{2, -3, 0}));
  // Nothing may have changed one step before the 0.5 s are up; the single frame after it carries
  // out all five delayed operations.
  runTo(t0 + 0.5 - kStep);
  EXPECT_EQ(r.sortingOrder, 0);
  EXPECT_TRUE(col.enabled());
  EXPECT_EQ(spoon.getComponent<Drag>(), nullptr);
  frame();
  EXPECT_EQ(r.sortingOrder, 7);
  EXPECT_FALSE(col.enabled());
  EXPECT_NE(spoon.getComponent<Drag>(), nullptr);
  EXPECT_NE(btn.getComponent<ScaleBtnEffect>(), nullptr);
  EXPECT_FALSE(lid.activeSelf());
}

TEST_F(HelperTest, ADelayedOperationDiesWithTheHelper) {
  auto& r = make("Cream").addComponent<SpriteRenderer>();
  helper->SetSortingOrder("Cream", 7, 0.5f);
  // The order is due in 0.5 s. Destroying the helper first must cancel it, so the sprite is still
  // at 0 a second later.
  helper->gameObject().destroy();
  runTo(now() + 1);
  EXPECT_EQ(r.sortingOrder, 0);
}

TEST_F(HelperTest, TheFirstHelperIsTheInstanceAndLinksOpenTheirAddresses) {
  auto& second = make("Helper2").addComponent<Helper>();
  frame();
  EXPECT_EQ(Helper::Instance.get(), helper);
  EXPECT_NE(&second, helper);
  for (const std::string* link : {&helper->RateLink, &helper->PolicyLink, &helper->MoreGameLink}) {
    // Searching backwards from position 0 can only match at the very start, so this tests that the
    // link begins with https.
    EXPECT_EQ(link->rfind("https://", 0), 0u) << *link;
    EXPECT_TRUE(Links::isOpenable(*link));
  }
  Links::setDryRun(true);
  LogCapture log;
  // Changed after the helper was created, which shows that the link is read from the field at the
  // moment of the call.
  helper->PolicyLink = "https://example.org/policy";
  helper->CallBackPolicyLink();
  EXPECT_EQ(Links::lastOpened(), "https://example.org/policy");
  EXPECT_TRUE(log.contains("https://example.org/policy"));
  helper->CallBackRateLink();
  EXPECT_EQ(Links::lastOpened(), helper->RateLink);
  helper->CallBackMoreLink();
  EXPECT_EQ(Links::lastOpened(), helper->MoreGameLink);
}

TEST_F(HelperTest, ANewHelpersLinksComeFromTheGamesConfiguration) {
  GameConfig saved = GameConfig::get();
  GameConfig c = saved;
  c.appId = "com.example.spa";
  c.storePrefix = "https://store.example/app?id=";
  c.privacyPolicy = "https://example.org/privacy";
  c.moreGames = "https://store.example/dev/bloom";
  GameConfig::set(c);
  auto& h = make("Helper2").addComponent<Helper>();
  // The old config is back before the fields are read and before a frame runs, so the links must
  // have been copied when the component was added.
  GameConfig::set(saved);
  EXPECT_EQ(h.RateLink, "https://store.example/app?id=com.example.spa");
  EXPECT_EQ(h.PolicyLink, "https://example.org/privacy");
  EXPECT_EQ(h.MoreGameLink, "https://store.example/dev/bloom");
}

TEST_F(HelperTest, SceneCallbackListsReachTheOperationsWithPlainArguments) {
  SceneLoader loader;
  auto result = loader.loadSceneText(R"({"objects": [
      {"name": "Helper", "components": [{"type": "Helper"}]},
      {"name": "Spot", "scale": [0.4, 0.4], "components": [{"type": "SpriteRenderer", "color": "#ff0000"}]},
      {"name": "Button", "components": [{"type": "Button", "onClick": [
          {"target": "#/Helper:Helper", "call": "IndicationOn", "args": ["Spot"]},
          {"target": "#/Helper:Helper", "call": "SetAlphaColor", "args": ["Spot", 0, 0.5]},
          {"target": "#/Helper:Helper", "call": "RotateFun", "args": ["z", 90, 2]},
          {"target": "#/Helper:Helper", "call": "RotateFun", "args": [0, 0, 90, 1]},
          {"target": "#/Helper:Helper", "call": "SetAlphaColor", "args": ["Spot", "soon", 1]}]}]}]})",
                                     "helper-scene", "HelperScene");
  for (auto& e : result.errors) ADD_FAILURE() << e.text;
  // The scene loads although its last callback passes "soon" where a number belongs: the number of
  // arguments is checked on loading, their types only at the click.
  ASSERT_TRUE(result.ok());
  rt.replaceActiveScene(std::move(result.scene));
  frame();
  LogCapture log;
  rt.find("Button")->getComponent<Button>()->click();
  frames(2);
  GameObject* spot = rt.find("Spot");
  EXPECT_EQ(spot->transform().localScale, (Vec2{1, 1}));
  // The red sprite is now white at half alpha, so the failing call that came last did not disturb
  // the result of the earlier one.
  EXPECT_EQ(spot->getComponent<SpriteRenderer>()->color, (Color{1, 1, 1, 0.5f}));
  EXPECT_TRUE(log.contains("SetAlphaColor")) << "a wrong argument fails that call alone, with a log line";
}

TEST_F(HelperTest, RotateFunRefusesAFormItDoesNotHave) {
  SceneLoader loader;
  auto result = loader.loadSceneText(R"({"objects": [
      {"name": "Helper", "components": [{"type": "Helper"}]},
      {"name": "Button", "components": [{"type": "Button", "onClick": [
          {"target": "#/Helper:Helper", "call": "RotateFun", "args": ["z", 90]}]}]}]})",
                                     "helper-scene", "HelperScene");
  // RotateFun takes an axis, an angle and a time, or three angles and a time. Two arguments fit
  // neither form, and the scene is refused before anything can be clicked.
  ASSERT_FALSE(result.ok());
  ASSERT_FALSE(result.errors.empty());
  EXPECT_NE(result.errors[0].text.find("takes 3 to 4 argument(s), 2 given"), std::string::npos) << result.errors[0].text;
}

}  // namespace
