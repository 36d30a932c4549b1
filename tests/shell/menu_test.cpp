/*
 * Plays the main menu as a user would: loads the scene, lets the intro run, taps objects by their
 * path and checks the traced events, the settings and GameManager's SceneName. Play and the level
 * buttons share one route: they write a level key to SceneName and request the Loading scene about
 * 0.3 s later. Play ignores presses until the intro has ended, so tests that need it run past
 * kIntro first. Further tests cover levels whose scenes are absent, the settings panel, and the
 * link buttons with the notice shown when no link can be opened.
 */
#include "engine/audio/audio.h"
#include "engine/render/button.h"
#include "engine/render/draw_list.h"
#include "engine/render/ui_image.h"
#include "engine/tween/tween.h"
#include "shell/level_selection.h"
#include "shell/notice.h"
#include "shell/play_sound.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

using namespace engine;

// The intro's length: 0.2 + 0.55 + 0.3 + 0.12 s.
constexpr double kIntro = 1.17;

class MenuTest : public ShellTest {
 protected:
  // Every level of the panel is in the game here.
  void SetUp() override {
    // Scenes for levels 1 to 5 are enough even for the Play cases up to Level10, because those
    // checks end at the Loading scene.
    startWorld(scenesWith("menu", {"MainMenu"}, {"Loading", "Face1_Treatment", "Face2_Treatment", "Face3_Treatment", "Face4_Treatment", "Face5_Treatment"}));
  }

  Button& playButton() { return *at("Canvas/PlayObj/Play").getComponent<Button>(); }
};

TEST_F(MenuTest, TheIntroAsksForTheBannerFirstAndBringsEverythingIn) {
  load("MainMenu");
  auto ads = events("ad");
  ASSERT_EQ(ads.size(), 1u) << "the banner is asked for as the menu comes alive";
  EXPECT_EQ(ads[0]["call"], "banner");
  EXPECT_EQ(ads[0]["index"], 0);
  EXPECT_AT(ads[0]["t"], 0);

  // Both flags start with the value that fails, so a probe that never ran can't pass for a good
  // result.
  bool enabledEarly = true, enabledAtEnd = false;
  // The two probes sit a microsecond either side of the intro's end, which pins the moment Play is
  // enabled without depending on frame times.
  probe(kIntro - 1e-6, [&] { enabledEarly = playButton().enabled(); });
  probe(kIntro + 1e-6, [&] { enabledAtEnd = playButton().enabled(); });
  runTo(2.0);
  EXPECT_FALSE(enabledEarly) << "Play works only once the intro has ended";
  EXPECT_TRUE(enabledAtEnd);
  EXPECT_FLOAT_EQ(at("Char").transform().position().x, 0);
  // One world unit is 100 reference pixels, so -7.11 becomes -711.
  EXPECT_NEAR(at("Canvas/PlayObj").transform().position().y, -711, 1e-3) << "world y -7.11 in reference pixels";
  // RU_In, PP_In and MG_In mark where the buttons come to rest. Comparing with them keeps the test
  // valid when the layout moves.
  EXPECT_FLOAT_EQ(at("Canvas/RateUs").transform().position().x, at("Canvas/RU_In").transform().position().x);
  EXPECT_FLOAT_EQ(at("Canvas/PrivacyPolicy").transform().position().x, at("Canvas/PP_In").transform().position().x);
  EXPECT_FLOAT_EQ(at("Canvas/MoreGames").transform().position().x, at("Canvas/MG_In").transform().position().x);
  // At 2.0 s the intro has been over for more than 0.8 s, so these are tweens that go on after it.
  for (const char* id : {"Char_ID", "Play_ID", "Btn_ID"}) EXPECT_TRUE(isTweenPlaying(id)) << id;
}

TEST_F(MenuTest, PlayBeforeTheIntroHasEndedDoesNothing) {
  load("MainMenu");
  runTo(0.8);
  tap("Canvas/PlayObj/Play");
  // Running on past the intro shows that the early press is dropped, not kept and acted on once
  // Play is enabled.
  runTo(2.0);
  EXPECT_TRUE(events("scene_request").empty());
  EXPECT_EQ(GameManager::Instance().SceneName, "");
}

// A stored Lvl_Comp value and the level key that Play must write for it.
struct PlayCase {
  int stored;
  const char* key;
};

