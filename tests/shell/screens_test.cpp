// Pictures of every shell screen, written to <build>/screens for a look, with a few checks that
// a wrong layout would fail: the cards cover the scene, the panels open over the menu.
#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_image.h"
#include "shell/house_ads.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

using namespace engine;

class ShellScreens : public ShellTest {
 protected:
  void SetUp() override {
    // Levels 2 and 4 are in the game, as today; the level panel shows the others as coming soon.
    startWorld(scenesWith("screens", {"Splash", "MainMenu", "Loading"}, {"Face2_Treatment", "Face4_Treatment"}));
    dir = buildDir() / "screens";
    fs::create_directories(dir);
  }
  // Draws the game as it is now on a screen of w x h and writes it as shell_<name>.png.
  Image shot(const std::string& name, int w = 540, int h = 960) {
    Display display(DisplayOptions{.headless = true, .width = w, .height = h});
    Renderer renderer(display);
    renderer.followRasterScale(true);
    if (w != 540 || h != 960) frame();  // the backgrounds fit the new screen in lateUpdate
    Image img = renderer.capture(*rt);
    EXPECT_TRUE(renderer.saveScreenshot((dir / ("shell_" + name + ".png")).string(), *rt));
    Screen::setSize(540, 960);
    if (w != 540 || h != 960) frame();
    return img;
  }
  static int brightness(const Image& img, int x, int y) {
    const uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
    return p[0] + p[1] + p[2];
  }
  fs::path dir;
};

TEST_F(ShellScreens, SplashMenuPanelsLoadingAndTheHouseAdverts) {
  auto backend = std::make_shared<HouseAdBackend>();
  Ads::setBackend(backend);
  addSoundService();
  load("Splash");
  runTo(0.3);
  shot("splash_title_dropping");
  runTo(5.0);
  shot("splash");
  ASSERT_TRUE(runUntil([&] { return scenes->activeSceneName() == "MainMenu"; }));
  HouseAdOverlay* overlay = backend->existingOverlay();
  ASSERT_NE(overlay, nullptr);
  ASSERT_EQ(overlay->showing(), HouseAdCard::AppOpen);
  shot("ad_app_open");
  tap("HouseAds/AppOpen/Card/Ad_Close");
  runTo(now() + 1.5);
  Image menu = shot("mainmenu");
  shot("mainmenu_tablet", 720, 960);
  shot("mainmenu_tall", 450, 1050);

  tap("Canvas/Levels");
  runTo(now() + 0.4);
  Image levels = shot("mainmenu_levels");
  // The dimmer darkens the menu round the panel (a point left of the card, above the banner).
  EXPECT_LT(brightness(levels, 8, 700), brightness(menu, 8, 700) * 2 / 3);
  tap("Canvas/LevelPanel/Window/Close_Levels");
  tap("Canvas/Settings");
  runTo(now() + 0.4);
  shot("mainmenu_settings");
  tap("Canvas/SettingsPanel/Window/Close_Settings");

  tap("Canvas/PlayObj/Play");
  runTo(now() + 0.4);
  ASSERT_EQ(scenes->activeSceneName(), "Loading");
  double loadingStart = now();
  runTo(loadingStart + 2.2);
  Image loading = shot("loading");
  ASSERT_TRUE(runUntil([&] { return overlay->showing() == HouseAdCard::Interstitial; }));
  EXPECT_LT(now() - loadingStart, 4.6) << "the interstitial comes 4.6 s after the loading scene started";
  runUnscaled(0.5);
  Image card = shot("ad_interstitial");
  EXPECT_LT(brightness(card, 8, 8), brightness(loading, 8, 8) / 2) << "the card's dimmer covers the scene";
  runUnscaled(3);
  shot("ad_interstitial_closable");
  tap("HouseAds/Interstitial/Card/Ad_Close");

  AdService::Instance().ShowRewardedVideo(0, [] {});
  runUnscaled(2.5);
  shot("ad_rewarded");
  runUnscaled(3);
  shot("ad_rewarded_done");
  overlay->ClaimReward();
  AdService::Instance().ShowBanner(0);
  shot("loading_with_banner");
}

}  // namespace
}  // namespace shelltest
