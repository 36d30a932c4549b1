/*
 * Checks the two shared prefabs as data and as pictures: that they build without errors, that
 * their starting state, sounds and sprites are what the levels rely on, and that input reaches the
 * right object. Some tests inspect the scene straight after the load, before any frame, so they
 * see the authored values and not what scripts make of them. The last test runs the clock to
 * chosen moments, saves screenshots and samples pixels to show that the finale's dressing is
 * hidden.
 */
#include <tuple>

#include "engine/render/button.h"
#include "engine/render/display.h"
#include "engine/render/renderer.h"
#include "engine/render/ui_image.h"
#include "engine/render/ui_text.h"
#include "engine/scene/scene_check.h"
#include "engine/tween/tween_animation.h"
#include "tests/levels/framework/frame_test_support.h"

namespace frametest {
namespace {

class Prefabs : public FrameTest {};

// Puts each error on its own line for the failure message and gives an empty string when there are
// none.
std::string errorText(const SceneErrors& errors) {
  std::string s;
  for (auto& e : errors) s += e.text + "\n";
  return s;
}

TEST_F(Prefabs, BothPrefabsAndTheFixtureScenesPassTheSceneCheck) {
  SceneLoader loader(FixtureFolders::get().scenes);
  for (const char* name : {"LevelFrame", "MakeupPanels"}) {
    // The prefab is built outside any scene, so references to objects beyond it have nothing to
    // point to and are ignored.
    PrefabBuildResult r = loader.buildPrefab(name, "", OutsideRefs::Ignore);
    EXPECT_TRUE(r.ok()) << name << ":\n" << errorText(r.errors);
  }
  SceneCheckReport report = checkScenesFolder(FixtureFolders::get().scenes);
  EXPECT_TRUE(report.folderFound);
  // The counts are exact, so adding or removing a fixture prefab or scene means changing them
  // here. They also keep an empty folder from passing as free of errors.
  EXPECT_EQ(report.prefabs, 2u);
  EXPECT_EQ(report.scenes, 3u);
  EXPECT_TRUE(report.errors.empty()) << errorText(report.errors);
}

// No frame is stepped here, so these are the values stored in the scene, before any script has
// touched them.
TEST_F(Prefabs, TheLevelFrameStartsAsTheLevelsExpectIt) {
  ASSERT_TRUE(load("LevelFixture", 4));
  UiImage& dim = comp<UiImage>("LevelFrame/DimScreen");
  EXPECT_EQ(dim.color, (Color{0, 0, 0, 0}));
  EXPECT_FALSE(dim.raycastTarget);
  GameObject& loading = at("LevelFrame/LoadingObj");
  EXPECT_FALSE(loading.activeSelf());
  EXPECT_EQ(comp<CanvasGroup>("LevelFrame/LoadingObj").alpha, 0);
  UiImage* fill = at("LevelFrame/LoadingObj/BarObj").child(0)->getComponent<UiImage>();
  ASSERT_NE(fill, nullptr);
  EXPECT_EQ(fill->fillAmount, 0);
  EXPECT_EQ(fill->fillMethod, FillMethod::Horizontal);
  // The overlay's title carries the level frame's tween id, written exactly so.
  std::vector<std::string> ids;
  rt.forEachObject([&](GameObject& o) {
    // The overlay itself is included along with its descendants. The list must then hold exactly
    // one id, so a second tween anywhere in the overlay fails the test too.
    if (o.isDescendantOf(&loading) || &o == &loading)
      for (TweenAnimation* t : o.getComponents<TweenAnimation>()) ids.push_back(t->id);
  });
  EXPECT_EQ(ids, std::vector<std::string>{"Title_ID"});
  EXPECT_FALSE(at("LevelFrame/FrameObj").activeSelf());
  EXPECT_FALSE(at("LevelFrame/NextBtn").activeSelf());
  EXPECT_FALSE(at("LevelFrame/ReplayBtn").activeSelf());
  EXPECT_TRUE(at("LevelFrame/HomeBtn").activeSelf());
  EXPECT_EQ(comp<UiText>("LevelFrame/LV_Txt/Caption").text, "Level 4");
  for (const char* s : {"HomeBtn_Sound", "Next_Sound", "Reply_Sound", "Finale_Sound", "Unlock_Sound"}) {
    GameObject* o = rt.find(s);
    ASSERT_NE(o, nullptr) << s;
    ASSERT_NE(o->getComponent<AudioSource>(), nullptr) << s;
    EXPECT_NE(o->getComponent<AudioSource>()->clip, nullptr) << s;
  }
  // Indices 0 to 12 need thirteen children. More are allowed.
  EXPECT_GE(at("LevelFrame/SoundObj").childCount(), 13u) << "levels address sound children 0 to 12";
}

// Home must stay reachable through a fully opaque dim screen, while the overlay takes the hit as
// soon as it is active, even though its alpha is still 0.
TEST_F(Prefabs, TheDimScreenNeverBlocksInputWhileTheLoadingOverlayDoes) {
  ASSERT_TRUE(load("LevelFixture", 4));
  frame();
  GameObject& home = at("LevelFrame/HomeBtn");
  comp<UiImage>("LevelFrame/DimScreen").color.a = 1;
  EXPECT_EQ(es->hitTest(centreOf(home)), &home);
  at("LevelFrame/LoadingObj").setActive(true);
  EXPECT_EQ(es->hitTest(centreOf(home)), &at("LevelFrame/LoadingObj"));
}

TEST_F(Prefabs, EachPanelHoldsSixItemsWhoseColoursMatchTheFaceLayers) {
  ASSERT_TRUE(load("MakeupFixture", 4));
  struct PanelCase {
    const char* panel;
    const char* kind;
    // The face layer's name can differ from the item's: EyeShade_Plum shows Makeup/EyeShade_Plum
    // on its button but paints Obj/Ch4_EyeShadow_Plum.
    const char* layer;
    std::vector<std::string> colours;
  };
  const PanelCase panels[] = {{"Panel_EyeShade", "EyeShade", "EyeShadow", {"Plum", "Sky", "Peach", "Mint", "Rose", "Bronze"}},
                              {"Panel_Lipstick", "Lipstick", "Lipstick", {"Rose", "Berry", "Pink", "Red", "Coral", "Violet"}}};
  for (const PanelCase& c : panels) {
    GameObject& panel = at(std::string("MakeupPanels/") + c.panel);
    // Six children, together with six distinct names found below, mean that the panel holds these
    // items and no others.
    EXPECT_EQ(panel.childCount(), 6u);
    for (const std::string& colour : c.colours) {
      SCOPED_TRACE(std::string(c.kind) + "_" + colour);
      GameObject* item = panel.findChild(std::string(c.kind) + "_" + colour);
      ASSERT_NE(item, nullptr);
      auto* sel = item->getComponent<MakeoverSelection>();
      ASSERT_NE(sel, nullptr);
      ASSERT_NE(sel->selectionSprite, nullptr);
      EXPECT_EQ(sel->selectionSprite->path(), std::string("Obj/Ch4_") + c.layer + "_" + colour);
      ASSERT_TRUE(sel->spriteImg);
      EXPECT_EQ(sel->spriteImg->sprite->path(), std::string("Makeup/") + c.kind + "_" + colour);
      auto* button = item->getComponent<Button>();
      ASSERT_NE(button, nullptr);
      // An item without a second child has no lock and must be ready to choose from the start.
      if (GameObject* lock = item->child(1)) {
        EXPECT_FALSE(button->interactable) << "a locked item waits for its video";
        EXPECT_NE(lock->getComponent<Button>(), nullptr);
      } else {
        EXPECT_TRUE(button->interactable);
      }
    }
  }
  EXPECT_FALSE(at("MakeupPanels/nextBtn").activeSelf());
  EXPECT_NE(at("MakeupPanels/nextBtn").getComponent<Button>(), nullptr);
}

// Pictures of the frame at its moments, written next to the tests for a look; the finale's dressing
// must happen behind a black screen.
TEST_F(Prefabs, PicturesOfThePanelsTheAdvertBreakAndTheFinale) {
  fs::path dir = envDir("BLOOM_BUILD_DIR") / "screens";
  fs::create_directories(dir);
  ASSERT_TRUE(load("MakeupFixture", 4));
  frame();
  // Longer than the 1.24 s a panel takes to open, so the pictures show it in place.
  runTo(now() + 1.3);
  // A phone, a 3:4 tablet and a tall 9:21 phone: the panels keep to the bottom edge, Home and the
  // caption to the top.
  for (auto [name, w, h] : std::vector<std::tuple<std::string, int, int>>{{"phone", 540, 960}, {"tablet", 720, 960}, {"tall", 450, 1050}}) {
    Display display(DisplayOptions{.headless = true, .width = w, .height = h});
    Renderer renderer(display);
    EXPECT_TRUE(renderer.saveScreenshot((dir / ("level_frame_makeup_" + name + ".png")).string(), rt));
  }

  Display display(DisplayOptions{.headless = true, .width = 540, .height = 960});
  Renderer renderer(display);
  ASSERT_TRUE(load("LevelFixture", 4));
  frame();
  const double t0 = now();
  callOp("ReadyChar_fun");
  // This is 4.2 s after the call: 0.1 s until the break begins, 2.35 s until the bar starts and
  // half of its 3.5 s run.
  runTo(t0 + 0.1 + 2.35 + 1.75);  // overlay up, bar half full
  EXPECT_TRUE(renderer.saveScreenshot((dir / "level_frame_advert_break.png").string(), rt));
  const double dress = t0 + 0.1 + 6 + 0.55 + 0.01 + 0.1 + 0.2 + 1.05;
  // Starts at -1 so that the check for 0 fails if the probe never runs.
  int lit = -1;
  probe(dress + kEps, [&] {
    Image img = renderer.capture(rt);
    lit = 0;
    // Samples every 16th pixel in both directions, which for 540 by 960 is 34 times 60, or 2040
    // points. That keeps the check quick, but a bright spot smaller than the grid can slip between
    // the points.
    for (int y = 0; y < img.height; y += 16)
      for (int x = 0; x < img.width; x += 16) {
        const uint8_t* p = &img.rgba[(size_t(y) * img.width + x) * 4];
        // A sample counts as lit when any channel exceeds 2 out of 255, which leaves room for
        // rounding in the blend.
        lit += (p[0] > 2 || p[1] > 2 || p[2] > 2);
      }
  });
  // Level 4 ends 0.55 + 1.6 s after the dressing, so this stops one second later, with the screen
  // bright and the buttons up.
  runTo(dress + 0.55 + 1 + 1.6 + kEps);
  EXPECT_EQ(lit, 0) << "pixels showing through the dim screen while the character is dressed";
  EXPECT_TRUE(renderer.saveScreenshot((dir / "level_frame_finale.png").string(), rt));
}

}  // namespace
}  // namespace frametest