// MenuTest is already a test fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would bring a second Test base.
class PlayRoute : public MenuTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlayRoute, PlayResumesTheStoredProgress) {
  const PlayCase& c = GetParam();
  // Stored before the menu loads, so the test holds whether the menu reads it on loading or on the
  // press.
  Settings::set(Keys::Lvl_Comp, c.stored);
  load("MainMenu");
  runTo(kIntro + 0.1);
  tap("Canvas/PlayObj/Play");
  double pressed = now();  // the release frame clicked
  // The request is due 0.3 s after the press, which leaves 0.2 s for Loading to become the active
  // scene.
  runTo(pressed + 0.5);
  EXPECT_EQ(GameManager::Instance().SceneName, c.key);
  json request = firstEvent("scene_request", "scene", "Loading");
  ASSERT_FALSE(request.is_null());
  EXPECT_NEAR(double(request["t"]) - pressed, 0.3, 1e-6);
  EXPECT_EQ(scenes->activeSceneName(), "Loading");
  EXPECT_EQ(Settings::get(Keys::Lvl_Comp), c.stored) << "Play does not change the progress";
}

// The stored number is the level to open, except that 1 and 4 are swapped: 1 gives Level4 and 4
// gives Level1. A number outside 1 to 10 gives Level4, the same as 1.
INSTANTIATE_TEST_SUITE_P(PlayOrder, PlayRoute,
                         ::testing::Values(PlayCase{1, "Level4"}, PlayCase{2, "Level2"}, PlayCase{3, "Level3"}, PlayCase{4, "Level1"},
                                           PlayCase{5, "Level5"}, PlayCase{6, "Level6"}, PlayCase{7, "Level7"}, PlayCase{8, "Level8"},
                                           PlayCase{9, "Level9"}, PlayCase{10, "Level10"},
                                           // Never written by the game: the play order starts again.
                                           PlayCase{0, "Level4"}, PlayCase{11, "Level4"}, PlayCase{-3, "Level4"}),
                         [](const ::testing::TestParamInfo<PlayCase>& i) {
                           // Test names can't hold a minus sign, so -3 is spelled stored_minus3.
                           return "stored_" + (i.param.stored < 0 ? "minus" + std::to_string(-i.param.stored) : std::to_string(i.param.stored));
                         });

class LevelButton : public MenuTest, public ::testing::WithParamInterface<int> {};

TEST_P(LevelButton, WritesItsKeyWhateverTheProgressAndLeavesTheProgressAlone) {
  int n = GetParam();
  // 7 belongs to none of the tested buttons, so a key taken from the progress instead of the
  // button would be noticed.
  Settings::set(Keys::Lvl_Comp, 7);
  load("MainMenu");
  runTo(kIntro + 0.1);
  ASSERT_FALSE(at("Canvas/LevelPanel").activeSelf());
  tap("Canvas/Levels");
  ASSERT_TRUE(at("Canvas/LevelPanel").activeSelf());
  runTo(now() + 0.3);  // the panel has popped in
  // PI_Dummy marks the height at which the panel comes to rest.
  EXPECT_FLOAT_EQ(at("Canvas/LevelPanel/Window/PanelSelection").transform().position().y,
                  at("Canvas/LevelPanel/PI_Dummy").transform().position().y);

  tap("Canvas/LevelPanel/Window/PanelSelection/Level" + std::to_string(n));
  double pressed = now();
  // The scene request is still 0.32 s away at this point, so a second press in that gap could
  // otherwise change the chosen level.
  for (auto& child : at("Canvas/LevelPanel/Window/PanelSelection").children())
    EXPECT_FALSE(child->getComponent<Button>()->enabled()) << child->name << ": no second choice";
  runTo(pressed + 0.5);
  EXPECT_EQ(GameManager::Instance().SceneName, "Level" + std::to_string(n));
  json request = firstEvent("scene_request", "scene", "Loading");
  ASSERT_FALSE(request.is_null());
  // A level button waits 0.32 s, slightly longer than the 0.3 s of Play.
  EXPECT_NEAR(double(request["t"]) - pressed, 0.32, 1e-6);
  EXPECT_EQ(Settings::get(Keys::Lvl_Comp), 7);
}

// Range excludes its end, so this gives 1 to 5.
INSTANTIATE_TEST_SUITE_P(Levels1To5, LevelButton, ::testing::Range(1, 6));

// Only levels 2 and 4 are in the game, as today: the other buttons show "Coming soon" and open
// nothing when pressed (a shake, no scene change, the panel still answers). A level whose scene
// is added loses its badge and opens.
class ComingSoon : public MenuTest {
 protected:
  // The folder is kept because a test below adds a scene file to it after the world has started.
  void SetUp() override { startWorld(scenesDir = scenesWith("soon", {"MainMenu"}, {"Loading", "Face2_Treatment", "Face4_Treatment"})); }
  void openPanel() {
    load("MainMenu");
    runTo(kIntro + 0.1);
    tap("Canvas/Levels");
    runTo(now() + 0.3);
  }
  GameObject& button(int n) { return at("Canvas/LevelPanel/Window/PanelSelection/Level" + std::to_string(n)); }
  // Asks for activeInHierarchy, so a badge counts only while the panel is open: call openPanel
  // first. Each level button has a ComingSoon child even when it is hidden.
  bool badgeShown(int n) { return button(n).findChild("ComingSoon")->activeInHierarchy(); }
  fs::path scenesDir;
};

