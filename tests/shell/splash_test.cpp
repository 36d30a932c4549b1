/*
 * Plays the splash scene against a stub menu and checks its timeline, its first-run settings and
 * the services that outlive a second load. Each test loads the scene itself, then steps 1/60 s
 * frames up to a game time. Results come from recorded trace events, which carry their own times,
 * and from probes that the scheduler runs at exact instants; a probe has to be set before the run
 * that passes its time.
 */
#include <cmath>

#include "engine/render/ui_image.h"
#include "shell/play_sound.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

using namespace engine;

class SplashTest : public ShellTest {
 protected:
  // The MainMenu stub gives the hand-over at the end something to load without the real menu
  // scene.
  void SetUp() override { startWorld(scenesWith("splash", {"Splash"}, {"MainMenu"})); }
};

TEST_F(SplashTest, FirstRunSeedsProgressAndOpensTheMenuAt703) {
  EXPECT_EQ(Settings::get(Keys::Lvl_Comp), 0) << "a fresh install reads 0 until the splash seeds it";
  load("Splash");
  EXPECT_EQ(Settings::get(Keys::Lvl_Comp), 1);
  EXPECT_EQ(Settings::get(Keys::Once), 1);
  runTo(7.2);

  json request = firstEvent("scene_request", "scene", "MainMenu");
  ASSERT_FALSE(request.is_null());
  EXPECT_AT(request["t"], 7.03);
  json loaded = firstEvent("scene_load", "scene", "MainMenu");
  ASSERT_FALSE(loaded.is_null());
  // The request carries its scheduled instant, but the load may land up to a frame later: 7.03 s
  // falls between frames 421 (7.0167 s) and 422 (7.0333 s).
  EXPECT_GE(double(loaded["t"]), 7.03 - 1e-9);
  EXPECT_LT(double(loaded["t"]), 7.03 + 1.0 / 60);
  EXPECT_EQ(scenes->activeSceneName(), "MainMenu");

  // The ad calls of the splash: the rewarded video at step 5, the app-open advert with the menu.
  json rewarded = firstEvent("ad", "call", "rewarded_load");
  json appOpen = firstEvent("ad", "call", "app_open");
  ASSERT_FALSE(rewarded.is_null());
  ASSERT_FALSE(appOpen.is_null());
  // The sum is 1.21 s, a quarter of a second before step 6 at 1.46 s.
  EXPECT_AT(rewarded["t"], 0.1 + 0.4 + 0.35 + 0.01 + 0.35);
  EXPECT_AT(appOpen["t"], 7.03);
  EXPECT_TRUE(events("error").empty()) << events("error").front().dump();
}

TEST_F(SplashTest, TheTitleLandsTheDecorationsAppearAndTheBarFills) {
  load("Splash");
  GameObject& title = at("Canvas/TitleObj/Title");
  GameObject& magnifier = at("Canvas/TitleObj/Magnifier");
  auto& fill = *at("Canvas/Bar/Fill").getComponent<UiImage>();
  EXPECT_FALSE(magnifier.activeSelf());
  EXPECT_EQ(fill.fillAmount, 0);

  // Checks just after the drop and on either side of step 6 (0.1+0.4+0.35+0.01+0.35+0.25 s).
  bool landed = false, hiddenBefore = false, shownAfter = false;
  // Probes a microsecond either side of an instant tell apart states that a 16.7 ms frame would
  // blur. They write to locals by reference, so the results mean something only once the run has
  // passed 1.46 s.
  probe(0.5 + 1e-6, [&] { landed = std::abs(title.transform().localPosition.y - 356.0f) < 1e-3f; });
  probe(1.46 - 1e-6, [&] { hiddenBefore = !magnifier.activeSelf() && !isTweenPlaying("Magnifier_Id"); });
  probe(1.46 + 1e-6, [&] {
    shownAfter = magnifier.activeSelf() && isTweenPlaying("Magnifier_Id") && isTweenPlaying("Title_Id") && !isTweenPlaying("Loading_ID");
  });
  runTo(2.4);  // both slides are over
  EXPECT_TRUE(landed) << "the title lands at local y 3.56 world units (356 reference pixels)";
  EXPECT_TRUE(hiddenBefore) << "decorations wait until the title has pulsed";
  EXPECT_TRUE(shownAfter);
  EXPECT_FLOAT_EQ(at("Canvas/Bar").transform().position().x, at("Canvas/BarIn").transform().position().x);
  EXPECT_FLOAT_EQ(at("Canvas/LoadingText").transform().position().x, at("Canvas/LT_In").transform().position().x);
  EXPECT_TRUE(isTweenPlaying("Loading_ID"));
  EXPECT_GT(fill.fillAmount, 0);
  EXPECT_LT(fill.fillAmount, 1);
  float before = -1, after = -1;
  // Step 9 plus 4.5 s is 6.48 s, which the run to 6.6 s passes.
  probe(1.98 + 4.5 - 1e-6, [&] { before = fill.fillAmount; });
  probe(1.98 + 4.5 + 1e-6, [&] { after = fill.fillAmount; });
  runTo(6.6);
  EXPECT_LT(before, 1);
  EXPECT_EQ(after, 1) << "the bar is full 4.5 s after step 9 (1.98 s)";
}

TEST_F(SplashTest, LaterRunsLeaveTheStoredProgressAlone) {
  Settings::set(Keys::Once, 1);
  Settings::set(Keys::Lvl_Comp, 5);
  // Recording restarts after the test's own two writes, because the last check accepts no
  // settings_set event at all.
  Trace::startRecording();
  load("Splash");
  runTo(7.2);
  EXPECT_EQ(Settings::get(Keys::Lvl_Comp), 5);
  EXPECT_EQ(Settings::get(Keys::Once), 1);
  EXPECT_TRUE(events("settings_set").empty());
}

TEST_F(SplashTest, LoadingTheSplashTwiceKeepsOneSoundServiceAndItsMusic) {
  load("Splash");
  PlaySound* first = PlaySound::Instance();
  ASSERT_NE(first, nullptr);
  runTo(1.0);
  load("Splash");
  runTo(2.0);

  // The same address shows that the first service was kept, not replaced by an equal one.
  EXPECT_EQ(PlaySound::Instance(), first);
  EXPECT_EQ(rt->findObjectsOfType<PlaySound>(true).size(), 1u);
  EXPECT_EQ(rt->findObjectsOfType<AdService>(true).size(), 1u);
  EXPECT_EQ(rt->findObjectsOfType<AppOpenAdManager>(true).size(), 1u);
  EXPECT_EQ(events("music").size(), 1u) << "the music starts once, with the first service";
  auto* music = first->gameObject().getComponent<AudioSource>();
  ASSERT_NE(music, nullptr);
  EXPECT_TRUE(music->isPlaying());
  EXPECT_EQ(music->clip->path(), "sounds/music_calm");
}

}  // namespace
}  // namespace shelltest