TEST_F(ComingSoon, ALevelNotInTheGameSaysSoAndOpensNothing) {
  Settings::set(Keys::Lvl_Comp, 2);
  openPanel();
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(badgeShown(n), n != 2 && n != 4) << "Level" << n;
  // The badge lets presses through to its button.
  for (int n : {1, 3, 5}) EXPECT_EQ(input->hitTest(uiScreenQuad(button(n), Screen::size())->bounds().center()), &button(n));
  for (int n : {3, 1, 5}) {
    SCOPED_TRACE("Level" + std::to_string(n));
    tap(button(n));
    double pressed = now();
    bool shaking = false;
    // The tilt may be to either side, hence the absolute value. 0.1 s after the press the shake is
    // under way, and a second after it the button must stand straight again.
    probe(pressed + 0.1, [&] { shaking = std::abs(button(n).transform().localEulerAngles.z) > 0.5f; });
    runTo(pressed + 1);
    EXPECT_TRUE(shaking);
    EXPECT_FLOAT_EQ(button(n).transform().localEulerAngles.z, 0) << "it settles back";
    EXPECT_TRUE(events("scene_request").empty());
    EXPECT_EQ(GameManager::Instance().SceneName, "");
    EXPECT_EQ(scenes->activeSceneName(), "MainMenu");
    // A real choice disables all five buttons; a press on a missing level must leave them enabled.
    for (int k = 1; k <= 5; ++k) EXPECT_TRUE(button(k).getComponent<Button>()->enabled()) << "Level" << k << " still answers";
  }
  EXPECT_EQ(events("level_coming_soon").size(), 3u);
  EXPECT_EQ(Settings::get(Keys::Lvl_Comp), 2);
  // A level that is there still opens.
  tap(button(2));
  runTo(now() + 0.5);
  EXPECT_EQ(GameManager::Instance().SceneName, "Level2");
  EXPECT_EQ(scenes->activeSceneName(), "Loading");
}

TEST_F(ComingSoon, ALevelWhoseSceneArrivesLosesItsBadgeAndOpens) {
  // Written after the world has started but before the menu loads, so the menu can't rely on a
  // list of scenes made at startup.
  std::ofstream(scenesDir / "Face3_Treatment.json") << R"({"objects": [{"name": "Stub_Face3_Treatment"}]})";
  openPanel();
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(badgeShown(n), n == 1 || n == 5) << "Level" << n;
  tap(button(3));
  runTo(now() + 0.5);
  EXPECT_EQ(GameManager::Instance().SceneName, "Level3");
  EXPECT_TRUE(events("level_coming_soon").empty());
}

TEST(LevelSprites, OnlyTheFiveLevelPicturesNameALevel) {
  EXPECT_EQ(LevelSelection::keyForSprite("Level_1"), "Level1");
  EXPECT_EQ(LevelSelection::keyForSprite("Level_5"), "Level5");
  // The match is exact: a number outside 1 to 5, another case, a missing underscore or a trailing
  // space gives an empty key.
  for (const char* other : {"Level_6", "Level_0", "level_1", "Level1", "Level_1 ", "Btn_Close", ""})
    EXPECT_EQ(LevelSelection::keyForSprite(other), "") << other;
}

TEST_F(MenuTest, TheLevelPanelClosesAndOpensAgain) {
  load("MainMenu");
  runTo(kIntro + 0.1);
  tap("Canvas/Levels");
  runTo(now() + 0.3);
  tap("Canvas/LevelPanel/Window/Close_Levels");
  EXPECT_FALSE(at("Canvas/LevelPanel").activeSelf());
  tap("Canvas/PlayObj/Play");  // reachable again once the panel is gone
  runTo(now() + 0.5);
  // This test stores no progress, and Play then begins the play order at Level4.
  EXPECT_EQ(GameManager::Instance().SceneName, "Level4");
}

TEST_F(MenuTest, TheSettingsPanelSwitchesSoundAndMusicAtOnce) {
  PlaySound& ps = addSoundService();
  AudioSource* music = ps.gameObject().getComponent<AudioSource>();
  ASSERT_NE(music, nullptr);
  ASSERT_TRUE(music->isPlaying());
  load("MainMenu");
  runTo(kIntro + 0.1);
  tap("Canvas/Settings");
  ASSERT_TRUE(at("Canvas/SettingsPanel").activeSelf());
  auto toggleSprite = [&](const char* name) {
    return at(std::string("Canvas/SettingsPanel/Window/") + name).getComponent<UiImage>()->sprite->name();
  };
  EXPECT_EQ(toggleSprite("Toggle_Sound"), "Toggle_On");

  tap("Canvas/SettingsPanel/Window/Toggle_Sound");
  // The stored flag means stopped, so switching the sound off writes 1 and switching it on writes
  // 0. The music flag works the same way.
  EXPECT_EQ(Settings::get(Keys::isStopTheVolume), 1);
  EXPECT_TRUE(PlaySound::isStopTheVolume);
  EXPECT_EQ(toggleSprite("Toggle_Sound"), "Toggle_Off");
  AudioSource* intro = at("SoundObj/Sfx_Intro").getComponent<AudioSource>();
  // The source is started by hand so that there is something to silence: with sound off, PlaySfx
  // has to stop it.
  intro->play();
  ps.PlaySfx(&intro->gameObject(), false);
  EXPECT_FALSE(intro->isPlaying()) << "effects are off from the moment of the switch";

  tap("Canvas/SettingsPanel/Window/Toggle_Music");
  EXPECT_EQ(Settings::get(Keys::isStopTheMusic), 1);
  EXPECT_FALSE(music->isPlaying());
  EXPECT_EQ(toggleSprite("Toggle_Music"), "Toggle_Off");
  // The second tap must restart the music at once, without a scene load or a new sound service.
  tap("Canvas/SettingsPanel/Window/Toggle_Music");
  EXPECT_EQ(Settings::get(Keys::isStopTheMusic), 0);
  EXPECT_TRUE(music->isPlaying());
  json set = firstEvent("settings_set", "key", "isStopTheVolume");
  ASSERT_FALSE(set.is_null());
  EXPECT_EQ(set["value"], 1);

  tap("Canvas/SettingsPanel/Window/Close_Settings");
  EXPECT_FALSE(at("Canvas/SettingsPanel").activeSelf());
}

TEST_F(MenuTest, TheSmallButtonsOpenTheConfiguredLinks) {
  // Each entry gets its own address, so a button connected to the wrong one is caught. Rate Us
  // opens storePrefix followed by appId.
  GameConfig c;
  c.appId = "com.example.spa";
  c.storePrefix = "https://store.example/details?id=";
  c.privacyPolicy = "https://example.org/privacy";
  c.moreGames = "https://store.example/dev?id=42";
  GameConfig::set(c);
  load("MainMenu");
  runTo(kIntro + 0.6);  // the buttons have slid in
  tap("Canvas/RateUs");
  EXPECT_EQ(Links::lastOpened(), "https://store.example/details?id=com.example.spa");
  tap("Canvas/PrivacyPolicy");
  EXPECT_EQ(Links::lastOpened(), "https://example.org/privacy");
  tap("Canvas/MoreGames");
  EXPECT_EQ(Links::lastOpened(), "https://store.example/dev?id=42");
  EXPECT_EQ(events("link").size(), 3u);
}

// Runs with PATH pointing at an empty folder and real link opening: a desktop without xdg-open.
struct NoLinkOpener {
  // Member initializers run before the constructor's body, so this holds the PATH from before the
  // change. An unset variable becomes an empty text.
  std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
  fs::path empty = freshDir("no_opener");
  NoLinkOpener() {
    setenv("PATH", empty.c_str(), 1);
    Links::setDryRun(false);
  }
  // Dry run comes back before PATH does, so at no moment can a real opener be found while links
  // are opened for real.
  ~NoLinkOpener() {
    Links::setDryRun(true);
    setenv("PATH", path.c_str(), 1);
    fs::remove_all(empty);
  }
};

TEST_F(MenuTest, ALinkThisDeviceCannotOpenSaysSoBrieflyAndTheMenuGoesOn) {
  load("MainMenu");
  runTo(kIntro + 0.6);
  {
    // The block limits the changed PATH to this one tap. The later tap on MoreGames runs in dry
    // run again, where lastOpened tells what was asked for.
    NoLinkOpener noOpener;
    EXPECT_FALSE(Links::deviceCanOpen());
    tap("Canvas/PrivacyPolicy");
  }
  auto notices = events("notice");
  ASSERT_EQ(notices.size(), 1u);
  EXPECT_EQ(notices[0]["text"], "Links can't be opened on this device");
  Notice* n = rt->findObjectOfType<Notice>(true);
  ASSERT_NE(n, nullptr);
  ASSERT_NE(n->group.get(), nullptr);
  // The notice is fully visible after 0.3 s and gone by 3.3 s, both counted in unscaled time.
  runUnscaled(0.3);
  EXPECT_FLOAT_EQ(n->group->alpha, 1);
  runUnscaled(3.0);
  EXPECT_FLOAT_EQ(n->group->alpha, 0);
  // The plate never takes a press: the menu's buttons under it still work.
  tap("Canvas/MoreGames");
  EXPECT_EQ(Links::lastOpened(), GameConfig::get().moreGames);
}

}  // namespace
}  // namespace shelltest
